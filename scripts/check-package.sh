#!/usr/bin/env bash
# Checks the Debian package that build-package.sh made: the files it holds,
# its desktop entry and AppStream file, and that the installed tessel-batch
# runs from a copy unpacked into a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
packages=(build/tessel_*_amd64.deb)
if [ ${#packages[@]} -ne 1 ]; then
    echo "check-package: want exactly one build/tessel_*_amd64.deb, found ${#packages[@]}" >&2
    exit 1
fi
deb=${packages[0]}

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for wanted in \
    ./usr/bin/tessel \
    ./usr/bin/tessel-batch \
    ./usr/share/applications/org.tesselgraphics.Tessel.desktop \
    ./usr/share/metainfo/org.tesselgraphics.Tessel.metainfo.xml \
    ./usr/share/mime/packages/tessel.xml \
    ./usr/share/icons/hicolor/scalable/apps/tessel.svg \
    ./usr/share/icons/hicolor/256x256/apps/tessel.png \
    ./usr/share/man/man1/tessel.1.gz \
    ./usr/share/man/man1/tessel-batch.1.gz \
    ./usr/share/doc/tessel/copyright \
    ./usr/share/doc/tessel/changelog.gz \
    ./usr/share/doc/tessel/help/topic100.html \
    ./usr/share/doc/tessel/examples/climate.gra; do
    if ! grep -qxF "$wanted" <<<"$contents"; then
        echo "check-package: $deb lacks $wanted" >&2
        exit 1
    fi
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6gui6 libqt6widgets6 libqt6svg6; do
    if ! grep -q "$library" <<<"$depends"; then
        echo "check-package: Depends ($depends) does not name $library" >&2
        exit 1
    fi
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop=$root/usr/share/applications/org.tesselgraphics.Tessel.desktop
desktop-file-validate "$desktop"
# The desktop entry offers the program for its own files and for tables.
mimetypes=$(grep '^MimeType=' "$desktop")
for type in application/x-tessel-graph application/x-tessel-data text/csv \
    text/tab-separated-values; do
    if ! grep -q "[=;]$type;" <<<"$mimetypes"; then
        echo "check-package: the desktop entry's $mimetypes does not name $type" >&2
        exit 1
    fi
done
# shared-mime-info gives *.gra to Graphite at the default weight: beside its
# types in one database, the program's glob must weigh more.
mimedb=$root/mimedb/mime
mkdir -p "$mimedb/packages"
cp "$root/usr/share/mime/packages/tessel.xml" /usr/share/mime/packages/freedesktop.org.xml \
    "$mimedb/packages/"
update-mime-database "$mimedb" >/dev/null 2>&1
gra=$(grep ':\*\.gra$' "$mimedb/globs2" | sort -t: -k1,1nr)
if [ "$(head -1 <<<"$gra" | cut -d: -f2)" != application/x-tessel-graph ] ||
    [ "$(sed -n 1p <<<"$gra" | cut -d: -f1)" = "$(sed -n 2p <<<"$gra" | cut -d: -f1)" ]; then
    echo "check-package: *.gra is not the program's above the other claims:" $gra >&2
    exit 1
fi
appstreamcli validate --no-net "$root/usr/share/metainfo/org.tesselgraphics.Tessel.metainfo.xml"
version=$("$root/usr/bin/tessel-batch" --version)
expected="tessel-batch (Tessel Graphics) $(dpkg-deb -f "$deb" Version)"
if [ "$version" != "$expected" ]; then
    echo "check-package: the installed tessel-batch says '$version', not '$expected'" >&2
    exit 1
fi
echo "check-package: $deb holds what it should; $version"

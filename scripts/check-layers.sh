#!/usr/bin/env bash
# Fails when a file of src/ includes one of our headers from a layer it may
# not use: core < render < device < ui, batch; app on top. The CMake targets
# keep the libraries apart only where something is linked; an include of a
# header with nothing but inline code links fine and still ties a layer to a
# higher one, so every #include "..." line is checked here.
# With an argument, checks the src/ of that folder instead of this tree's.
# Needs nothing but bash and grep.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A allowed=(
    [core]="core"
    [render]="core render"
    [device]="core render device"
    [ui]="core render device ui"
    [batch]="core render device batch"
    [app]="core render device ui batch app"
)

# The layer of a path below src/ ("src/ui/help/x.h" is ui), in $layer; empty
# when the path lies in no layer.
layer_of() {
    layer=""
    local path=$1
    # "a/b/../c" is "a/c"; "./" is nothing.
    while [[ $path == *"/./"* ]]; do path=${path/\/.\//\/}; done
    while [[ $path =~ ^(.*/)?[^/.][^/]*/\.\./(.*)$ ]]; do
        path="${BASH_REMATCH[1]}${BASH_REMATCH[2]}"
    done
    [[ $path =~ ^src/([^/]+)/ ]] || return 0
    [[ -n ${allowed[${BASH_REMATCH[1]}]+set} ]] && layer=${BASH_REMATCH[1]}
    return 0
}

failures=0
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    number=${rest%%:*}
    [[ ${rest#*:} =~ $include ]] || continue
    name=${BASH_REMATCH[1]}

    layer_of "$file"
    from=$layer
    if [[ -z $from ]]; then
        echo "$file:$number: the file lies in no layer (src/core, src/render, ...)"
        failures=$((failures + 1))
        continue
    fi
    # The compiler looks beside the including file first, then in src/;
    # a header made by the build (core/version.h) exists in neither.
    dir=${file%/*}
    if [[ -e $dir/$name ]]; then
        layer_of "$dir/$name"
    elif [[ $name == *.moc || $name == moc_* ]]; then
        layer=$from # Qt's code for the file's own classes
    else
        layer_of "src/$name"
    fi
    if [[ -z $layer ]]; then
        echo "$file:$number: #include \"$name\" is in no layer of src/"
        failures=$((failures + 1))
    elif [[ " ${allowed[$from]} " != *" $layer "* ]]; then
        echo "$file:$number: #include \"$name\": $from may include only ${allowed[$from]// /, }, not $layer"
        failures=$((failures + 1))
    fi
done < <(grep -rnE --include='*.h' --include='*.cpp' "$include" src | sort -t: -k1,1 -k2,2n)

if ((failures > 0)); then
    echo "check-layers: $failures include(s) against the layers" >&2
    exit 1
fi
echo "check-layers: every include of src/ keeps to the layers"

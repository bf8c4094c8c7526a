/*
 * Works on paths as plain text, without touching the disk, except for the readability check, which
 * really opens the file through OpenInputFile.
 */
#include "file_names.h"

#include "file_checks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace tessel {

std::string UpperAscii(std::string Name) {
    for (char& C : Name)
        if (C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
    return Name;
}

std::string CaptionFileName(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    // A path ending in "/" gives an empty caption.
    return UpperAscii(Slash == std::string::npos ? Path : Path.substr(Slash + 1));
}

std::string OpenExtension(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    const std::size_t Dot = Path.rfind('.');
    // A dot before the last slash belongs to a folder: "/a.b/run" has no extension.
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return {};
    return UpperAscii(Path.substr(Dot, 4));
}

std::string FileReadProblem(const std::string& Path) {
    FileKind Kind = FileKind::Missing;
    std::string Problem;
    const int Fd = OpenInputFile(Path, InputKinds::RegularOnly, Kind, Problem);
    // A negative descriptor means nothing was opened, so there is nothing to close.
    if (Fd < 0) return Problem;
    ::close(Fd);
    return {};
}

} // namespace tessel

#include "file_names.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tessel {

std::string UpperAscii(std::string Name) {
    for (char& C : Name)
        if (C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
    return Name;
}

std::string CaptionFileName(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    return UpperAscii(Slash == std::string::npos ? Path : Path.substr(Slash + 1));
}

std::string OpenExtension(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    const std::size_t Dot = Path.rfind('.');
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return {};
    return UpperAscii(Path.substr(Dot, 4));
}

std::string FileReadProblem(const std::string& Path) {
    errno = 0;
    std::FILE* File = std::fopen(Path.c_str(), "rb");
    if (File == nullptr) return Path + ": " + std::strerror(errno);
    std::fclose(File);
    std::error_code Ec;
    if (std::filesystem::is_directory(Path, Ec)) return Path + ": " + std::strerror(EISDIR);
    return {};
}

} // namespace tessel

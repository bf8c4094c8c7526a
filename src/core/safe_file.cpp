#include "safe_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessel {

namespace {

long long FaultAfterBytes = -1;

std::string Message(const std::string& Path, int Code) {
    return Path + ": " + std::strerror(Code);
}

mode_t NewFileMode() {
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return 0666 & ~Mask;
}

bool WriteAll(int Fd, std::string_view Bytes, int& Code) {
    std::size_t Done = 0;
    std::size_t Limit = Bytes.size();
    const bool Faulty = FaultAfterBytes >= 0 && std::size_t(FaultAfterBytes) < Limit;
    if (Faulty) Limit = std::size_t(FaultAfterBytes);
    while (Done < Limit) {
        const ssize_t N = ::write(Fd, Bytes.data() + Done, Limit - Done);
        if (N < 0) {
            if (errno == EINTR) continue;
            Code = errno;
            return false;
        }
        Done += std::size_t(N);
    }
    if (Faulty) {
        Code = ENOSPC;
        return false;
    }
    return true;
}

} // namespace

void SetSaveFaultAfterBytesForTesting(long long Bytes) {
    FaultAfterBytes = Bytes;
}

bool SaveFileAtomically(const std::string& Path, std::string_view Bytes, std::string& Error) {
    namespace fs = std::filesystem;
    std::error_code Ec;
    fs::path Target(Path);
    if (fs::is_symlink(fs::symlink_status(Target, Ec))) {
        const fs::path Resolved = fs::weakly_canonical(Target, Ec);
        if (!Ec) Target = Resolved;
    }
    mode_t Mode = NewFileMode();
    struct stat Old {};
    if (::stat(Target.c_str(), &Old) == 0) {
        if (S_ISDIR(Old.st_mode)) {
            Error = Message(Path, EISDIR);
            return false;
        }
        // A write-protected file stays as it is, even for a user the system
        // would let replace it: protecting a file is the user's decision.
        if ((Old.st_mode & 0222) == 0) {
            Error = Message(Path, EACCES);
            return false;
        }
        if (::access(Target.c_str(), W_OK) != 0) {
            Error = Message(Path, errno);
            return false;
        }
        Mode = Old.st_mode & 07777;
    }

    const fs::path Dir = Target.has_parent_path() ? Target.parent_path() : fs::path(".");
    std::string Template = (Dir / ("." + Target.filename().string() + ".saving-XXXXXX")).string();
    std::vector<char> Name(Template.begin(), Template.end());
    Name.push_back('\0');
    const int Fd = ::mkstemp(Name.data());
    if (Fd < 0) {
        Error = Message(Path, errno);
        return false;
    }
    const std::string Temp(Name.data());
    int Code = 0;
    bool Ok = WriteAll(Fd, Bytes, Code);
    if (Ok && ::fchmod(Fd, Mode) != 0) {
        Code = errno;
        Ok = false;
    }
    if (Ok && ::fsync(Fd) != 0) {
        Code = errno;
        Ok = false;
    }
    if (::close(Fd) != 0 && Ok) {
        Code = errno;
        Ok = false;
    }
    if (Ok && ::rename(Temp.c_str(), Target.c_str()) != 0) {
        Code = errno;
        Ok = false;
    }
    if (!Ok) {
        ::unlink(Temp.c_str());
        Error = Message(Path, Code);
        return false;
    }
    // The rename itself lasts only once the folder is on disk.
    const int DirFd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (DirFd >= 0) {
        ::fsync(DirFd);
        ::close(DirFd);
    }
    return true;
}

} // namespace tessel

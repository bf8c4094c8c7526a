/*
 * Finds the user's home folder, makes and checks folders by path, and reads and replaces files in
 * a folder held open. SaveInFolder and ReadInFolder name files relative to the descriptor that
 * OpenOwnFolder hands out in a FolderHandle, which closes it when it goes. Making and saving
 * report failure as text, opening through errno, so error codes are kept aside before clean-up
 * calls that may change them.
 */
#include "private_folder.h"

#include "file_checks.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessel {

namespace fs = std::filesystem;

std::string UserHomeFolder() {
    if (const char* Home = std::getenv("HOME"); Home != nullptr && *Home == '/') return Home;
    long Size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no size; 16384 bytes are used then.
    std::vector<char> Buffer(std::size_t(Size > 0 ? Size : 16384));
    passwd Entry{};
    passwd* Found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves Found null.
    if (::getpwuid_r(::geteuid(), &Entry, Buffer.data(), Buffer.size(), &Found) != 0 ||
        Found == nullptr || Found->pw_dir == nullptr || Found->pw_dir[0] != '/')
        return {};
    // pw_dir points into Buffer, so it has to be copied into the result before Buffer goes.
    return Found->pw_dir;
}

std::string PrivateFolderFault(const std::string& Name) {
    const fs::path Path(Name);
    struct stat Info {};
    // lstat looks at the name itself; stat would follow a link and the test for one below could
    // not succeed.
    if (::lstat(Path.c_str(), &Info) != 0) return SystemMessage(Path.string(), errno);
    if (S_ISLNK(Info.st_mode)) return Path.string() + ": a link, not a folder";
    if (!S_ISDIR(Info.st_mode)) return SystemMessage(Path.string(), ENOTDIR);
    if (Info.st_uid != ::geteuid()) return Path.string() + ": owned by another user";
    // Reading by others is allowed: 0755 passes, while 0775 fails on the group's write bit.
    if ((Info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Path.string() + ": other users may write in it";
    return {};
}

bool MakePrivateFolder(const std::string& Path, std::string_view Tail, std::string& Error) {
    const fs::path Target(Path);
    if (Path.empty() || !Target.is_absolute()) {
        Error = Path + ": not a full path";
        return false;
    }
    fs::path Made;
    for (const fs::path& Part : Target) {
        Made /= Part;
        // EEXIST lets through whatever already has the name, even a plain file; the checks after
        // the loop judge what the last part is.
        if (::mkdir(Made.c_str(), 0700) != 0 && errno != EEXIST) {
            Error = SystemMessage(Made.string(), errno);
            return false;
        }
    }
    const fs::path Parent = Target.parent_path();
    std::string Fault;
    // With Tail "app", the path "/a/app/log" has "/a/app" checked too, and first, so its fault is
    // the one reported.
    if (!Tail.empty() && Parent.filename() == Tail) Fault = PrivateFolderFault(Parent.string());
    if (Fault.empty()) Fault = PrivateFolderFault(Target.string());
    if (Fault.empty()) return true;
    Error = Fault;
    return false;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& Other) noexcept {
    // Without this test a move onto itself would close the descriptor and lose it.
    if (this != &Other) {
        if (Fd_ >= 0) ::close(Fd_);
        Fd_ = Other.Fd_;
        Other.Fd_ = -1;
    }
    return *this;
}

FolderHandle::~FolderHandle() {
    if (Fd_ >= 0) ::close(Fd_);
}

FolderHandle OpenOwnFolder(const std::string& Path, bool Create) {
    const fs::path P(Path);
    const fs::path Parent = P.has_parent_path() ? P.parent_path() : fs::path(".");
    const std::string Name = P.filename().string();
    // A path ending in a slash has an empty last part and is refused here as well.
    if (Name.empty() || Name == "." || Name == "..") {
        errno = EINVAL;
        return {};
    }
    const int ParentFd = ::open(Parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ParentFd < 0) return {};
    if (Create && ::mkdirat(ParentFd, Name.c_str(), 0700) != 0 && errno != EEXIST) {
        const int Code = errno;
        ::close(ParentFd);
        errno = Code;
        return {};
    }
    const int Fd =
        ::openat(ParentFd, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int Code = errno;
    ::close(ParentFd);
    if (Fd < 0) {
        errno = Code;
        return {};
    }
    // From here the handle owns Fd, so the early return below closes it.
    FolderHandle Folder(Fd);
    struct stat Info {};
    // Asking the descriptor, not the path, checks the very folder that was opened.
    if (::fstat(Fd, &Info) != 0 || Info.st_uid != ::geteuid()) {
        errno = EACCES;
        return {};
    }
    return Folder;
}

namespace {

// write may take fewer bytes than offered, so the rest is offered again; on failure errno is left
// for the caller.
bool WriteAll(int Fd, std::string_view Bytes) {
    while (!Bytes.empty()) {
        const ssize_t N = ::write(Fd, Bytes.data(), Bytes.size());
        if (N < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        Bytes.remove_prefix(std::size_t(N));
    }
    return true;
}

// Shared by all saves of the process, so two threads get different numbers; the process id in the
// name keeps processes apart.
std::atomic<unsigned> TempNumber{0};

} // namespace

bool SaveInFolder(const FolderHandle& Folder, const std::string& Name, std::string_view Bytes,
                  const std::string& Shown, std::string& Error) {
    const int Dir = Folder.Fd();
    std::string Temp;
    int Fd = -1;
    for (int Try = 0; Try < 100 && Fd < 0; ++Try) {
        Temp = ".tessel-temp-" + std::to_string(::getpid()) + "-" + std::to_string(++TempNumber);
        Fd =
            ::openat(Dir, Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already taken, such as a leftover file, is worth another number; other
        // errors would come back on each try.
        if (Fd < 0 && errno != EEXIST) break;
    }
    if (Fd < 0) {
        Error = SystemMessage(Shown, errno);
        return false;
    }
    // The bytes are synced before the rename, so the name is not moved to a file whose contents
    // are still unwritten.
    bool Ok = WriteAll(Fd, Bytes) && ::fsync(Fd) == 0;
    int Code = Ok ? 0 : errno;
    // A failing close also fails the save, but an earlier error keeps its code.
    if (::close(Fd) != 0 && Ok) {
        Ok = false;
        Code = errno;
    }
    // The rename comes last, so a failure before it leaves the old file Name as it was.
    if (Ok && ::renameat(Dir, Temp.c_str(), Dir, Name.c_str()) != 0) {
        Ok = false;
        Code = errno;
    }
    if (!Ok) {
        ::unlinkat(Dir, Temp.c_str(), 0);
        Error = SystemMessage(Shown, Code);
    }
    return Ok;
}

bool ReadInFolder(const FolderHandle& Folder, const std::string& Name, std::string& Bytes) {
    const int Fd = ::openat(Folder.Fd(), Name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (Fd < 0) return false;
    struct stat Info {};
    bool Ok = ::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode);
    // A failed open leaves Bytes untouched; a read that fails midway leaves the part read so far.
    Bytes.clear();
    char Buffer[65536];
    while (Ok) {
        const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) Ok = false;
        if (N <= 0) break;
        Bytes.append(Buffer, std::size_t(N));
    }
    ::close(Fd);
    return Ok;
}

} // namespace tessel

#include "safe_file.h"

#include "file_checks.h"
#include "progress_ticker.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessel {

namespace {

mode_t NewFileMode() {
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return 0666 & ~Mask;
}

// What a piece writer throws when the disk refuses a write.
struct WriteFailed {
    int Code;
};

// Writes the pieces to Fd in chunks of Step bytes, and tells Progress of the
// bytes written before each chunk.
class PieceWriter {
public:
    PieceWriter(int Fd, TProgress* Progress, std::uint64_t Expected, std::uint64_t Step)
        : Fd_(Fd), Progress_(Progress), Expected_(Expected), Step_(Step) {}

    void Write(std::string_view Piece) {
        while (!Piece.empty()) {
            Report();
            const std::size_t Chunk = std::min<std::size_t>(Piece.size(), Step_);
            const ssize_t N = ::write(Fd_, Piece.data(), Chunk);
            if (N < 0) {
                if (errno == EINTR) continue;
                throw WriteFailed{errno};
            }
            Piece.remove_prefix(std::size_t(N));
            Done_ += std::uint64_t(N);
        }
    }

private:
    void Report() {
        if (Progress_ == nullptr || Done_ < Next_) return;
        Next_ = Done_ + Step_;
        if (!Progress_->Advance(Done_, std::max(Expected_, Done_))) throw TCancelled{};
    }

    int Fd_;
    TProgress* Progress_;
    std::uint64_t Expected_, Step_, Done_ = 0, Next_ = 0;
};

// Temporary files are named ".tessel-save-HOST-PID-XXXXXX": naming the host
// and the process that writes it, so that the file a killed save left behind
// is known to be nobody's. The name is short, so that a target with the
// longest legal name still has one beside it. Older versions wrote
// ".tessel-save-PID-XXXXXX", which names no host.
constexpr std::string_view TempPrefix = ".tessel-save-";
constexpr std::size_t MostHostNameChars = 64;

// Where a temporary file's name says it was written.
struct TempOrigin {
    std::string_view Host; // empty in the older form
    pid_t Pid = 0;         // 0 when the name is none of ours
};

pid_t PidOf(std::string_view Digits) {
    if (Digits.empty()) return 0;
    long long Pid = 0;
    for (const char C : Digits) {
        if (C < '0' || C > '9' || Pid > 1'000'000'000) return 0;
        Pid = Pid * 10 + (C - '0');
    }
    return pid_t(Pid);
}

TempOrigin TempWriter(std::string_view Name) {
    if (!Name.starts_with(TempPrefix)) return {};
    Name.remove_prefix(TempPrefix.size());
    // The six characters mkstemp fills in, after the last dash.
    if (Name.size() < 8 || Name[Name.size() - 7] != '-') return {};
    Name.remove_suffix(7);
    const std::size_t Dash = Name.rfind('-');
    if (Dash == std::string_view::npos) return {{}, PidOf(Name)};
    const std::string_view Host = Name.substr(0, Dash);
    if (Host.empty()) return {};
    return {Host, PidOf(Name.substr(Dash + 1))};
}

// This host's name as temporary files carry it: letters, digits, dots and
// dashes, any other character as '_'.
std::string HostTag() {
    char Buffer[256] = {};
    if (::gethostname(Buffer, sizeof Buffer - 1) != 0 || Buffer[0] == '\0')
        return std::string("localhost");
    std::string Tag(Buffer, std::min(std::strlen(Buffer), MostHostNameChars));
    for (char& C : Tag) {
        const bool Kept = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') ||
                          (C >= '0' && C <= '9') || C == '.' || C == '-';
        if (!Kept) C = '_';
    }
    return Tag;
}

// A process that has ended, whether or not its parent has reaped it yet.
bool ProcessGone(pid_t Pid) {
    if (::kill(Pid, 0) != 0) return errno == ESRCH;
    const std::string Stat = "/proc/" + std::to_string(Pid) + "/stat";
    std::FILE* File = std::fopen(Stat.c_str(), "r");
    if (File == nullptr) return false;
    char Line[512];
    const bool Read = std::fgets(Line, sizeof Line, File) != nullptr;
    std::fclose(File);
    if (!Read) return false;
    const char* Close = std::strrchr(Line, ')');
    return Close != nullptr && Close[1] == ' ' && (Close[2] == 'Z' || Close[2] == 'X');
}

// A save writes its temporary file within moments; one untouched for a
// minute is no save still going on.
constexpr time_t AbandonedAfterSeconds = 60;

// Removes the temporary files in Dir that saves killed on this host left:
// the user's own, named for this host and for a process that is gone, and
// untouched for a minute. Those of running saves stay, and so do those of
// other users and of other hosts (a folder shared over the network).
void RemoveAbandonedTemps(const std::filesystem::path& Dir) {
    DIR* Folder = ::opendir(Dir.c_str());
    if (Folder == nullptr) return;
    const pid_t Self = ::getpid();
    const uid_t User = ::geteuid();
    const std::string Host = HostTag();
    const time_t Now = ::time(nullptr);
    while (const dirent* Entry = ::readdir(Folder)) {
        const TempOrigin Writer = TempWriter(Entry->d_name);
        if (Writer.Pid <= 0 || Writer.Host != Host || Writer.Pid == Self) continue;
        struct stat Info {};
        if (::fstatat(::dirfd(Folder), Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(Info.st_mode) || Info.st_uid != User) continue;
        if (Now - Info.st_mtime < AbandonedAfterSeconds) continue;
        if (!ProcessGone(Writer.Pid)) continue;
        ::unlinkat(::dirfd(Folder), Entry->d_name, 0);
    }
    ::closedir(Folder);
}

// The rule the kernel applies to links in shared folders (protected
// symlinks): a link in a sticky folder that everyone may write is followed
// only when it is the user's own or the folder owner's. Another user could
// otherwise plant a link there and have the save replace a file of the
// user's elsewhere.
bool LinkMayBeFollowed(const std::filesystem::path& Link, const struct stat& LinkInfo) {
    const std::filesystem::path Dir = Link.has_parent_path() ? Link.parent_path() : ".";
    struct stat Folder {};
    if (::stat(Dir.c_str(), &Folder) != 0) return true;
    const bool Shared = (Folder.st_mode & S_ISVTX) != 0 && (Folder.st_mode & S_IWOTH) != 0;
    return !Shared || LinkInfo.st_uid == ::geteuid() || LinkInfo.st_uid == Folder.st_uid;
}

// The file a save of Path replaces: Path, or the file its links lead to.
// False when a link on the way may not be followed (Error says so).
bool ResolveTarget(const std::string& Path, std::filesystem::path& Target, std::string& Error) {
    namespace fs = std::filesystem;
    Target = Path;
    for (int Hop = 0; Hop < 40; ++Hop) {
        struct stat Info {};
        if (::lstat(Target.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) return true;
        if (!LinkMayBeFollowed(Target, Info)) {
            Error = SystemMessage(Path, EACCES) + " (a link owned by another user)";
            return false;
        }
        std::error_code Ec;
        const fs::path To = fs::read_symlink(Target, Ec);
        if (Ec) return true;
        Target = To.is_absolute() ? To : Target.parent_path() / To;
    }
    Error = SystemMessage(Path, ELOOP);
    return false;
}

using Producer = std::function<void(const SavePieceWriter&)>;

bool SaveThrough(const std::string& Path, const Producer& Produce, std::string& Error,
                 TProgress* Progress, std::uint64_t ExpectedBytes, std::uint64_t Step);

} // namespace

bool IsSaveTempName(std::string_view Name) {
    return TempWriter(Name).Pid > 0;
}

std::string SaveTempHost() {
    return HostTag();
}

bool SaveFileAtomically(const std::string& Path, std::string_view Bytes, std::string& Error,
                        TProgress* Progress) {
    return SaveThrough(
        Path, [Bytes](const SavePieceWriter& Write) { Write(Bytes); }, Error, Progress,
        Bytes.size(), ProgressBytesStep);
}

// Making a file's bytes takes about as long as writing them: a report every
// half megabyte written is as frequent as those of bytes made, then written.
bool SaveFileAtomically(const std::string& Path,
                        const std::function<void(const SavePieceWriter&)>& Produce,
                        std::string& Error, TProgress* Progress, std::uint64_t ExpectedBytes) {
    return SaveThrough(Path, Produce, Error, Progress, ExpectedBytes, ProgressBytesStep / 2);
}

namespace {

bool SaveThrough(const std::string& Path, const Producer& Produce, std::string& Error,
                 TProgress* Progress, std::uint64_t ExpectedBytes, std::uint64_t Step) {
    namespace fs = std::filesystem;
    fs::path Target;
    if (!ResolveTarget(Path, Target, Error)) return false;
    mode_t Mode = NewFileMode();
    struct stat Old {};
    if (::stat(Target.c_str(), &Old) == 0) {
        if (S_ISDIR(Old.st_mode)) {
            Error = SystemMessage(Path, EISDIR);
            return false;
        }
        // A device or a FIFO would be replaced by a regular file, and what
        // reads it would never know.
        if (!S_ISREG(Old.st_mode)) {
            Error = NotRegularFileMessage(Path, KindOfFile(Target.string()));
            return false;
        }
        // A write-protected file stays as it is, even for a user the system
        // would let replace it: protecting a file is the user's decision.
        if ((Old.st_mode & 0222) == 0) {
            Error = SystemMessage(Path, EACCES);
            return false;
        }
        if (::access(Target.c_str(), W_OK) != 0) {
            Error = SystemMessage(Path, errno);
            return false;
        }
        Mode = Old.st_mode & 07777;
    }

    const fs::path Dir = Target.has_parent_path() ? Target.parent_path() : fs::path(".");
    RemoveAbandonedTemps(Dir);
    const std::string Template =
        (Dir / (std::string(TempPrefix) + HostTag() + "-" + std::to_string(::getpid()) + "-XXXXXX"))
            .string();
    std::vector<char> Name(Template.begin(), Template.end());
    Name.push_back('\0');
    const int Fd = ::mkstemp(Name.data());
    if (Fd < 0) {
        Error = SystemMessage(Path, errno);
        return false;
    }
    const std::string Temp(Name.data());
    int Code = 0;
    bool Ok = true;
    try {
        PieceWriter Writer(Fd, Progress, ExpectedBytes, Step);
        Produce([&Writer](std::string_view Piece) { Writer.Write(Piece); });
    } catch (const WriteFailed& Failed) {
        Code = Failed.Code;
        Ok = false;
    } catch (...) { // stopped through Progress, or the producer failed
        ::close(Fd);
        ::unlink(Temp.c_str());
        throw;
    }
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
        Error = SystemMessage(Path, Code);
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

} // namespace

} // namespace tessel

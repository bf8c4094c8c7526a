#include "safe_file.h"

#include "file_checks.h"
#include "progress_ticker.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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

// Temporary files are named ".tessel-save-PID-XXXXXX": short, so that a
// target with the longest legal name still has one beside it, and naming
// the process that writes it, so that the file a killed save left behind is
// known to be nobody's.
constexpr std::string_view TempPrefix = ".tessel-save-";

// The process id of a temporary file's name, or 0 when it is none of ours.
pid_t TempWriter(std::string_view Name) {
    if (!Name.starts_with(TempPrefix)) return 0;
    Name.remove_prefix(TempPrefix.size());
    const std::size_t Dash = Name.find('-');
    if (Dash == 0 || Dash == std::string_view::npos || Name.size() - Dash - 1 != 6) return 0;
    long long Pid = 0;
    for (const char C : Name.substr(0, Dash)) {
        if (C < '0' || C > '9' || Pid > 1'000'000'000) return 0;
        Pid = Pid * 10 + (C - '0');
    }
    return pid_t(Pid);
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

// Removes the temporary files in Dir whose writers are gone (killed during a
// save); those of running saves, this process's among them, stay.
void RemoveAbandonedTemps(const std::filesystem::path& Dir) {
    DIR* Folder = ::opendir(Dir.c_str());
    if (Folder == nullptr) return;
    const pid_t Self = ::getpid();
    while (const dirent* Entry = ::readdir(Folder)) {
        const pid_t Writer = TempWriter(Entry->d_name);
        if (Writer <= 0 || Writer == Self || !ProcessGone(Writer)) continue;
        ::unlinkat(::dirfd(Folder), Entry->d_name, 0);
    }
    ::closedir(Folder);
}

using Producer = std::function<void(const SavePieceWriter&)>;

bool SaveThrough(const std::string& Path, const Producer& Produce, std::string& Error,
                 TProgress* Progress, std::uint64_t ExpectedBytes, std::uint64_t Step);

} // namespace

bool IsSaveTempName(std::string_view Name) {
    return TempWriter(Name) > 0;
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
        (Dir / (std::string(TempPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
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

#include "save_fault.h"

#include "core/safe_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace tessel {
namespace {

std::atomic<long long> FaultAfterBytes{-1};

// Whether Fd is the temporary file of a save: its name, not where it lies.
bool IsSaveTemp(int Fd) {
    char Target[PATH_MAX];
    const std::string Link = "/proc/self/fd/" + std::to_string(Fd);
    const ssize_t Length = ::readlink(Link.c_str(), Target, sizeof Target - 1);
    if (Length <= 0) return false;
    const std::string_view Path(Target, std::size_t(Length));
    const std::size_t Slash = Path.rfind('/');
    return IsSaveTempName(Slash == std::string_view::npos ? Path : Path.substr(Slash + 1));
}

} // namespace

void SetSaveFaultAfterBytesForTesting(long long Bytes) {
    FaultAfterBytes = Bytes;
}

} // namespace tessel

extern "C" ssize_t __real_write(int Fd, const void* Buffer, size_t Count);

// Every write of the program's code in a test program comes here.
extern "C" ssize_t __wrap_write(int Fd, const void* Buffer, size_t Count) {
    const long long Limit = tessel::FaultAfterBytes;
    if (Limit < 0 || !tessel::IsSaveTemp(Fd)) return __real_write(Fd, Buffer, Count);
    // A save writes its temporary file from the start: the offset is what
    // the disk already took.
    const off_t Done = ::lseek(Fd, 0, SEEK_CUR);
    if (Done < 0) return __real_write(Fd, Buffer, Count);
    if (Done >= Limit) {
        errno = ENOSPC;
        return -1;
    }
    const auto Room = static_cast<unsigned long long>(Limit - Done);
    return __real_write(Fd, Buffer, Count < Room ? Count : size_t(Room));
}

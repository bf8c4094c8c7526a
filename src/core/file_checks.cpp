/*
 * Checks files before they are opened, reads their text, and judges whether memory will hold them.
 * OpenInputFile is the common way in: it hands LoadInputText and GraphFileOpenProblem a descriptor
 * whose kind has been checked. For a graph file the line count becomes an estimate in
 * GraphOpenNeed, which MemoryRefusal compares with the smaller of free memory and address space
 * left. Sizes are computed with saturating arithmetic, so a huge need stays huge. CountTextLines,
 * CountLineEnds and TextWindowCut must agree on what ends a line: LF, CR, or CR LF as one.
 */
#include "file_checks.h"

#include "data_file.h"
#include "extended.h"
#include "graph_file.h"
#include "parallel.h"
#include "progress_ticker.h"
#include "series_numbers.h"
#include "tdata.h"
#include "token_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessel {

// The memory estimates rest on these sizes. A type that outgrows them stops the build, where the
// estimate would otherwise come out too low.
static_assert(sizeof(Tdata) <= 64, "SeriesRowBytes counts a point as 64 bytes");
static_assert(sizeof(Extended) <= 16, "SeriesRowBytes counts a cell value as 16 bytes");

namespace {

FileKind KindOfMode(mode_t Mode) {
    if (S_ISREG(Mode)) return FileKind::Regular;
    if (S_ISDIR(Mode)) return FileKind::Directory;
    if (S_ISFIFO(Mode)) return FileKind::Fifo;
    if (S_ISSOCK(Mode)) return FileKind::Socket;
    if (S_ISCHR(Mode) || S_ISBLK(Mode)) return FileKind::Device;
    return FileKind::Other;
}

const char* KindName(FileKind Kind) {
    switch (Kind) {
    case FileKind::Directory:
        return "a folder";
    case FileKind::Fifo:
        return "a FIFO";
    case FileKind::Socket:
        return "a socket";
    case FileKind::Device:
        return "a device";
    default:
        return "neither a file nor a folder";
    }
}

// A "Key:   N kB" line of /proc/meminfo, in bytes.
std::optional<std::uint64_t> MeminfoValue(const char* Key) {
    std::FILE* File = std::fopen("/proc/meminfo", "r");
    if (File == nullptr) return std::nullopt;
    char Line[256];
    std::optional<std::uint64_t> Value;
    const std::size_t KeyLength = std::strlen(Key);
    while (std::fgets(Line, sizeof Line, File) != nullptr) {
        // The colon right after the key makes it match as a whole, so a longer key that merely
        // begins with Key is passed over.
        if (std::strncmp(Line, Key, KeyLength) != 0 || Line[KeyLength] != ':') continue;
        unsigned long long Kb = 0;
        // The line counts in units of 1024 bytes: 2048 kB gives 2097152. A line that does not
        // parse leaves Value empty, and AvailableMemory falls back to the page count.
        if (std::sscanf(Line + KeyLength + 1, "%llu", &Kb) == 1) Value = std::uint64_t(Kb) * 1024;
        break;
    }
    std::fclose(File);
    return Value;
}

// MemAvailable comes first because it includes cache the kernel can give back, which the count of
// free pages leaves out. When neither can be had the answer is UINT64_MAX, so an unknown amount
// refuses nothing.
std::uint64_t AvailableMemory() {
    if (const std::optional<std::uint64_t> Available = MeminfoValue("MemAvailable"))
        return *Available;
    const long Pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long PageSize = ::sysconf(_SC_PAGESIZE);
    if (Pages <= 0 || PageSize <= 0) return UINT64_MAX;
    return std::uint64_t(Pages) * std::uint64_t(PageSize);
}

// What the process maps now: the first field of /proc/self/statm, in pages.
std::uint64_t MappedBytes() {
    std::FILE* File = std::fopen("/proc/self/statm", "r");
    if (File == nullptr) return 0;
    unsigned long long Pages = 0;
    const bool Read = std::fscanf(File, "%llu", &Pages) == 1;
    std::fclose(File);
    const long PageSize = ::sysconf(_SC_PAGESIZE);
    return Read && PageSize > 0 ? std::uint64_t(Pages) * std::uint64_t(PageSize) : 0;
}

// A limit on address space can make an allocation fail while memory is still free, so it is
// measured apart. No limit gives UINT64_MAX, which drops out of the minimum in MemoryBudget; a
// process already at or above its limit gives 0 instead of wrapping round.
std::uint64_t AddressSpaceLeft() {
    struct rlimit Limit {};
    if (::getrlimit(RLIMIT_AS, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    const std::uint64_t Mapped = MappedBytes();
    const std::uint64_t Cap = std::uint64_t(Limit.rlim_cur);
    return Cap > Mapped ? Cap - Mapped : 0;
}

// Stops at UINT64_MAX instead of wrapping: a wrapped need would look small and pass the comparison
// with the budget.
std::uint64_t SaturatingAdd(std::uint64_t A, std::uint64_t B) {
    return A > UINT64_MAX - B ? UINT64_MAX : A + B;
}

// B is tested for 0 before the division; A above UINT64_MAX / B is just the case where the product
// would not fit.
std::uint64_t SaturatingMultiply(std::uint64_t A, std::uint64_t B) {
    return B != 0 && A > UINT64_MAX / B ? UINT64_MAX : A * B;
}

} // namespace

std::string SystemMessage(const std::string& Path, int Code) {
    return Path + ": " + std::strerror(Code);
}

// stat follows symbolic links, so a link has the kind of its target. A failure of any sort counts
// as Missing, also a folder on the way that may not be searched.
FileKind KindOfFile(const std::string& Path) {
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) != 0) return FileKind::Missing;
    return KindOfMode(Info.st_mode);
}

std::string NotRegularFileMessage(const std::string& Path, FileKind Kind) {
    return Path + ": Not a regular file (" + KindName(Kind) + ")";
}

// Returns a descriptor the caller must close, or -1 with Error set. Kind is filled in both cases,
// and GraphFileOpenProblem relies on it to tell failures apart. The kind is looked at twice, by
// name before the open and on the descriptor after it.
int OpenInputFile(const std::string& Path, InputKinds Kinds, FileKind& Kind, std::string& Error) {
    // A FIFO given to the batch tool is opened as a reader waits for its
    // writer; anything else must not block in open, so its kind is known first.
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) != 0) {
        Kind = FileKind::Missing;
        Error = SystemMessage(Path, errno);
        return -1;
    }
    Kind = KindOfMode(Info.st_mode);
    const bool PipeAllowed = Kinds == InputKinds::RegularOrPipe && Kind == FileKind::Fifo;
    if (Kind != FileKind::Regular && !PipeAllowed) {
        Error = Kind == FileKind::Directory ? SystemMessage(Path, EISDIR)
                                            : NotRegularFileMessage(Path, Kind);
        return -1;
    }
    // O_NONBLOCK keeps open from waiting for a writer if the name has turned into a FIFO since the
    // stat. A FIFO that is allowed is opened without it, because there the wait is wanted.
    // O_CLOEXEC keeps the descriptor from programs started later.
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | (PipeAllowed ? 0 : O_NONBLOCK));
    if (Fd < 0) {
        Error = SystemMessage(Path, errno);
        return -1;
    }
    // The name may have been replaced between the two looks.
    struct stat Opened {};
    const bool Known = ::fstat(Fd, &Opened) == 0;
    if (!Known || KindOfMode(Opened.st_mode) != Kind) {
        const FileKind Now = Known ? KindOfMode(Opened.st_mode) : FileKind::Other;
        ::close(Fd);
        Kind = Now;
        Error = NotRegularFileMessage(Path, Now);
        return -1;
    }
    // The flag was needed for the open alone; it is taken off so that reads block as usual.
    if (!PipeAllowed) {
        const int Flags = ::fcntl(Fd, F_GETFL);
        if (Flags >= 0) ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK);
    }
    return Fd;
}

MemoryLimits CurrentMemoryLimits() {
    return {AvailableMemory(), AddressSpaceLeft()};
}

// Both limits must hold, so the tighter one counts: 8 GB available with 2 GB of address space left
// gives 2 GB.
std::uint64_t MemoryBudget(const MemoryLimits& Limits) {
    return std::min(Limits.Available, Limits.AddressSpaceLeft);
}

std::uint64_t DataOpenNeed(std::uint64_t Rows, std::uint64_t SeriesCount) {
    return SaturatingMultiply(SaturatingMultiply(Rows, SeriesCount), SeriesRowBytes);
}

std::uint64_t GraphOpenNeed(std::uint64_t FileBytes, std::uint64_t Lines) {
    // Each line is counted as a row, but no more rows than the largest graph file may have, so
    // further lines do not raise the estimate.
    const std::uint64_t MostRows = std::uint64_t(MaxSeries) * std::uint64_t(MaxGraphFileRows);
    return SaturatingAdd(FileBytes, SaturatingMultiply(std::min(Lines, MostRows), GraphRowBytes));
}

std::string NotEnoughMemoryMessage(const std::string& FileName, std::uint64_t Need) {
    constexpr std::uint64_t Mb = 1000000;
    // Rounds to the nearest megabyte and shows at least 1: a need of 1600000 bytes gives 2, and
    // one of 300000 would round to 0 and is raised to 1.
    const std::uint64_t Whole = std::max<std::uint64_t>(SaturatingAdd(Need, Mb / 2) / Mb, 1);
    return "Not enough memory to open " + FileName + ": it needs about " + std::to_string(Whole) +
           " MB.";
}

// An empty string means the need fits; a need equal to the budget still does.
std::string MemoryRefusal(const std::string& FileName, std::uint64_t Need,
                          const MemoryLimits& Limits) {
    if (Need <= MemoryBudget(Limits)) return {};
    return NotEnoughMemoryMessage(FileName, Need);
}

// An upper bound built from tokens of full length and 65536 bytes for a title.
// GraphFileOpenProblem does not count the lines of a longer file.
std::uint64_t MaxGraphFileBytes() {
    constexpr std::uint64_t Token = TokenReader::MaxTokenLength + 1;
    constexpr std::uint64_t PointLine = 2 * Token + 2;
    constexpr std::uint64_t TextLine = std::uint64_t(64) << 10;
    constexpr std::uint64_t ValueLine = Token + 2;
    // Per series: its counts, its rows, 16 values and a title; then the
    // settings: 24 values and 8 titles.
    constexpr std::uint64_t Block =
        2 * ValueLine + std::uint64_t(MaxGraphFileRows) * PointLine + 16 * ValueLine + TextLine;
    return ValueLine + std::uint64_t(MaxSeries) * Block + 24 * ValueLine + 8 * TextLine;
}

std::uint64_t MaxDataFileBytes() {
    constexpr std::uint64_t Token = TokenReader::MaxTokenLength + 1;
    // Takes a row as MaxSeries + 1 tokens of full length, a byte after each, and two bytes to end
    // the row.
    return std::uint64_t(MaxDataRows) * (std::uint64_t(MaxSeries + 1) * Token + 2);
}

// Once the file is open, Text ends up empty for any outcome but Loaded, and also when the user
// cancels; a failed open returns before touching it. TooLong sets no Error, so the caller has to
// word that case itself.
LoadOutcome LoadInputText(const std::string& Path, InputKinds Kinds, std::uint64_t Limit,
                          std::string& Text, std::string& Error, TProgress* Progress) {
    FileKind Kind = FileKind::Missing;
    const int Fd = OpenInputFile(Path, Kinds, Kind, Error);
    if (Fd < 0) return LoadOutcome::Failed;
    Text.clear();
    LoadOutcome Outcome = LoadOutcome::Loaded;
    try {
        struct stat Info {};
        // A pipe has no size to know beforehand: nothing is reserved, the ticker gets a total of
        // 0, and the limit is met while reading.
        const bool Sized = Kind == FileKind::Regular && ::fstat(Fd, &Info) == 0;
        // A file longer than Limit is known to be so before it is read.
        if (Sized && std::uint64_t(Info.st_size) > Limit) Outcome = LoadOutcome::TooLong;
        if (Sized && Outcome == LoadOutcome::Loaded) Text.reserve(std::size_t(Info.st_size));
        std::vector<char> Chunk(std::size_t(1) << 16);
        TProgressTicker Ticker(Progress, Sized ? std::uint64_t(Info.st_size) : 0,
                               ProgressBytesStep);
        while (Outcome == LoadOutcome::Loaded) {
            Ticker.At(Text.size());
            const ssize_t Got = ::read(Fd, Chunk.data(), Chunk.size());
            if (Got < 0) {
                // A signal came before any byte was read; that is no failure, so the read is tried
                // again.
                if (errno == EINTR) continue;
                Error = SystemMessage(Path, errno);
                Outcome = LoadOutcome::Failed;
                break;
            }
            if (Got == 0) break;
            // Needed even after the check of the size, because a pipe has none and a file can grow
            // while it is read. Testing before the append keeps Text within Limit.
            if (Text.size() + std::uint64_t(Got) > Limit) {
                Outcome = LoadOutcome::TooLong;
                break;
            }
            Text.append(Chunk.data(), std::size_t(Got));
        }
    } catch (const TCancelled&) {
        ::close(Fd);
        Text = std::string();
        throw;
    } catch (const std::bad_alloc&) {
        // Growing the text wanted about twice what it held.
        const std::uint64_t Need = SaturatingMultiply(std::max<std::uint64_t>(Text.size(), 1), 2);
        Text = std::string();
        Error = NotEnoughMemoryMessage(Path, Need);
        Outcome = LoadOutcome::OutOfMemory;
    }
    ::close(Fd);
    if (Outcome != LoadOutcome::Loaded) Text = std::string();
    return Outcome;
}

// A CR followed by LF is passed over and its LF counted, so CR LF is one end. A last line without
// an end counts too: "a", CR, LF, "b" gives 2, and empty text gives 0.
std::uint64_t CountTextLines(std::string_view Text) {
    std::uint64_t Lines = 0;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == '\n' || (Text[I] == '\r' && (I + 1 >= Text.size() || Text[I + 1] != '\n')))
            ++Lines;
    }
    const bool Unended = !Text.empty() && Text.back() != '\n' && Text.back() != '\r';
    return Lines + (Unended ? 1 : 0);
}

// Returns how many leading bytes a text window shows, the whole size when everything fits. The
// limit on lines is met first, then the limit on bytes, which cuts after the last complete line.
std::size_t TextWindowCut(std::string_view Text) {
    const std::size_t Bytes = std::min<std::size_t>(Text.size(), MaxTextWindowBytes);
    std::uint64_t Lines = 0;
    std::size_t LastEnd = 0;
    for (std::size_t I = 0; I < Bytes; ++I) {
        // Looks at the next byte in Text even past the byte limit, so a cut does not fall between
        // the CR and LF of one line end.
        const bool End =
            Text[I] == '\n' || (Text[I] == '\r' && (I + 1 >= Text.size() || Text[I + 1] != '\n'));
        if (!End) continue;
        if (++Lines == MaxTextWindowLines) return I + 1;
        LastEnd = I + 1;
    }
    if (Bytes == Text.size()) return Text.size();
    if (LastEnd > 0) return LastEnd;
    // One line longer than the limit: cut before a character's first byte.
    std::size_t Cut = Bytes;
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx. With "é" stored as C3
    // A9, a cut that falls on A9 steps back to C3 and leaves the whole character out. Text[Cut]
    // exists, as Bytes is below the size here.
    while (Cut > 0 && (static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80)
        --Cut;
    return Cut;
}

namespace {

// Line ends in bytes First..Last of the file, Before the byte before them:
// every CR ends a line, and every LF but one right after a CR. False when
// the file cannot be read there.
bool CountLineEnds(int Fd, std::uint64_t First, std::uint64_t Last, char Before,
                   std::uint64_t& Ends) {
    std::vector<char> Block(std::size_t(1) << 16);
    Ends = 0;
    for (std::uint64_t At = First; At < Last;) {
        const std::size_t Want = std::size_t(std::min<std::uint64_t>(Block.size(), Last - At));
        // pread takes its own offset and leaves the descriptor's position alone, so several
        // threads can count through one Fd.
        const ssize_t Got = ::pread(Fd, Block.data(), Want, off_t(At));
        if (Got < 0 && errno == EINTR) continue;
        // Getting 0 bytes before Last means the file has become shorter since its size was taken,
        // so the count fails.
        if (Got <= 0) return false;
        const char* const B = Block.data();
        // The first byte is judged against the last byte of the block before, or of the part
        // before, so a CR LF split between them counts once, at its CR.
        std::uint64_t Here = (B[0] == '\n' && Before != '\r') + (B[0] == '\r');
        for (ssize_t I = 1; I < Got; ++I)
            Here += (B[I] == '\r') | ((B[I] == '\n') & (B[I - 1] != '\r'));
        Ends += Here;
        Before = B[Got - 1];
        At += std::uint64_t(Got);
    }
    return true;
}

} // namespace

// Device and inode tell whether two paths lead to the same file; size and modification time tell
// whether it has changed since.
std::optional<FileIdentity> IdentityOfFile(const std::string& Path) {
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) != 0) return std::nullopt;
    FileIdentity Id;
    Id.Device = std::uint64_t(Info.st_dev);
    Id.Inode = std::uint64_t(Info.st_ino);
    Id.Size = std::uint64_t(Info.st_size);
    Id.ModifiedSeconds = std::int64_t(Info.st_mtim.tv_sec);
    Id.ModifiedNanoseconds = std::int64_t(Info.st_mtim.tv_nsec);
    return Id;
}

// An empty result means no objection from here, not that the file can be read: a missing file, one
// that is too long and one that could not be counted all give it. Need stays 0 unless an estimate
// was made.
std::string GraphFileOpenProblem(const std::string& FileName, TProgress* Progress,
                                 const MemoryLimits& Limits, std::uint64_t* Need) {
    if (Need) *Need = 0;
    FileKind Kind = FileKind::Missing;
    std::string Error;
    const int Fd = OpenInputFile(FileName, InputKinds::RegularOnly, Kind, Error);
    if (Fd < 0)
        return Kind == FileKind::Missing || Kind == FileKind::Regular ? std::string() : Error;
    struct stat Info {};
    std::uint64_t Bytes = 0, Lines = 0;
    bool Counted = ::fstat(Fd, &Info) == 0 && std::uint64_t(Info.st_size) <= MaxGraphFileBytes();
    // Where memory holds the chart of a file of one line end per byte, it
    // holds this one's: its lines need no counting (and it has no estimate).
    if (Counted) {
        const std::uint64_t Size = std::uint64_t(Info.st_size);
        const std::uint64_t Bound = GraphOpenNeed(std::min<std::uint64_t>(Size, 8u << 20), Size);
        if (Bound <= MemoryBudget(Limits)) {
            ::close(Fd);
            return {};
        }
    }
    if (Counted && Info.st_size > 0) {
        // A large file is counted in parts on several threads, each part
        // knowing the byte before it, so a CR LF across two parts counts once.
        Bytes = std::uint64_t(Info.st_size);
        const std::uint64_t PartBytes = std::uint64_t(16) << 20;
        // One part per full 16 MiB, at least one and at most as many as there are threads: a file
        // of 40 MiB gives 2 parts where two threads are to be had.
        const std::size_t Parts =
            std::size_t(std::clamp<std::uint64_t>(Bytes / PartBytes, 1, WorkThreads()));
        std::vector<std::uint64_t> Ends(Parts, 0);
        // One char per part and not vector<bool>, which packs its flags into shared words that
        // threads writing neighbouring flags would fight over.
        std::vector<char> Good(Parts, 1);
        ForEachRange(Parts, 1, [&](std::size_t From, std::size_t To) {
            for (std::size_t K = From; K < To; ++K) {
                // Each part starts where the one before ends, so no byte is left out or counted
                // twice: 10 bytes in 3 parts are 0 to 3, 3 to 6 and 6 to 10.
                const std::uint64_t First = Bytes * K / Parts, Last = Bytes * (K + 1) / Parts;
                char Before = 0;
                if (First > 0 && ::pread(Fd, &Before, 1, off_t(First - 1)) != 1) Good[K] = 0;
                if (Good[K] && !CountLineEnds(Fd, First, Last, Before, Ends[K])) Good[K] = 0;
            }
        });
        for (std::size_t K = 0; K < Parts; ++K) {
            // A single part that could not be read makes the whole count void.
            Counted = Counted && Good[K] != 0;
            Lines += Ends[K];
        }
        // The parts are counted together at the speed of memory; the bar
        // hears of them once they are all counted.
        try {
            TProgressTicker(Progress, Bytes, ProgressBytesStep).At(Bytes);
        } catch (const TCancelled&) {
            ::close(Fd);
            throw;
        }
        // The parts gave line ends; a last line without one is added here, as CountTextLines does.
        // Bytes is above 0 in this branch, so the offset cannot wrap.
        char Final = 0;
        if (Counted && ::pread(Fd, &Final, 1, off_t(Bytes - 1)) == 1 && Final != '\n' &&
            Final != '\r')
            ++Lines;
    }
    ::close(Fd);
    if (!Counted) return {};
    // The reader holds a few megabytes of the file at a time.
    const std::uint64_t Estimate = GraphOpenNeed(std::min<std::uint64_t>(Bytes, 8u << 20), Lines);
    // Handed out also when the estimate fits and the result is empty.
    if (Need) *Need = Estimate;
    return MemoryRefusal(FileName, Estimate, Limits);
}

// The shift by 20 divides by 1048576, giving whole megabytes.
std::string TextTooLargeMessage(const std::string& FileName) {
    return "The file " + FileName +
           " is too large for a text window: a text window holds at most " +
           std::to_string(MaxTextWindowBytes >> 20) + " MB and " +
           std::to_string(MaxTextWindowLines) + " lines.";
}

} // namespace tessel

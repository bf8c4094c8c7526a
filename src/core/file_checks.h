#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessel {

class TProgress;

// "PATH: No such file or directory": the system's message for Code, naming Path.
std::string SystemMessage(const std::string& Path, int Code);

// What a name on disk is, after symbolic links are followed.
enum class FileKind { Missing, Regular, Directory, Fifo, Socket, Device, Other };

FileKind KindOfFile(const std::string& Path);

// "PATH: Not a regular file (a device)": why a device, a FIFO, a socket or a
// folder is neither read as a chart, a table or a text, nor replaced by a save.
std::string NotRegularFileMessage(const std::string& Path, FileKind Kind);

// How an input may be opened.
enum class InputKinds {
    RegularOnly,
    // The batch tool also reads a pipe or a FIFO, once, into memory.
    RegularOrPipe,
};

// Opens Path for reading without waiting for a writer (a FIFO would block the
// open itself) and refuses what is not a regular file, or not a pipe when
// Kinds allows one. -1 with the message in Error otherwise: the system's
// ("PATH: No such file or directory") or NotRegularFileMessage. Kind is what
// was opened.
int OpenInputFile(const std::string& Path, InputKinds Kinds, FileKind& Kind, std::string& Error);

// What the machine can give a command now, in bytes: the memory the system
// says is available (MemAvailable, else the free pages) and what the address
// space limit (RLIMIT_AS) leaves beside what the process already maps.
// UINT64_MAX where there is no such bound.
struct MemoryLimits {
    std::uint64_t Available = UINT64_MAX;
    std::uint64_t AddressSpaceLeft = UINT64_MAX;
};

// The limits of the machine now.
MemoryLimits CurrentMemoryLimits();

// The most one command may allocate: the smaller of the two limits.
std::uint64_t MemoryBudget(const MemoryLimits& Limits);

// What a series row costs once read: its point, the point a sort or a fit
// works on, and its three cells (value and kind). Rows beyond the data still
// cost this: a series has one row per line of its file, blank or not.
inline constexpr std::uint64_t SeriesRowBytes = 2 * 64 + 3 * (16 + 1) + 32;
// A row read from a graph file: its three cells, which the reader fills
// straight from the file, and some room; its points are made only when a
// fit or a sort of rows out of order needs them.
inline constexpr std::uint64_t GraphRowBytes = 3 * (16 + 1) + 13;

// Open of a data file of Rows lines into SeriesCount series.
std::uint64_t DataOpenNeed(std::uint64_t Rows, std::uint64_t SeriesCount);
// A graph file of FileBytes bytes held while it is read (a pipe's text; a
// file is read block by block) and Lines lines: at most one series row per
// line.
std::uint64_t GraphOpenNeed(std::uint64_t FileBytes, std::uint64_t Lines);

// "Not enough memory to open FILE: it needs about N MB." (N at least 1).
std::string NotEnoughMemoryMessage(const std::string& FileName, std::uint64_t Need);

// Empty when Need fits in the budget of Limits, else NotEnoughMemoryMessage.
std::string MemoryRefusal(const std::string& FileName, std::uint64_t Need,
                          const MemoryLimits& Limits);

// A failed allocation while a file was read, with the estimate of what the
// file needs, for the top of a command that catches it far from the reader.
class TMemoryShortage : public std::bad_alloc {
public:
    TMemoryShortage(std::string FileName, std::uint64_t Need)
        : FileName(std::move(FileName)), Need(Need) {}
    const char* what() const noexcept override { return "not enough memory to read a file"; }

    std::string FileName;
    std::uint64_t Need = 0;
};

// Runs Read; an allocation that fails in it comes out as the TMemoryShortage
// of FileName and Need (one of an inner reader's passes through as it is).
template <class Function>
decltype(auto) ReadingWithNeed(const std::string& FileName, std::uint64_t Need, Function&& Read) {
    try {
        return Read();
    } catch (const TMemoryShortage&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw TMemoryShortage(FileName, Need);
    }
}

// The largest files a chart can come from. A graph file holds at most 21
// series of 1 000 000 point lines; the longest point line the reader takes
// whole is two tokens of 64 characters, and each of the 9 texts is given
// 64 KiB. A data file holds at most 1 000 000 lines of an X and 21 Y tokens.
// A longer input (a device, an endless pipe) is incompatible.
std::uint64_t MaxGraphFileBytes();
std::uint64_t MaxDataFileBytes();

enum class LoadOutcome { Loaded, Failed, TooLong, OutOfMemory };

// The whole of an input of at most Limit bytes, read once (OpenInputFile's
// kinds). Failed with the system's message; OutOfMemory with
// NotEnoughMemoryMessage when the text outgrows memory; TooLong past Limit.
// Progress hears of the bytes read; when it asks to stop, TCancelled is thrown.
LoadOutcome LoadInputText(const std::string& Path, InputKinds Kinds, std::uint64_t Limit,
                          std::string& Text, std::string& Error, TProgress* Progress = nullptr);

// Lines of Text as the readers end them (CR LF, CR or LF; a last line
// without an end counts).
std::uint64_t CountTextLines(std::string_view Text);

// Why the graph file cannot be opened, found before anything of the chart is
// read or changed: it is not a regular file, or its series would not fit in
// memory (GraphOpenNeed of its size and lines). Empty when it may be read; a
// file that cannot be opened or is longer than MaxGraphFileBytes is left to
// the reader, which finds it incompatible. Where memory would hold the chart
// of a file of that size with a line end in every byte, the lines are not
// counted. Progress hears of the bytes counted; when it asks to stop,
// TCancelled is thrown. The memory is that of Limits; Need, when given, gets
// the estimate (0 when the file was not counted).
// Which file a name stands for, and as what it was last changed: a check
// made of it holds for another look at the same name only while these are
// the same.
struct FileIdentity {
    std::uint64_t Device = 0, Inode = 0, Size = 0;
    std::int64_t ModifiedSeconds = 0, ModifiedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> IdentityOfFile(const std::string& Path);

// A graph file GraphFileOpenProblem found could be opened: its estimate
// (Need) and the file it was made of.
struct CheckedGraphFile {
    std::uint64_t Need = 0;
    FileIdentity Identity;
};

std::string GraphFileOpenProblem(const std::string& FileName, TProgress* Progress = nullptr,
                                 const MemoryLimits& Limits = CurrentMemoryLimits(),
                                 std::uint64_t* Need = nullptr);

// A text window opens a file of at most this many bytes and lines: an
// editor holding more takes minutes and gigabytes to lay out.
inline constexpr std::uint64_t MaxTextWindowBytes = std::uint64_t(4) << 20;
inline constexpr std::uint64_t MaxTextWindowLines = 500000;
// "The file FILE is too large for a text window: a text window holds at
// most 4 MB and 500000 lines."
std::string TextTooLargeMessage(const std::string& FileName);
// How much of Text (UTF-8) a text window takes: all of it when it keeps to
// the limits, else the most whole lines that do (a first line longer than
// the limit is cut where a character ends).
std::size_t TextWindowCut(std::string_view Text);

} // namespace tessel

/*
 * Keeps two preferences, the row limit and the bar width, in a two-line text file. Loading finds
 * the path, reads a bounded head of the file, parses both lines and range-checks them. The
 * document overloads copy the document's values out, run the same code on the copy and write the
 * result back. Saving goes through an atomic file write, and a save that failed is remembered in
 * the document so that a later call tries again.
 */
#include "config_file.h"

#include "document.h"
#include "file_checks.h"
#include "graph_settings.h"
#include "safe_file.h"
#include "token_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <unistd.h>

namespace tessel {

namespace {

enum class HeadRead { Missing, Read, Failed, NotRegular };

// The first ConfigHeadLimit + 1 bytes of the file, or all of a shorter one.
// Only a regular file is read: opening a FIFO would wait for a writer, and
// start-up with it.
HeadRead ReadHead(const std::string& Path, std::string& Head, std::string& Error) {
    // The error_code overload reports failure without throwing. A path that does not exist returns
    // here, before any attempt to open it, and Error stays untouched.
    std::error_code Ec;
    if (std::filesystem::status(Path, Ec).type() == std::filesystem::file_type::not_found)
        return HeadRead::Missing;
    FileKind Kind = FileKind::Missing;
    const int Fd = OpenInputFile(Path, InputKinds::RegularOnly, Kind, Error);
    if (Fd < 0) {
        // Tested a second time because the file can vanish between the status call and the open.
        if (Kind == FileKind::Missing) return HeadRead::Missing;
        // A folder is a file that cannot be read, as it always was.
        return Kind == FileKind::Regular || Kind == FileKind::Directory ? HeadRead::Failed
                                                                        : HeadRead::NotRegular;
    }
    // The one byte beyond the limit lets ReadConfigText tell a file of exactly ConfigHeadLimit
    // bytes from a longer one.
    Head.assign(ConfigHeadLimit + 1, '\0');
    std::size_t Got = 0;
    bool Failed = false;
    while (Got < Head.size()) {
        // A read may deliver fewer bytes than asked for, so the loop goes on until the buffer is
        // full or read returns 0 at the end of the file. An interrupted call is repeated, not
        // counted as a failure.
        const ssize_t N = ::read(Fd, Head.data() + Got, Head.size() - Got);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) {
            Failed = N < 0;
            break;
        }
        Got += std::size_t(N);
    }
    ::close(Fd);
    if (Failed) return HeadRead::Failed;
    // Cuts off the unused zero padding; with it left in, even a short file would look longer than
    // the limit.
    Head.resize(Got);
    return HeadRead::Read;
}

// An optional sign and decimal digits, with separators (codes 0 to 32) around
// them as data files have them. A value beyond 64 bits saturates: it is still
// an integer, only out of every range.
bool ParseInteger(std::string_view Text, std::int64_t& Value) {
    auto IsSeparator = [](char C) { return static_cast<unsigned char>(C) <= 32; };
    while (!Text.empty() && IsSeparator(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsSeparator(Text.back()))
        Text.remove_suffix(1);
    bool Negative = false;
    if (!Text.empty() && (Text.front() == '+' || Text.front() == '-')) {
        Negative = Text.front() == '-';
        Text.remove_prefix(1);
    }
    // Refuses empty text, text of separators alone and a lone sign.
    if (Text.empty()) return false;
    constexpr std::int64_t Ceiling = std::numeric_limits<std::int64_t>::max();
    std::int64_t Magnitude = 0;
    for (const char C : Text) {
        if (C < '0' || C > '9') return false;
        const int Digit = C - '0';
        // The test comes before the multiplication, so the signed arithmetic cannot overflow. With
        // 922337203685477580 so far, a digit 7 still gives the exact maximum, while 8 gives the
        // ceiling; further digits then stay there. Negating the ceiling also fits in 64 bits.
        Magnitude = Magnitude > (Ceiling - Digit) / 10 ? Ceiling : Magnitude * 10 + Digit;
    }
    Value = Negative ? -Magnitude : Magnitude;
    return true;
}

// Limit is itself a 32-bit number, so a value that passes can be narrowed to 32 bits without loss,
// and a saturated one is refused.
bool InRange(std::int64_t Value, std::int32_t Limit) {
    return Value >= 1 && Value <= Limit;
}

// Both values are reset together, so a refused file never leaves one old value beside a new one.
ConfigLoadResult IncompatibleConfig(const std::string& Path, Preferences& Values) {
    Values = Preferences{};
    return {true, "The file " + Path + " has an incompatible format."};
}

} // namespace

// The last point counts only within the file name: /opt/app.bin gives /opt/app.cfg, but
// /opt/tool.d/app gives /opt/tool.d/app.cfg.
std::string ConfigFilePath(std::string_view ProgramFile, const char* Override) {
    if (Override != nullptr && *Override != '\0') return Override;
    const std::size_t Slash = ProgramFile.rfind('/');
    const std::size_t NameStart = Slash == std::string_view::npos ? 0 : Slash + 1;
    const std::size_t Dot = ProgramFile.rfind('.');
    std::string Path(ProgramFile);
    // A name that only starts with a point (a hidden file) has no extension.
    if (Dot != std::string_view::npos && Dot > NameStart) Path.resize(Dot);
    return Path + ".cfg";
}

std::string ConfigFilePathFromEnvironment(std::string_view ProgramFile) {
    return ConfigFilePath(ProgramFile, std::getenv(ConfigPathVariable));
}

// The order decides: a non-empty override, then a file already beside the program, even a
// read-only one, then that same place if its folder can be written, and last the user's folder.
std::string ConfigFileLocation(std::string_view ProgramFile, const char* Override,
                               const std::string& UserFolder) {
    if (Override != nullptr && *Override != '\0') return Override;
    const std::filesystem::path Beside(ConfigFilePath(ProgramFile, nullptr));
    std::error_code Ec;
    if (std::filesystem::exists(Beside, Ec)) return Beside.string();
    std::filesystem::path Folder = Beside.parent_path();
    if (Folder.empty()) Folder = ".";
    // Creating a file in a folder takes both write and search permission.
    if (std::filesystem::is_directory(Folder, Ec) && ::access(Folder.c_str(), W_OK | X_OK) == 0)
        return Beside.string();
    return (std::filesystem::path(UserFolder) / Beside.filename()).string();
}

// A missing file is no error and leaves Values as the caller set them; an unreadable or
// incompatible one resets them.
ConfigLoadResult LoadConfig(const std::string& Path, Preferences& Values) {
    std::string Head, Error;
    switch (ReadHead(Path, Head, Error)) {
    case HeadRead::Missing:
        return {};
    case HeadRead::Failed:
        return IncompatibleConfig(Path, Values);
    case HeadRead::NotRegular: {
        ConfigLoadResult Refused = IncompatibleConfig(Path, Values);
        Refused.Message = Error;
        return Refused;
    }
    case HeadRead::Read:
        break;
    }
    return ReadConfigText(Head, Path, Values);
}

ConfigLoadResult LoadConfig(const std::string& Path, TDocument& Doc) {
    Preferences Values = PreferencesOf(Doc);
    const ConfigLoadResult Result = LoadConfig(Path, Values);
    // Done after a failure as well, so the reset values reach the document.
    SetPreferences(Doc, Values);
    return Result;
}

ConfigLoadResult ReadConfigText(std::string_view Text, const std::string& Path, TDocument& Doc) {
    Preferences Values = PreferencesOf(Doc);
    const ConfigLoadResult Result = ReadConfigText(Text, Path, Values);
    SetPreferences(Doc, Values);
    return Result;
}

Preferences PreferencesOf(const TDocument& Doc) {
    return {Doc.MaxDataIndex, Doc.BarWidth};
}

void SetPreferences(TDocument& Doc, const Preferences& Values) {
    Doc.MaxDataIndex = Values.MaxDataIndex;
    Doc.BarWidth = Values.BarWidth;
}

ConfigLoadResult ReadConfigText(std::string_view Text, const std::string& Path,
                                Preferences& Values) {
    const bool Truncated = Text.size() > ConfigHeadLimit;
    const std::string_view Head = Text.substr(0, ConfigHeadLimit);
    TokenReader Reader(Head);
    const std::string_view First = Reader.ReadLine();
    // A file that ends after its first line has no second one to be wrong:
    // the bar width takes its default, as a value out of range does.
    const bool NoSecond = !Truncated && Reader.AtEnd();
    // Without a second line Width stays 0, which is out of range and so selects the default below.
    const std::string_view Second = NoSecond ? std::string_view() : Reader.ReadLine();
    // A second line that runs into the unread rest of the file is not known whole.
    const bool SecondCut = Truncated && Second.data() + Second.size() == Head.data() + Head.size();
    std::int64_t Rows = 0, Width = 0;
    if (SecondCut || !ParseInteger(First, Rows) || (!NoSecond && !ParseInteger(Second, Width)))
        return IncompatibleConfig(Path, Values);
    // An integer out of range replaces only its own value and the file still loads: 0 in the first
    // line gives the default row limit, while "abc" there refuses the whole file.
    Values.MaxDataIndex =
        InRange(Rows, MaxDataIndexLimit) ? std::int32_t(Rows) : DefaultMaxDataIndex;
    Values.BarWidth = InRange(Width, BarWidthLimit) ? std::int32_t(Width) : DefaultBarWidth;
    return {};
}

// The line order must match ReadConfigText: rows first, then the bar width.
std::string ConfigText(const Preferences& Values) {
    return std::to_string(Values.MaxDataIndex) + "\r\n" + std::to_string(Values.BarWidth) + "\r\n";
}

bool SaveConfig(const std::string& Path, const Preferences& Values, std::string& Error) {
    return SaveFileAtomically(Path, ConfigText(Values), Error);
}

bool SaveConfig(const std::string& Path, const TDocument& Doc, std::string& Error) {
    return SaveConfig(Path, PreferencesOf(Doc), Error);
}

ConfigSaveOutcome SaveConfigIfChanged(const Preferences& Before, TDocument& Doc,
                                      const std::string& Path, std::string& Error) {
    const Preferences Now = PreferencesOf(Doc);
    std::optional<UnsavedPreferences>& Unsaved = Doc.PreferencesNotSaved;
    // Catches a change whose earlier save failed. If the width went from 3 to 5 and the save
    // failed, the next call may see 5 both before and now; the remembered path and values still
    // match, so it saves again.
    const bool Behind = Unsaved && Unsaved->Path == Path && Unsaved->Values == Now;
    if (Now == Before && !Behind) return ConfigSaveOutcome::Unchanged;
    if (!SaveConfig(Path, Now, Error)) {
        Unsaved = UnsavedPreferences{Path, Now};
        return ConfigSaveOutcome::Failed;
    }
    Unsaved.reset();
    return ConfigSaveOutcome::Saved;
}

// Accepts 1 to Limit inclusive. On refused text it beeps and leaves Value unchanged.
bool ReadPreferenceBox(const TDocument& Doc, std::string_view Text, std::int32_t Limit,
                       std::int32_t& Value) {
    std::int64_t Read = 0;
    if (!ParseInteger(Text, Read) || !InRange(Read, Limit)) {
        Doc.Beep();
        return false;
    }
    Value = std::int32_t(Read);
    return true;
}

} // namespace tessel

/*
 * Saves an unsaved session as snapshots in a private folder, and finds those left behind by
 * programs that have ended. Take copies changed series and texts into a job and names the
 * unchanged files again; Write stores the data files first and the manifest last, and Wrote then
 * records them for the next Take. Series files end in a block with the exact bits of the X, Y and
 * Y Fit cells, which ApplyExactCells puts back after reading. Folder names carry a process id and
 * start time, from which AbandonedSessions tells whether the owner still runs.
 */
#include "session_snapshot.h"

#include "document.h"
#include "file_checks.h"
#include "graph_file.h"
#include "private_folder.h"
#include "safe_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/types.h>
#include <unistd.h>

namespace tessel {

namespace fs = std::filesystem;

namespace {

// ParseManifest refuses any other first line, so a change of the format needs a new number here.
constexpr std::string_view ManifestHeader = "tessel-recovery 1";
constexpr std::string_view SessionPrefix = "session-";
// SetSessionAside swaps the session prefix for this one. SessionOwnerRunning reports false for
// such a folder whatever its process id says, so it stays on offer.
constexpr std::string_view KeptPrefix = "kept-";
// The program's own folder in the user's state folder.
constexpr std::string_view RecoveryAppFolder = "tessel";

// Names in the manifest may hold any byte; line ends and "%" are escaped.
std::string Escaped(std::string_view Text) {
    // An escaped byte becomes "%" and two capital hexadecimal digits: "100%" turns into "100%25".
    // Blanks stay as they are, which is why a name has to be the last field of its manifest line.
    std::string Out;
    for (const char C : Text) {
        if (C == '%' || C == '\n' || C == '\r') {
            char Code[4];
            std::snprintf(Code, sizeof Code, "%%%02X", unsigned(static_cast<unsigned char>(C)));
            Out += Code;
        } else {
            Out += C;
        }
    }
    return Out;
}

// Undoes Escaped, and gives none when a "%" is not followed by two hexadecimal digits, so a
// damaged name makes the manifest unreadable rather than wrong.
std::optional<std::string> Unescaped(std::string_view Text) {
    std::string Out;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '%') {
            Out += Text[I];
            continue;
        }
        unsigned Code = 0;
        // Both digits must lie within the text before from_chars is given their range: in "a%4"
        // the "%" is at 1, and 1 + 2 reaches the size 3.
        if (I + 2 >= Text.size()) return std::nullopt;
        const auto [End, Error] =
            std::from_chars(Text.data() + I + 1, Text.data() + I + 3, Code, 16);
        // from_chars stops at the first character that is no digit, so "%4G" parses as 4 without
        // an error; only the end position shows that a digit was missing.
        if (Error != std::errc() || End != Text.data() + I + 3) return std::nullopt;
        Out += char(Code);
        I += 2;
    }
    return Out;
}

// The next field of a line (up to a blank); the rest stays in Line.
std::string_view Field(std::string_view& Line) {
    // With no blank left, the whole line is the field and Line becomes empty. Two blanks in a row
    // give an empty field, which the number, flag and file name checks then refuse.
    const std::size_t Blank = Line.find(' ');
    const std::string_view Out = Line.substr(0, Blank);
    Line = Blank == std::string_view::npos ? std::string_view() : Line.substr(Blank + 1);
    return Out;
}

// The whole text must be one number that fits T: "", "12x" and an overflowing value all fail.
// Value may already hold the 12 of "12x", so it counts only when the result is true.
template <class T> bool Number(std::string_view Text, T& Value) {
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return !Text.empty() && Error == std::errc() && End == Text.data() + Text.size();
}

bool Flag(std::string_view Text, bool& Value) {
    if (Text != "0" && Text != "1") return false;
    Value = Text == "1";
    return true;
}

// A file name of the folder: never a path.
bool PlainName(std::string_view Name) {
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string_view::npos;
}

// The start time of a running process (clock ticks after boot), or none for
// a process that has ended or is a zombie.
std::optional<unsigned long long> ProcessStart(long long Pid) {
    if (Pid <= 0) return std::nullopt;
    // Signal 0 is not delivered and only tests whether the process exists. Other errors, such as
    // EPERM for another user's process, still mean that it is there, so only ESRCH ends the search
    // here.
    if (::kill(pid_t(Pid), 0) != 0 && errno == ESRCH) return std::nullopt;
    std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string Line;
    if (!std::getline(Stat, Line)) return std::nullopt;
    // The program's name stands in parentheses and may itself hold blanks or ")", so the fields
    // are counted from the last ")". The state, field 3, begins two characters after it.
    const std::size_t Close = Line.rfind(')');
    if (Close == std::string::npos) return std::nullopt;
    std::istringstream Rest(Line.substr(Close + 2));
    std::string State;
    Rest >> State;
    if (State == "Z" || State == "X") return std::nullopt;
    // Fields 4 to 21 come before the start time (field 22).
    std::string Skip;
    for (int I = 4; I <= 21; ++I)
        Rest >> Skip;
    unsigned long long Start = 0;
    if (!(Rest >> Start)) return std::nullopt;
    return Start;
}

// The process id and start time a folder name carries after its prefix.
bool SessionOwner(std::string_view Name, long long& Pid, unsigned long long& Start) {
    // "session-4321-98765-2" gives the process id 4321 and the start time 98765; the frame number
    // is checked but not passed on. Pid may have been set even when the result is false.
    if (Name.starts_with(SessionPrefix))
        Name.remove_prefix(SessionPrefix.size());
    else if (Name.starts_with(KeptPrefix))
        Name.remove_prefix(KeptPrefix.size());
    else
        return false;
    const std::size_t Dash = Name.find('-');
    if (Dash == std::string_view::npos) return false;
    // The folders of a program's second and later frames end in "-FRAME".
    std::string_view StartText = Name.substr(Dash + 1);
    if (const std::size_t FrameDash = StartText.find('-'); FrameDash != std::string_view::npos) {
        int Frame = 0;
        // OwnSessionName adds a number only from the second frame on, so a name ending in "-0" or
        // "-1" is not one of ours.
        if (!Number(StartText.substr(FrameDash + 1), Frame) || Frame < 2) return false;
        StartText = StartText.substr(0, FrameDash);
    }
    return Number(Name.substr(0, Dash), Pid) && Number(StartText, Start);
}

// ---- The exact cells of a series file ----

constexpr std::string_view ExactMarker = "#TESSEL-EXACT 1";
constexpr std::string_view ExactEnd = "#TESSEL-EXACT-END ";
constexpr std::string_view ExactLineEnd = "\r\n";
// It cannot be mistaken for a value, which always takes FieldChars characters.
constexpr std::string_view EmptyField = "-";
// An extended value's bytes (the rest of its storage is padding).
constexpr std::size_t ValueBytes = 10;
// Two digits for each of the 10 bytes, so 20 characters. The reader relies on this fixed width,
// and so does the row buffer in AppendExactCells.
constexpr std::size_t FieldChars = 2 * ValueBytes;
static_assert(std::endian::native == std::endian::little, "the significand's bytes come first");
constexpr char HexDigits[] = "0123456789ABCDEF";

// The check of a block: every cell's kind and value bits, in order.
struct ExactCheck {
    // Writer and reader must both start from this value and add the same cells row by row, X, Y,
    // then Y Fit. Each word is mixed into the state left by those before it, so the order counts.
    // Changing a constant makes the blocks already written unreadable.
    std::uint64_t Hash = 0xCBF29CE484222325ull;
    void Add(std::uint64_t Word) {
        Hash = (Hash ^ Word) * 0x100000001B3ull;
        Hash ^= Hash >> 31;
    }
    void Add(bool Empty, Extended Value) {
        // An empty cell adds one word and a number two, so an empty cell and a zero leave
        // different traces: 1 for the former, 0 and then 0x20000 for the latter. The value passed
        // along with an empty cell is ignored.
        if (Empty) {
            Add(1);
            return;
        }
        std::uint64_t Significand = 0;
        std::uint16_t Exponent = 0;
        // The significand fills bytes 0 to 7, the exponent and sign bytes 8 and 9. The padding
        // after them is left out because its content is not defined and would make equal values
        // differ.
        std::memcpy(&Significand, &Value, 8);
        std::memcpy(&Exponent, reinterpret_cast<const char*>(&Value) + 8, 2);
        Add(Significand);
        Add(std::uint64_t(Exponent) | std::uint64_t(2) << 16);
    }
};

// Writes Value's bytes as FieldChars hexadecimal digits, the last byte first.
char* PutExactValue(char* Out, Extended Value) {
    // Starting from the last byte puts the sign and exponent in front, so that 1.0 reads
    // "3FFF8000000000000000". Returns the position after the last digit and writes no terminating
    // zero.
    unsigned char Bytes[sizeof(Extended)];
    std::memcpy(Bytes, &Value, sizeof Value);
    for (std::size_t I = ValueBytes; I-- > 0;) {
        *Out++ = HexDigits[Bytes[I] >> 4];
        *Out++ = HexDigits[Bytes[I] & 15];
    }
    return Out;
}

// Only capital digits are accepted, as PutExactValue writes them; -1 marks any other character.
int HexValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// Reads one field of a row: "-" is an empty cell with the value 0, and anything else must be
// exactly FieldChars digits. False means that the field is damaged.
bool ExactField(std::string_view Field, bool& Empty, Extended& Value) {
    Empty = Field == EmptyField;
    Value = 0;
    if (Empty) return true;
    if (Field.size() != FieldChars) return false;
    // Zeroed so that the padding of the value is defined too.
    unsigned char Bytes[sizeof(Extended)] = {};
    for (std::size_t I = 0; I < ValueBytes; ++I) {
        const int High = HexValue(Field[2 * I]), Low = HexValue(Field[2 * I + 1]);
        if (High < 0 || Low < 0) return false;
        // The mirror of PutExactValue: the first pair of digits is byte 9, the last pair byte 0.
        Bytes[ValueBytes - 1 - I] = static_cast<unsigned char>(High << 4 | Low);
    }
    std::memcpy(&Value, Bytes, sizeof Value);
    return true;
}

// Takes the next line off the front of Text. A last line without its line end gives false, so a
// file cut short in the middle of a row is noticed.
bool NextLine(std::string_view& Text, std::string_view& Line) {
    const std::size_t End = Text.find(ExactLineEnd);
    if (End == std::string_view::npos) return false;
    Line = Text.substr(0, End);
    Text.remove_prefix(End + ExactLineEnd.size());
    return true;
}

// Exact columns of a block, read whole before any cell is touched.
struct ExactColumns {
    std::array<std::vector<bool>, 3> Empty;
    std::array<std::vector<Extended>, 3> Values;
};

std::optional<ExactColumns> ParseExactBlock(std::string_view Text) {
    // The line end in front makes the marker count only at the start of a line, so the graph text
    // before the block has to end in one.
    const std::string Start =
        std::string(ExactLineEnd) + std::string(ExactMarker) + std::string(ExactLineEnd);
    // The search runs from the back because AppendExactCells adds the block at the end; the same
    // words earlier in the file, in a title for instance, do no harm.
    const std::size_t At = Text.rfind(Start);
    if (At == std::string_view::npos) return std::nullopt;
    Text.remove_prefix(At + Start.size());
    std::string_view Line;
    std::size_t Rows = 0;
    // The limit is checked before any memory is set aside, so a damaged row count cannot ask for a
    // huge block.
    if (!NextLine(Text, Line) || !Number(Line, Rows) || Rows > std::size_t(MaxGraphFileRows))
        return std::nullopt;
    ExactColumns Out;
    for (std::size_t C = 0; C < 3; ++C) {
        Out.Empty[C].resize(Rows);
        Out.Values[C].resize(Rows);
    }
    ExactCheck Check;
    for (std::size_t R = 0; R < Rows; ++R) {
        if (!NextLine(Text, Line)) return std::nullopt;
        for (std::size_t C = 0; C < 3; ++C) {
            // The third field is all that remains of the line. A surplus fourth field therefore
            // makes it longer than FieldChars, and the block is refused.
            const std::string_view Part = C < 2 ? Field(Line) : Line;
            bool Empty = false;
            if (!ExactField(Part, Empty, Out.Values[C][R])) return std::nullopt;
            Out.Empty[C][R] = Empty;
            Check.Add(Empty, Out.Values[C][R]);
        }
    }
    std::uint64_t Hash = 0;
    // Nothing may follow the check line. Text left over means that the row count and the rows do
    // not belong together, or that something was added to the file.
    if (!NextLine(Text, Line) || !Line.starts_with(ExactEnd) || !Text.empty()) return std::nullopt;
    Line.remove_prefix(ExactEnd.size());
    const auto [End, Error] = std::from_chars(Line.data(), Line.data() + Line.size(), Hash, 16);
    // The check is compared last, so the columns are handed out only when every row was read and
    // the hash over them agrees.
    if (Line.empty() || Error != std::errc() || End != Line.data() + Line.size() ||
        Hash != Check.Hash)
        return std::nullopt;
    return Out;
}

// Tells ApplyExactCells what to redo: a new X or Y calls for another fit, while a change of Y Fit
// alone does not.
struct CellChanges {
    bool Any = false;
    bool Points = false; // an X or a Y
};

// Sets the cells of S that differ from Exact.
CellChanges PutExactCells(Series& S, const ExactColumns& Exact) {
    CellChanges Changed;
    for (int Col = Series::ColX; Col <= Series::ColYFit; ++Col) {
        // Columns and rows of a series count from 1, the vectors from 0.
        const std::size_t C = std::size_t(Col - 1);
        for (std::size_t R = 0; R < Exact.Values[C].size(); ++R) {
            const int Row = int(R + 1);
            const CellKind Now = S.DataCellKind(Col, Row);
            if (Exact.Empty[C][R]) {
                if (Now == CellKind::Empty) continue;
                S.ClearCell(Col, Row);
            } else {
                // Only a cell that already is a number with the same bits is left alone. The kind
                // is tested first, so ColumnValues is not indexed for an empty cell, whose column
                // may hold no values at all.
                if (Now == CellKind::Number &&
                    SameValueBits(S.ColumnValues(Col)[R], Exact.Values[C][R]))
                    continue;
                S.SetCellValue(Col, Row, Exact.Values[C][R]);
            }
            Changed.Any = true;
            if (Col != Series::ColYFit) Changed.Points = true;
        }
    }
    return Changed;
}

} // namespace

// ---- The manifest ----------------------------------------------------------------

std::string ManifestText(const SnapshotManifest& M) {
    // One record to a line, its fields parted by single blanks and a name that may contain blanks
    // put last, as in "series 3 1 series-3-7.gra my data.dat". File and Encoding are not escaped,
    // so they must be free of blanks and line ends.
    std::string Out(ManifestHeader);
    Out += '\n';
    Out += "sequence " + std::to_string(M.Sequence) + '\n';
    Out += "saved-at " + std::to_string(M.SavedAt) + '\n';
    Out += "graph " + std::string(M.GraphUnsaved ? "1 " : "0 ") + Escaped(M.GraphFileName) + '\n';
    Out += "chart " + M.ChartFile + '\n';
    for (const SnapshotSeries& S : M.Series)
        Out += "series " + std::to_string(S.Number) + (S.Unsaved ? " 1 " : " 0 ") + S.File + ' ' +
               Escaped(S.DataFileName) + '\n';
    for (const SnapshotText& T : M.Texts)
        Out += std::string("text ") + (T.Unsaved ? "1 " : "0 ") + T.File + ' ' + T.Encoding + ' ' +
               Escaped(T.FileName) + '\n';
    Out += "end\n";
    return Out;
}

// Accepts a manifest only as a whole: the header first, a chart line, a closing "end", and no
// unknown key or malformed field in between. Lines left out keep the defaults of SnapshotManifest,
// and whatever follows "end" is not read.
std::optional<SnapshotManifest> ParseManifest(std::string_view Text) {
    SnapshotManifest M;
    bool Header = false, Ended = false, Chart = false;
    while (!Text.empty() && !Ended) {
        const std::size_t End = Text.find('\n');
        if (End == std::string_view::npos) return std::nullopt; // cut short
        std::string_view Line = Text.substr(0, End);
        Text.remove_prefix(End + 1);
        if (!Header) {
            if (Line != ManifestHeader) return std::nullopt;
            Header = true;
            continue;
        }
        const std::string_view Key = Field(Line);
        if (Key == "sequence") {
            if (!Number(Line, M.Sequence)) return std::nullopt;
        } else if (Key == "saved-at") {
            if (!Number(Line, M.SavedAt)) return std::nullopt;
        } else if (Key == "graph") {
            std::optional<std::string> Name;
            if (!Flag(Field(Line), M.GraphUnsaved) || !(Name = Unescaped(Line)))
                return std::nullopt;
            M.GraphFileName = *Name;
        } else if (Key == "chart") {
            // The name is later opened inside the session's folder; a path here could lead out of
            // it. The series and text files are held to the same rule.
            if (!PlainName(Line)) return std::nullopt;
            M.ChartFile = std::string(Line);
            Chart = true;
        } else if (Key == "series") {
            SnapshotSeries S;
            std::optional<std::string> Name;
            if (!Number(Field(Line), S.Number) || !Flag(Field(Line), S.Unsaved))
                return std::nullopt;
            S.File = std::string(Field(Line));
            if (!PlainName(S.File) || !(Name = Unescaped(Line))) return std::nullopt;
            S.DataFileName = *Name;
            M.Series.push_back(std::move(S));
        } else if (Key == "text") {
            SnapshotText T;
            std::optional<std::string> Name;
            if (!Flag(Field(Line), T.Unsaved)) return std::nullopt;
            T.File = std::string(Field(Line));
            T.Encoding = std::string(Field(Line));
            // An empty encoding would show as two blanks in a row, which means a damaged line.
            if (!PlainName(T.File) || T.Encoding.empty() || !(Name = Unescaped(Line)))
                return std::nullopt;
            T.FileName = *Name;
            M.Texts.push_back(std::move(T));
        } else if (Key == "end") {
            Ended = true;
        } else {
            return std::nullopt;
        }
    }
    // Without "end" the text was cut at a line break, which the search for line ends above cannot
    // notice.
    if (!Ended || !Chart) return std::nullopt;
    return M;
}

// Name is checked here as well, because a caller may pass one that did not come through
// ParseManifest. On false, Bytes is not to be used.
bool ReadSnapshotFile(const std::string& Folder, const std::string& Name, std::string& Bytes) {
    if (!PlainName(Name)) return false;
    const FolderHandle Open = OpenOwnFolder(Folder, false);
    return Open.Open() && ReadInFolder(Open, Name, Bytes);
}

std::optional<SnapshotManifest> ReadManifest(const std::string& Folder) {
    std::string Text;
    if (!ReadSnapshotFile(Folder, ManifestName, Text)) return std::nullopt;
    return ParseManifest(Text);
}

// ---- Taking and writing ------------------------------------------------------------

bool SessionUnsaved(const TDocument& Doc, const std::vector<TextWindowState>& Texts) {
    // A change in the graph, in one of its series or in one text window is enough.
    if (Doc.ChangedSinceSaved()) return true;
    for (const Series* S : Doc.SeriesList())
        if (S->ChangedSinceSaved()) return true;
    return std::any_of(Texts.begin(), Texts.end(),
                       [](const TextWindowState& T) { return T.Unsaved; });
}

std::string SnapshotGraphText(const ChartCopy& Chart, const SeriesCopy* Copy) {
    // The text is made from a scratch document filled with the copies, so the live document is
    // neither read nor changed. Without a Copy the result holds the chart's settings and no
    // series; with one it holds the settings, that series and its exact cells.
    TDocument Scratch;
    Scratch.GraphSettings = Chart.Settings;
    Scratch.MaxDataIndex = Chart.MaxDataIndex;
    Scratch.BarWidth = Chart.BarWidth;
    Scratch.ConstantK = Chart.ConstantK;
    if (Copy != nullptr) {
        Series& S = Scratch.NewSeriesNumbered(Copy->Record.Rows, Copy->Number);
        RestoreRecordState(S, Copy->Record);
        S.SetColumns(Copy->Kinds, Copy->Values);
        // The graph text must be complete before the exact cells are added, since ParseExactBlock
        // expects the block at the very end.
        std::string Text = GraphFileText(Scratch);
        AppendExactCells(Text, S);
        return Text;
    }
    return GraphFileText(Scratch);
}

void AppendExactCells(std::string& Out, const Series& S) {
    // A negative MaxIndex counts as no rows, and the block is then just its marker, a 0 and the
    // check line. ApplyExactCells clamps in the same way, so the two counts agree.
    const std::size_t Rows = std::size_t(std::max(S.MaxIndex, 0));
    // A row: three fields, two blanks and the line end.
    constexpr std::size_t RowChars = 3 * FieldChars + 2 + ExactLineEnd.size();
    Out.reserve(Out.size() + Rows * RowChars + 128);
    Out += ExactMarker;
    Out += ExactLineEnd;
    Out += std::to_string(Rows);
    Out += ExactLineEnd;
    ExactCheck Check;
    char Line[RowChars];
    // A column without cells is empty throughout.
    const KindColumn* Kinds[] = {&S.ColumnKinds(Series::ColX), &S.ColumnKinds(Series::ColY),
                                 &S.ColumnKinds(Series::ColYFit)};
    const ValueColumn* Values[] = {&S.ColumnValues(Series::ColX), &S.ColumnValues(Series::ColY),
                                   &S.ColumnValues(Series::ColYFit)};
    for (std::size_t R = 0; R < Rows; ++R) {
        char* At = Line;
        for (std::size_t C = 0; C < 3; ++C) {
            if (C > 0) *At++ = ' ';
            // A typed cell holds the number its text reads as.
            const bool Empty = Kinds[C]->empty() || (*Kinds[C])[R] == CellKind::Empty;
            const Extended Value = Empty ? 0 : (*Values[C])[R];
            if (Empty)
                *At++ = EmptyField[0];
            else
                At = PutExactValue(At, Value);
            // Added in the order in which ParseExactBlock adds what it reads; any other order
            // would make each block fail its check.
            Check.Add(Empty, Value);
        }
        At = std::copy(ExactLineEnd.begin(), ExactLineEnd.end(), At);
        Out.append(Line, std::size_t(At - Line));
    }
    // A 64-bit number has at most 16 hexadecimal digits. to_chars adds no terminating zero, so the
    // length comes from the pointer it returns.
    char Hash[17];
    const auto Made = std::to_chars(Hash, Hash + sizeof Hash, Check.Hash, 16);
    Out += ExactEnd;
    Out.append(Hash, std::size_t(Made.ptr - Hash));
    Out += ExactLineEnd;
}

bool ApplyExactCells(Series& S, std::string_view Text) {
    const std::optional<ExactColumns> Exact = ParseExactBlock(Text);
    // A block whose row count differs from the series does not belong to it. On false the series
    // is untouched and keeps the values the graph text gave it.
    if (!Exact || Exact->Values[0].size() != std::size_t(std::max(S.MaxIndex, 0))) return false;
    const CellChanges Changed = PutExactCells(S, *Exact);
    if (Changed.Points && S.FitPresent) {
        // The reader fitted the 15-digit points: the fit of the exact ones,
        // then the cells as they were (the fit sorts the rows and writes its
        // own Y Fit values).
        S.FitObj.RunFit();
        // This second pass compares all cells again, so it also corrects those that the fit moved
        // or overwrote. Changed keeps the result of the first pass, which already says that points
        // differ.
        PutExactCells(S, *Exact);
    }
    // Comes after the last change of a cell, so that the held points are renewed from the final
    // grid.
    if (Changed.Any && S.PointsHeld()) S.GridToData();
    return true;
}

SnapshotJob SessionSnapshotter::Take(const TDocument& Doc,
                                     const std::vector<TextWindowState>& Texts, std::int64_t Now,
                                     SnapshotJob* Partial, std::int64_t RowBudget) {
    // Copies only what has changed. A series or text with the same key as in the last written
    // snapshot keeps its file, one found in Partial has its copy moved over, and the others are
    // copied afresh. Partial is used up by this and must not be written afterwards. The members
    // stay as they are until Wrote.
    SnapshotJob Job;
    Job.Folder = Folder_;
    SnapshotManifest& M = Job.Manifest;
    // The number goes into the name of each new file, so a new snapshot does not overwrite the
    // files that the manifest on disk still names.
    M.Sequence = Sequence_ + 1;
    M.SavedAt = Now;
    M.GraphFileName = Doc.GraphFileName;
    M.GraphUnsaved = Doc.ChangedSinceSaved();
    M.ChartFile = "chart-" + std::to_string(M.Sequence) + ".gra";
    Job.Chart.Settings = Doc.GraphSettings;
    Job.Chart.MaxDataIndex = Doc.MaxDataIndex;
    Job.Chart.BarWidth = Doc.BarWidth;
    Job.Chart.ConstantK = Doc.ConstantK;
    const std::vector<SnapshotJob::SeriesKey> NoSeries;
    const std::vector<SnapshotJob::TextKey> NoTexts;
    const auto& PartialSeries = Partial != nullptr ? Partial->NewSeriesKeys : NoSeries;
    const auto& PartialTexts = Partial != nullptr ? Partial->NewTextKeys : NoTexts;
    bool CopiedOne = false;
    for (const Series* S : Doc.SeriesList()) {
        const auto Same = [S](const SnapshotJob::SeriesKey& K) {
            // The address alone would not do: the revision tells whether the series has changed
            // since its file was written.
            return K.Of == S && K.Revision == S->Revision;
        };
        const auto Known = std::find_if(SeriesFiles_.begin(), SeriesFiles_.end(), Same);
        std::string File;
        if (Known != SeriesFiles_.end()) {
            File = Known->File;
        } else {
            File = "series-" + std::to_string(S->SeriesNumber) + "-" + std::to_string(M.Sequence) +
                   ".gra";
            const auto Made = std::find_if(PartialSeries.begin(), PartialSeries.end(), Same);
            if (Made != PartialSeries.end()) {
                // NewSeries and NewSeriesKeys are filled side by side, so one index serves both.
                // An entry added to one of them alone would pair a series with another's data.
                const std::size_t I = std::size_t(Made - PartialSeries.begin());
                Job.NewSeries.emplace_back(File, std::move(Partial->NewSeries[I].second));
                Job.NewSeriesKeys.push_back({S, S->Revision, File});
            } else if (!CopiedOne || RowBudget >= S->MaxIndex) {
                SeriesCopy Copy;
                Copy.Number = S->SeriesNumber;
                Copy.Record = RecordStateOf(*S);
                for (int Col = Series::ColX; Col < S->ColumnCount(); ++Col) {
                    Copy.Kinds.push_back(S->ColumnKinds(Col));
                    Copy.Values.push_back(S->ColumnValues(Col));
                }
                Job.NewSeries.emplace_back(File, std::move(Copy));
                Job.NewSeriesKeys.push_back({S, S->Revision, File});
                RowBudget -= S->MaxIndex;
                CopiedOne = true;
            } else {
                // The manifest now names a file for which the job holds no data, so such a job is
                // not fit for Write. Passed as Partial to the next Take, it saves copying its
                // finished series again.
                Job.Complete = false;
            }
        }
        M.Series.push_back({S->SeriesNumber, S->ChangedSinceSaved(), File, S->FileName});
        Job.SeriesFiles.push_back({S, S->Revision, File});
    }
    for (const TextWindowState& T : Texts) {
        const auto Same = [&T](const SnapshotJob::TextKey& K) {
            return K.Id == T.Id && K.Change == T.Change;
        };
        const auto Known = std::find_if(TextFiles_.begin(), TextFiles_.end(), Same);
        std::string File;
        if (Known != TextFiles_.end()) {
            File = Known->File;
        } else {
            File = "text-" + std::to_string(T.Id) + "-" + std::to_string(M.Sequence) + ".txt";
            const auto Made = std::find_if(PartialTexts.begin(), PartialTexts.end(), Same);
            if (Made != PartialTexts.end())
                Job.NewTexts.emplace_back(
                    File,
                    std::move(Partial->NewTexts[std::size_t(Made - PartialTexts.begin())].second));
            else
                Job.NewTexts.emplace_back(File, T.Text ? T.Text() : std::string());
            Job.NewTextKeys.push_back({T.Id, T.Change, File});
        }
        M.Texts.push_back({T.Unsaved, File, T.FileName, T.Encoding});
        Job.TextFiles.push_back({T.Id, T.Change, File});
    }
    return Job;
}

// The manifest goes last: until it is saved, the one on disk still names the complete files of the
// snapshot before, so a failure on the way costs only the new one. It works from the job alone and
// changes no member; after success the caller has to pass the job to Wrote.
bool SessionSnapshotter::Write(const SnapshotJob& Job, std::string& Error) {
    const fs::path Folder(Job.Folder);
    // The folder of the sessions is made again should it be gone, and is
    // refused when it is no longer the user's alone.
    if (!MakePrivateFolder(Folder.parent_path().string(), RecoveryAppFolder, Error)) return false;
    const FolderHandle Open = OpenOwnFolder(Job.Folder, true);
    if (!Open.Open()) {
        Error = SystemMessage(Job.Folder, errno);
        return false;
    }
    const auto Save = [&Folder, &Open, &Error](const std::string& Name, std::string_view Bytes) {
        return SaveInFolder(Open, Name, Bytes, (Folder / Name).string(), Error);
    };
    if (!Save(Job.Manifest.ChartFile, SnapshotGraphText(Job.Chart, nullptr))) return false;
    for (const auto& [File, Copy] : Job.NewSeries)
        if (!Save(File, SnapshotGraphText(Job.Chart, &Copy))) return false;
    for (const auto& [File, Text] : Job.NewTexts)
        if (!Save(File, Text)) return false;
    if (!Save(ManifestName, ManifestText(Job.Manifest))) return false;
    // Must not come before the new manifest is saved, or the old one would name files that are
    // gone.
    RemoveUnnamedFiles(Job.Folder, Job.Manifest);
    return true;
}

// Call it only after Write has succeeded. From here on Take names these files again without their
// data, so a file that was never written would be missing from the following snapshots.
void SessionSnapshotter::Wrote(const SnapshotJob& Job) {
    Sequence_ = Job.Manifest.Sequence;
    SeriesFiles_ = Job.SeriesFiles;
    TextFiles_ = Job.TextFiles;
    Exists_ = true;
}

// Continues a snapshot that is already in the folder. The next Take counts on from its sequence
// number, and the files given here are not written again while their keys stay the same.
void SessionSnapshotter::Adopt(const SnapshotManifest& Manifest,
                               std::vector<SnapshotJob::SeriesKey> SeriesFiles,
                               std::vector<SnapshotJob::TextKey> TextFiles) {
    Sequence_ = Manifest.Sequence;
    SeriesFiles_ = std::move(SeriesFiles);
    TextFiles_ = std::move(TextFiles);
    Exists_ = true;
}

void SessionSnapshotter::Remove() {
    RemoveSessionFolder(Folder_);
    // The files are gone, so the next Take has to copy everything again. The sequence number is
    // kept and goes on counting.
    SeriesFiles_.clear();
    TextFiles_.clear();
    Exists_ = false;
}

// ---- The folders -----------------------------------------------------------------

std::string RecoveryRoot() {
    // The variable names the folder itself, with nothing appended. Without it the result is, for
    // example, ".local/state/tessel/recovery" in the user's home folder, or empty when there is no
    // home folder, which PrepareRecoveryRoot reports.
    if (const char* Dir = std::getenv("TESSEL_RECOVERY_DIR"); Dir != nullptr && *Dir != '\0')
        return Dir;
    fs::path State;
    // The XDG rules call for an absolute path; a relative one is ignored, as it would depend on
    // the current folder.
    if (const char* Xdg = std::getenv("XDG_STATE_HOME"); Xdg != nullptr && *Xdg == '/') {
        State = Xdg;
    } else {
        // Never a shared folder such as the temporary one: another user
        // could make it first, and read or plant sessions there.
        const std::string Home = UserHomeFolder();
        if (Home.empty()) return {};
        State = fs::path(Home) / ".local" / "state";
    }
    return (State / RecoveryAppFolder / "recovery").string();
}

bool PrepareRecoveryRoot(const std::string& Root, std::string& Error) {
    if (Root.empty()) {
        Error = "the user has no home folder";
        return false;
    }
    return MakePrivateFolder(Root, RecoveryAppFolder, Error);
}

std::string OwnSessionName(int Frame) {
    const long long Pid = ::getpid();
    // Process 4321 started at 98765 gets "session-4321-98765", and its second frame
    // "session-4321-98765-2". SessionOwner takes this apart again, so the two must change
    // together.
    std::string Name = std::string(SessionPrefix) + std::to_string(Pid) + "-" +
                       std::to_string(ProcessStart(Pid).value_or(0));
    if (Frame > 1) Name += "-" + std::to_string(Frame);
    return Name;
}

// Compares the process id and start time of the two folder names. The prefix and the frame number
// do not count, so the folders of a program's several frames belong together.
bool SessionsOfOneProgram(std::string_view FolderA, std::string_view FolderB) {
    long long PidA = 0, PidB = 0;
    unsigned long long StartA = 0, StartB = 0;
    return SessionOwner(fs::path(FolderA).filename().string(), PidA, StartA) &&
           SessionOwner(fs::path(FolderB).filename().string(), PidB, StartB) && PidA == PidB &&
           StartA == StartB;
}

bool SessionOwnerRunning(std::string_view FolderName) {
    long long Pid = 0;
    unsigned long long Start = 0;
    if (!FolderName.starts_with(SessionPrefix) || !SessionOwner(FolderName, Pid, Start))
        return false;
    // A name made where the start time could not be read carries 0: the
    // process id alone must do.
    if (Start == 0) return ::kill(pid_t(Pid), 0) == 0 || errno == EPERM;
    const std::optional<unsigned long long> Now = ProcessStart(Pid);
    // Process ids are used again after a while. A running process with the same id but another
    // start time is a different program, and the session counts as abandoned.
    return Now && *Now == Start;
}

std::vector<AbandonedSession> AbandonedSessions(const std::string& Root) {
    std::vector<AbandonedSession> Found;
    // Sessions in a folder others may change could be anybody's.
    if (Root.empty() || !PrivateFolderFault(Root).empty()) return Found;
    std::error_code Ec;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Root, Ec)) {
        const std::string Name = Entry.path().filename().string();
        long long Pid = 0;
        unsigned long long Start = 0;
        // The status of the entry itself is taken, so a link to a folder is passed over. Checking
        // the name as well keeps foreign folders from being offered or, further down, removed.
        if (Entry.symlink_status(Ec).type() != fs::file_type::directory ||
            !SessionOwner(Name, Pid, Start))
            continue;
        if (SessionOwnerRunning(Name)) continue;
        std::optional<SnapshotManifest> Manifest = ReadManifest(Entry.path().string());
        if (!Manifest) {
            // Killed before its first snapshot was whole: nothing to offer.
            RemoveSessionFolder(Entry.path().string());
            continue;
        }
        Found.push_back(
            {Entry.path().string(), Name.starts_with(KeptPrefix), std::move(*Manifest)});
    }
    std::sort(Found.begin(), Found.end(), [](const AbandonedSession& A, const AbandonedSession& B) {
        // Newest first; the folder's name settles equal times so that the order is the same on
        // each call.
        if (A.Manifest.SavedAt != B.Manifest.SavedAt)
            return A.Manifest.SavedAt > B.Manifest.SavedAt;
        return A.Folder < B.Folder;
    });
    return Found;
}

// False means that the folder was not taken over, for instance because another program has already
// moved it or because To is a folder that is not empty.
bool ClaimSession(const std::string& From, const std::string& To) {
    // A rename is atomic: of two programs starting at once, one takes it.
    return ::rename(From.c_str(), To.c_str()) == 0;
}

void SetSessionAside(const AbandonedSession& Session, const std::string& Claimed) {
    // A session can be set aside once: the first time it is renamed and offered again later, the
    // second time it is removed.
    if (Session.Kept) {
        RemoveSessionFolder(Claimed);
        return;
    }
    const fs::path Old(Session.Folder);
    // The new name comes from the folder as it was found, not from Claimed, so it keeps the id and
    // start time of its first owner: "session-4321-98765" becomes "kept-4321-98765".
    std::string Name = Old.filename().string();
    Name.replace(0, SessionPrefix.size(), KeptPrefix);
    if (::rename(Claimed.c_str(), (Old.parent_path() / Name).c_str()) != 0)
        RemoveSessionFolder(Claimed);
}

void RemoveUnnamedFiles(const std::string& Folder, const SnapshotManifest& Manifest) {
    // The manifest does not list itself, so it is added here; otherwise it would be deleted with
    // the leftovers.
    std::set<std::string> Named{ManifestName, Manifest.ChartFile};
    for (const SnapshotSeries& S : Manifest.Series)
        Named.insert(S.File);
    for (const SnapshotText& T : Manifest.Texts)
        Named.insert(T.File);
    const FolderHandle Open = OpenOwnFolder(Folder, false);
    if (!Open.Open()) return;
    // closedir also closes the descriptor it was given. The duplicate keeps the one in Open usable
    // for the unlinkat calls below.
    DIR* Listing = ::fdopendir(::dup(Open.Fd()));
    if (Listing == nullptr) return;
    // The names are gathered first and deleted after the listing is closed, because removing
    // entries while readdir runs leaves open what it still returns.
    std::vector<std::string> Gone;
    while (const dirent* Entry = ::readdir(Listing)) {
        const std::string Name = Entry->d_name;
        if (Name != "." && Name != ".." && !Named.contains(Name)) Gone.push_back(Name);
    }
    ::closedir(Listing);
    // Files and links go; a folder (no snapshot makes one) is removed whole.
    for (const std::string& Name : Gone)
        if (::unlinkat(Open.Fd(), Name.c_str(), 0) != 0 && (errno == EISDIR || errno == EPERM)) {
            std::error_code Ec;
            fs::remove_all(fs::path(Folder) / Name, Ec);
        }
}

void RemoveSessionFolder(const std::string& Folder) {
    // The error code keeps remove_all from throwing on a file system error. A folder that is
    // already gone is no error, and a failure is not reported to the caller.
    std::error_code Ec;
    fs::remove_all(Folder, Ec);
}

} // namespace tessel

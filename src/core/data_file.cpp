#include "data_file.h"

#include "document.h"
#include "extended.h"
#include "file_checks.h"
#include "number_text.h"
#include "point_lines.h"
#include "progress.h"
#include "progress_ticker.h"
#include "safe_file.h"
#include "series.h"
#include "series_numbers.h"
#include "token_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessel {

namespace {

// The token rules of TokenReader over a file read block by block, so that
// neither a huge file nor a huge line is ever held in memory. Tokens it
// returns stay valid until the next call. A read error ends the data as the
// end of the file does; Failed() tells the two apart.
class FileTokenReader {
public:
    static constexpr std::size_t MaxTokenLength = TokenReader::MaxTokenLength;

    // Reading ends past Limit bytes, as at the end of the file; TooLong()
    // then says so. A device or an endless pipe must not be read for ever.
    FileTokenReader(std::FILE* File, std::uint64_t Limit)
        : File_(File), Buffer_(BlockSize), Limit_(Limit) {}

    // Progress hears of Offset plus the bytes read, of Total, about every
    // megabyte; when it asks to stop, TCancelled is thrown.
    void Report(TProgress* Progress, std::uint64_t Offset, std::uint64_t Total) {
        Progress_ = Progress;
        Offset_ = Offset;
        Whole_ = Total;
    }

    bool AtEnd() { return !Available(1) || Buffer_[Pos_] == 26; }

    // The scans below pass over the bytes in the buffer first and look for
    // more of the file only where they reach its end.
    std::string_view NextToken() {
        if (!SkipSeparators()) return {};
        return TokenHere();
    }

    // Skips every separator, line ends included: true at a token.
    bool SkipSeparators() {
        for (;;) {
            const char* const Data = Buffer_.data();
            while (Pos_ < End_ && static_cast<unsigned char>(Data[Pos_]) <= 32 && Data[Pos_] != 26)
                ++Pos_;
            if (Pos_ < End_) return Data[Pos_] != 26;
            if (!Available(1)) return false;
        }
    }

    bool SeekFurtherValue() {
        for (;;) {
            const char* const Data = Buffer_.data();
            while (Pos_ < End_ && static_cast<unsigned char>(Data[Pos_]) <= 32 &&
                   Data[Pos_] != 26 && Data[Pos_] != '\r' && Data[Pos_] != '\n')
                ++Pos_;
            if (Pos_ < End_) return static_cast<unsigned char>(Data[Pos_]) > 32;
            if (!Available(1)) return false;
        }
    }

    std::string_view TokenHere() {
        Available(MaxTokenLength); // a whole token lies in the buffer
        const std::size_t Start = Pos_;
        while (Pos_ < End_ && !IsSeparator() && Pos_ - Start < MaxTokenLength)
            ++Pos_;
        return {Buffer_.data() + Start, Pos_ - Start};
    }

    // The token here read as DataTokenValue reads it: whether it holds a
    // value, and the value.
    bool ValueHere(Extended& Value) {
        // The whole token and the byte after it lie in the buffer, or the
        // file ends first.
        Available(MaxTokenLength + 1);
        bool Valid = false;
        const char* const Start = Buffer_.data() + Pos_;
        if (const char* const Past = ShortDataValueAt(Start, Buffer_.data() + End_, Valid, Value)) {
            Pos_ += std::size_t(Past - Start);
            return Valid;
        }
        return DataTokenValue(TokenHere(), Value);
    }

    void SkipLine() {
        for (;;) {
            const char* const Data = Buffer_.data();
            while (Pos_ < End_ && Data[Pos_] != 26 && Data[Pos_] != '\r' && Data[Pos_] != '\n')
                ++Pos_;
            if (Pos_ < End_) break;
            if (!Available(1)) return;
        }
        if (Buffer_[Pos_] == 26) return;
        if (Buffer_[Pos_++] == '\r' && Available(1) && Buffer_[Pos_] == '\n') ++Pos_;
    }

    bool Failed() const { return Failed_; }
    int ErrorCode() const { return ErrorCode_; }
    // Bytes of the file passed so far.
    std::uint64_t Position() const { return Total_ - (End_ - Pos_); }
    bool TooLong() const { return TooLong_; }

private:
    static constexpr std::size_t BlockSize = std::size_t(1) << 16;

    bool IsSeparator() const { return static_cast<unsigned char>(Buffer_[Pos_]) <= 32; }
    bool IsLineEnd() const { return Buffer_[Pos_] == '\r' || Buffer_[Pos_] == '\n'; }

    // True when a byte is at Pos_; first tries to have Count bytes there, or
    // the rest of the file when it is shorter.
    bool Available(std::size_t Count) {
        if (End_ - Pos_ < Count && !Done_) Refill();
        return Pos_ < End_;
    }

    void Refill() {
        const std::size_t Kept = End_ - Pos_;
        std::memmove(Buffer_.data(), Buffer_.data() + Pos_, Kept);
        Pos_ = 0;
        End_ = Kept;
        const std::size_t Wanted = Buffer_.size() - End_;
        errno = 0;
        const std::size_t Got = std::fread(Buffer_.data() + End_, 1, Wanted, File_);
        End_ += Got;
        Total_ += Got;
        if (Progress_ != nullptr && Total_ - Reported_ >= (std::uint64_t(1) << 20)) {
            Reported_ = Total_;
            const std::uint64_t Done = Offset_ + Total_;
            if (!Progress_->Advance(Done, std::max(Whole_, Done))) throw TCancelled{};
        }
        if (Total_ > Limit_) {
            TooLong_ = true;
            Done_ = true;
            return;
        }
        if (Got < Wanted) {
            Done_ = true;
            if (std::ferror(File_) != 0) {
                Failed_ = true;
                ErrorCode_ = errno != 0 ? errno : EIO;
            }
        }
    }

    std::FILE* File_;
    std::vector<char> Buffer_;
    std::size_t Pos_ = 0;
    std::size_t End_ = 0;
    bool Done_ = false;
    bool Failed_ = false;
    int ErrorCode_ = 0;
    std::uint64_t Limit_;
    std::uint64_t Total_ = 0;
    bool TooLong_ = false;
    TProgress* Progress_ = nullptr;
    std::uint64_t Offset_ = 0, Whole_ = 0, Reported_ = 0;
};

// Closes the file on every path out.
struct FileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string IncompatibleMessage(const std::string& FileName) {
    return "The file " + FileName + " has an incompatible format.";
}

// The data file for reading, or null with the message; only a regular file
// is read: a FIFO would be read twice (count, then read), a device for ever.
FileHandle OpenDataInput(const std::string& FileName, std::string& Error) {
    FileKind Kind = FileKind::Missing;
    const int Fd = OpenInputFile(FileName, InputKinds::RegularOnly, Kind, Error);
    if (Fd < 0) return nullptr;
    FileHandle File(::fdopen(Fd, "rb"));
    if (!File) {
        Error = SystemMessage(FileName, errno != 0 ? errno : EIO);
        ::close(Fd);
    }
    return File;
}

template <class Reader>
DataFileShape CountLines(Reader& R, int LineLimit, TProgressTicker* Ticker = nullptr) {
    DataFileShape Shape;
    while (!R.AtEnd() && Shape.Lines < LineLimit) {
        if (Ticker) Ticker->At(R.Position());
        int Tokens = 0;
        while (R.SeekFurtherValue()) {
            R.TokenHere();
            if (Tokens < INT_MAX) ++Tokens;
        }
        Shape.MaxTokens = std::max(Shape.MaxTokens, Tokens);
        ++Shape.Lines;
        R.SkipLine();
    }
    return Shape;
}

// What a data file holds for its targets, read before any series is
// touched: for each target the cells of its rows, X and Y, as the series
// takes them. A line that does not reach a target's column leaves the
// target's row empty, its X as well.
struct TargetColumns {
    ValueColumn X, Y;
    KindColumn XKinds, YKinds;
};
struct DataColumns {
    // One for each Y column; those not wanted hold no rows.
    std::vector<TargetColumns> Targets;
};

// Wanted says which of the Y columns are kept. The values go straight to
// the cells of their targets, each row written once.
template <class Reader>
void ReadColumns(Reader& R, const std::vector<bool>& Wanted, int LineCount, DataColumns& Out) {
    const std::size_t Rows = std::size_t(std::max(LineCount, 0));
    Out.Targets.assign(Wanted.size(), {});
    for (std::size_t T = 0; T < Wanted.size(); ++T) {
        if (!Wanted[T]) continue;
        TargetColumns& C = Out.Targets[T];
        C.X.resize(Rows);
        C.Y.resize(Rows);
        C.XKinds.resize(Rows);
        C.YKinds.resize(Rows);
    }
    const auto Put = [&](std::size_t T, std::size_t Row, Extended X, CellKind XKind, Extended Y,
                         CellKind YKind) {
        TargetColumns& C = Out.Targets[T];
        C.X[Row] = X;
        C.XKinds[Row] = XKind;
        C.Y[Row] = Y;
        C.YKinds[Row] = YKind;
    };
    std::size_t Row = 0;
    for (; Row < Rows; ++Row) {
        // The end of the file: no line holds a further value.
        if (!R.SkipSeparators()) break;
        Extended X = 0;
        const CellKind XKind = R.ValueHere(X) ? CellKind::Number : CellKind::Empty;
        std::size_t T = 0;
        for (; T < Wanted.size(); ++T) {
            if (!R.SeekFurtherValue()) break;
            if (!Wanted[T]) {
                R.TokenHere();
                continue;
            }
            Extended Y = 0;
            const bool Valid = R.ValueHere(Y);
            Put(T, Row, X, XKind, Y, Valid ? CellKind::Number : CellKind::Empty);
        }
        for (; T < Wanted.size(); ++T)
            if (Wanted[T]) Put(T, Row, 0, CellKind::Empty, 0, CellKind::Empty);
        R.SkipLine();
    }
    for (std::size_t T = 0; T < Wanted.size(); ++T)
        if (Wanted[T])
            for (std::size_t Rest = Row; Rest < Rows; ++Rest)
                Put(T, Rest, 0, CellKind::Empty, 0, CellKind::Empty);
}

std::vector<bool> WantedOf(std::span<Series* const> Targets) {
    std::vector<bool> Wanted;
    for (const Series* Target : Targets)
        Wanted.push_back(Target != nullptr);
    return Wanted;
}

// The cells of target T from the columns read, Rows rows.
void FillTarget(Series& Target, std::size_t T, std::int32_t RowCount, DataColumns& In) {
    TargetColumns& C = In.Targets[T];
    Target.AdoptColumns(RowCount, std::move(C.X), std::move(C.XKinds), std::move(C.Y),
                        std::move(C.YKinds));
}

void FillTargets(std::span<Series* const> Targets, int LineCount, DataColumns& In) {
    for (std::size_t T = 0; T < Targets.size(); ++T)
        if (Targets[T] != nullptr) FillTarget(*Targets[T], T, LineCount, In);
}

// Reads the file into Columns; false when it cannot be read to its end.
bool ReadDataColumns(const std::string& FileName, const std::vector<bool>& Wanted, int LineCount,
                     TProgress* Progress, DataColumns& Columns) {
    std::string OpenError;
    const FileHandle File = OpenDataInput(FileName, OpenError);
    if (!File) return false;
    struct stat Info {};
    const std::uint64_t Size = ::fstat(::fileno(File.get()), &Info) == 0
                                   ? std::uint64_t(std::max<off_t>(Info.st_size, 0))
                                   : 0;
    FileTokenReader Reader(File.get(), MaxDataFileBytes());
    // The second pass, after the count.
    Reader.Report(Progress, Size, 2 * Size);
    ReadColumns(Reader, Wanted, LineCount, Columns);
    return !Reader.Failed() && !Reader.TooLong();
}

} // namespace

DataFileShape CountDataText(std::string_view Text) {
    TokenReader Reader(Text);
    return CountLines(Reader, INT_MAX);
}

bool CountDataFile(const std::string& FileName, DataFileShape& Shape, std::string& Error,
                   TProgress* Progress) {
    const FileHandle File = OpenDataInput(FileName, Error);
    if (!File) return false;
    // Past the largest data file there is no table a chart could take.
    struct stat Info {};
    if (::fstat(::fileno(File.get()), &Info) == 0 &&
        std::uint64_t(Info.st_size) > MaxDataFileBytes()) {
        Error = IncompatibleMessage(FileName);
        return false;
    }
    FileTokenReader Reader(File.get(), MaxDataFileBytes());
    // The count is the first of two passes over the file.
    Reader.Report(Progress, 0, 2 * std::uint64_t(std::max<off_t>(Info.st_size, 0)));
    Shape = CountLines(Reader, MaxDataRows + 1);
    if (Reader.Failed()) {
        Error = SystemMessage(FileName, Reader.ErrorCode());
        return false;
    }
    // A file that grew past it while it was read.
    if (Reader.TooLong() && Shape.Lines <= MaxDataRows) {
        Error = IncompatibleMessage(FileName);
        return false;
    }
    return true;
}

void ReadDataText(std::span<Series* const> Targets, std::string_view Text, int LineCount) {
    TokenReader Reader(Text);
    DataColumns Columns;
    ReadColumns(Reader, WantedOf(Targets), LineCount, Columns);
    FillTargets(Targets, LineCount, Columns);
}

bool LoadFileText(const std::string& FileName, std::string& Text, std::string& Error) {
    FileHandle Input = OpenDataInput(FileName, Error);
    if (!Input) return false;
    std::FILE* File = Input.release();
    Text.clear();
    char Chunk[1 << 16];
    std::size_t Got;
    while ((Got = std::fread(Chunk, 1, sizeof Chunk, File)) > 0)
        Text.append(Chunk, Got);
    const bool Failed = std::ferror(File) != 0;
    const int Code = errno;
    std::fclose(File);
    if (Failed) {
        Error = SystemMessage(FileName, Code ? Code : EIO);
        return false;
    }
    return true;
}

namespace {

// What a good read leaves: the last target names the file, every target's
// caption names it, the grids show the points, and nothing is unsaved.
void FinishDataRead(std::span<Series* const> Targets, const std::string& FileName) {
    if (!Targets.empty() && Targets.back() != nullptr) Targets.back()->FileName = FileName;
    for (Series* Target : Targets) {
        if (Target == nullptr) continue;
        Target->SetFileCaption(FileName);
        Target->SavedRevision = Target->Revision;
    }
}

} // namespace

ReadDataResult ReadDataFile(std::span<Series* const> Targets, const std::string& FileName,
                            int LineCount, TProgress* Progress) {
    DataColumns Columns;
    const bool Read = ReadDataColumns(FileName, WantedOf(Targets), LineCount, Progress, Columns);
    if (Read) FillTargets(Targets, LineCount, Columns);
    ReadDataResult Result;
    if (!Read) {
        Result.Ok = false;
        Result.Message = IncompatibleMessage(FileName);
        Result.CloseLastWindow = !Targets.empty();
        return Result;
    }
    FinishDataRead(Targets, FileName);
    return Result;
}

namespace {

constexpr std::size_t DataLineLength = 23 + 1 + 23 + 2;

} // namespace

std::string DataFileBytes(Series& S, TProgress* Progress) {
    const std::size_t Rows = std::size_t(std::max(S.MaxIndex, 0));
    std::string Bytes;
    Bytes.reserve(Rows * DataLineLength);
    TProgressTicker Ticker(Progress, Rows, ProgressPointsStep);
    PutPointLines(Bytes, S, [&Ticker](std::size_t R) { Ticker.At(R); });
    return Bytes;
}

WriteDataResult WriteDataFile(Series& S, const std::string& Name, TProgress* Progress) {
    WriteDataResult Result;
    // The lines are made as they are written, a megabyte at a time.
    constexpr std::size_t PieceBytes = std::size_t(1) << 20;
    const auto Produce = [&S](const SavePieceWriter& Save) {
        std::string Piece;
        Piece.reserve(PieceBytes + DataLineLength);
        PutPointLines(Piece, S, [&](std::size_t) {
            if (Piece.size() < PieceBytes) return;
            Save(Piece);
            Piece.clear();
        });
        Save(Piece);
    };
    const std::uint64_t Expected = std::uint64_t(std::max(S.MaxIndex, 0)) * DataLineLength;
    Result.Ok = SaveFileAtomically(Name, Produce, Result.Error, Progress, Expected);
    if (Result.Ok) {
        S.FileName = Name;
        S.SetFileCaption(Name);
        // The file holds X and Y alone: a series' errors are still kept
        // nowhere but in the series.
        if (!S.Errors().Any()) S.SavedRevision = S.Revision;
    }
    return Result;
}

std::string RowLimitMessage() {
    return "Sorry the number of rows is LIMITED to " + std::to_string(MaxDataRows) + ".";
}

DataOpenPlan PlanDataOpen(DataFileShape Shape, int OpenSeries) {
    DataOpenPlan Plan;
    if (Shape.Lines > MaxDataRows) {
        Plan.Beep = true;
        Plan.Message = RowLimitMessage();
        return Plan;
    }
    Plan.Rows = Shape.Lines;
    if (Shape.MaxTokens < 2) return Plan; // no Y column
    const int Free = std::max(MaxSeries - OpenSeries, 0);
    Plan.SeriesToCreate = Shape.MaxTokens - 1;
    if (Plan.SeriesToCreate > MaxSeries - OpenSeries) {
        Plan.SeriesToCreate = Free;
        Plan.Beep = true;
        Plan.Message =
            "Sorry the number of series is LIMITED to " + std::to_string(MaxSeries) + ".";
    }
    return Plan;
}

namespace {

// Open's steps once the file is counted. Read fills the columns of the
// planned series before any is made, so a read that is stopped leaves the
// chart as it was; the series are then made, each shown and filled.
template <class ReadFunction>
DataOpenResult OpenCounted(TDocument& Doc, const std::string& FileName, DataFileShape Shape,
                           const SeriesView& Show, const DataPlanHandler& OnPlan,
                           const ReadFunction& Read) {
    DataOpenResult Result;
    Result.Plan = PlanDataOpen(Shape, int(Doc.SeriesList().size()));
    // Every planned series gets a row per line, blank lines included: the
    // cells are planned in full, so a file they would not fit in is refused
    // before anything is created.
    const std::uint64_t Need = DataOpenNeed(std::uint64_t(std::max(Result.Plan.Rows, 0)),
                                            std::uint64_t(Result.Plan.SeriesToCreate));
    Result.ScanError = MemoryRefusal(FileName, Need, Doc.OpenMemoryLimits());
    if (!Result.ScanError.empty()) {
        Result.Plan = DataOpenPlan{};
        return Result;
    }
    if (OnPlan) OnPlan(Result.Plan);
    if (Result.Plan.SeriesToCreate < 1) return Result;
    ReadingWithNeed(FileName, Need, [&] {
        DataColumns Columns;
        const std::vector<bool> Wanted(std::size_t(Result.Plan.SeriesToCreate), true);
        const bool Whole = Read(Wanted, Result.Plan.Rows, Columns);
        for (int I = 0; I < Result.Plan.SeriesToCreate; ++I) {
            Series& S = Doc.NewSeries(0);
            // A file that cannot be read to its end leaves the new series empty.
            if (Whole)
                FillTarget(S, std::size_t(I), Result.Plan.Rows, Columns);
            else
                S.SetRowCount(Result.Plan.Rows);
            Result.Created.push_back(&S);
            if (Show) Show(S);
        }
        if (Whole) {
            FinishDataRead(Result.Created, FileName);
        } else {
            Result.Read.Ok = false;
            Result.Read.Message = IncompatibleMessage(FileName);
            Result.Read.CloseLastWindow = true;
        }
    });
    return Result;
}

} // namespace

std::string DataFileFitProblem(DataFileShape Shape, const std::string& FileName, int SeriesCount,
                               const MemoryLimits& Limits) {
    if (Shape.Lines > MaxDataRows) return RowLimitMessage();
    return MemoryRefusal(
        FileName, DataOpenNeed(std::uint64_t(Shape.Lines), std::uint64_t(SeriesCount)), Limits);
}

DataOpenResult OpenDataFile(TDocument& Doc, const std::string& FileName, const SeriesView& Show,
                            const DataPlanHandler& OnPlan, TProgress* Progress) {
    DataFileShape Shape;
    std::string ScanError;
    if (!CountDataFile(FileName, Shape, ScanError, Progress)) {
        DataOpenResult Result;
        Result.ScanError = ScanError;
        return Result;
    }
    return OpenCounted(
        Doc, FileName, Shape, Show, OnPlan,
        [&FileName, Progress](const std::vector<bool>& Wanted, int Rows, DataColumns& Columns) {
            return ReadDataColumns(FileName, Wanted, Rows, Progress, Columns);
        });
}

DataOpenResult OpenDataText(TDocument& Doc, std::string_view Text, const std::string& FileName,
                            const SeriesView& Show, const DataPlanHandler& OnPlan) {
    return OpenCounted(Doc, FileName, CountDataText(Text), Show, OnPlan,
                       [Text](const std::vector<bool>& Wanted, int Rows, DataColumns& Columns) {
                           TokenReader Reader(Text);
                           ReadColumns(Reader, Wanted, Rows, Columns);
                           return true;
                       });
}

DataOverwriteCheck CheckDataOverwrite(const std::string& Name, const std::string& FileName,
                                      bool Exists) {
    DataOverwriteCheck Check;
    if (!Exists || Name == FileName) {
        Check.Write = true;
        return Check;
    }
    Check.Beep = true;
    Check.Question = "The File  " + Name + "  already exists overwrite it?";
    return Check;
}

std::string ProposedDataName(const std::string& FileName) {
    const std::size_t Slash = FileName.rfind('/');
    const std::size_t Dot = FileName.rfind('.');
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return FileName;
    return FileName.substr(0, Dot);
}

} // namespace tessel

#include "graph_file.h"

#include "data_file.h"
#include "document.h"
#include "equation_fit_model.h"
#include "file_checks.h"
#include "file_names.h"
#include "fit_equations.h"
#include "graph_settings.h"
#include "number_parser.h"
#include "number_text.h"
#include "parallel.h"
#include "point_lines.h"
#include "progress_ticker.h"
#include "safe_file.h"
#include "series.h"
#include "series_numbers.h"
#include "stream_tokens.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessel {

namespace {

constexpr const char* LineEnd = "\r\n";

// Log codes of the file: which of LogX and LogFormatExp are on.
constexpr std::int32_t LogXExp = 0, LinearExp = 1, LogXDecimal = 2, LinearDecimal = 3;

void PutInteger(std::string& Out, long long Value) {
    Out += std::to_string(Value);
    Out += LineEnd;
}

void PutBoolean(std::string& Out, bool Value) {
    Out += Value ? "0" : "1";
    Out += LineEnd;
}

void PutReal(std::string& Out, Extended Value) {
    Out += FormatRealField(Value);
    Out += LineEnd;
}

// A text value is one whole line: a line break inside it would shift every
// later line, and a code 26 would end the file early, so both become blanks.
void PutText(std::string& Out, const std::string& Text) {
    const std::size_t Start = Out.size();
    Out += Text;
    for (std::size_t I = Start; I < Out.size(); ++I)
        if (Out[I] == '\r' || Out[I] == '\n' || Out[I] == 26) Out[I] = ' ';
    Out += LineEnd;
}

// Where the lines of a graph file go: a text held whole, or a save that
// takes them in pieces of about a megabyte, so that the file is never held
// whole. Both are made by the same code and have the same bytes.
class GraphOut {
public:
    explicit GraphOut(std::string& Whole) : Text(Whole) {}
    GraphOut(std::string& Buffer, const SavePieceWriter& Save) : Text(Buffer), Save_(&Save) {}

    // What is made and not yet handed to the save.
    std::string& Text;

    // Bytes made so far.
    std::uint64_t Made() const { return Handed_ + Text.size(); }

    // Hands what has gathered to the save once it makes a piece.
    void Piece() {
        if (Save_ != nullptr && Text.size() >= PieceBytes) Flush();
    }

    void Flush() {
        if (Save_ == nullptr) return;
        (*Save_)(Text);
        Handed_ += Text.size();
        Text.clear();
    }

    static constexpr std::size_t PieceBytes = std::size_t(1) << 20;

private:
    const SavePieceWriter* Save_ = nullptr;
    std::uint64_t Handed_ = 0;
};

void PutSeries(GraphOut& Into, Series& S, TProgressTicker& Ticker) {
    std::string& Out = Into.Text;
    PutInteger(Out, S.MaxIndex);
    PutInteger(Out, S.SeriesNumber);
    PutPointLines(Out, S, [&](std::size_t) {
        Ticker.At(Into.Made());
        Into.Piece();
    });
    PutBoolean(Out, S.Look.LeftAxis);
    PutBoolean(Out, S.Look.ShowPoints);
    // A fit the described lines have no type for (a typed equation) is kept
    // in the equations block: here the series is one without a fit, as a
    // reader that knows nothing of the block shows it.
    const std::int32_t Described =
        FindFitEquation(S.FitObj.FitType) != nullptr ? S.FitObj.FitType : FitNone;
    const bool Undescribed = Described != S.FitObj.FitType;
    PutInteger(Out, Undescribed ? DropFitStyle(S.Look.Style) : S.Look.Style);
    PutText(Out, S.Look.Title);
    PutBoolean(Out, S.FitPresent && !Undescribed);
    PutInteger(Out, Described);
    for (const Extended C : S.FitObj.Coef)
        PutReal(Out, C);
    PutInteger(Out, static_cast<long long>(S.Look.PrintColorCode) + 2);
    PutBoolean(Out, S.FitObj.InDomain);
}

void PutSettings(std::string& Out, const TDocument& Doc) {
    const TGraphSettings& G = Doc.GraphSettings;
    for (const Extended V : {G.MaxX, G.MinX, G.MaxYL, G.MinYL, G.MaxYR, G.MinYR})
        PutReal(Out, V);
    PutBoolean(Out, G.MultiScaleX);
    PutBoolean(Out, G.MultiScaleYL);
    PutBoolean(Out, G.MultiScaleYR);
    PutReal(Out, Doc.ConstantK);
    PutInteger(Out, G.LogFormatExp ? (G.LogX ? LogXExp : LinearExp)
                                   : (G.LogX ? LogXDecimal : LinearDecimal));
    PutBoolean(Out, G.LogY);
    PutInteger(Out, Doc.MaxDataIndex);
    PutInteger(Out, Doc.BarWidth);
    for (const std::int32_t V : {G.XMajor, G.XMinor, G.YMajor, G.YMinor, G.XTicks, G.YLTicks,
                                 G.YRTicks, G.XDec, G.YLDec, G.YRDec})
        PutInteger(Out, V);
    for (const std::string* T :
         {&G.TitTop1, &G.TitTop2, &G.TitTop3, &G.TitX1, &G.TitX2, &G.TitX3, &G.TitYL, &G.TitYR})
        PutText(Out, *T);
}

// The options of this program that the chart file's described lines have no
// place for, in a block after the last title line, written only when one of
// them is set (docs/graph-file-options.md).
constexpr std::string_view OptionsMarker = "#TESSEL-OPTIONS 1";
// A tagged line after the series entries, then its value: readers that
// stop after the entries never see it.
constexpr std::string_view PaperMarker = "#TESSEL-PAPER 1";

// After the options block, in a block of its own, the typed equations of
// the series that have one (docs/graph-file-options.md).
constexpr std::string_view EquationsMarker = "#TESSEL-EQUATIONS 1";
// Its last line: a block the file ends inside lacks it, whatever value the
// cut fell in.
constexpr std::string_view EquationsEnd = "#TESSEL-EQUATIONS-END";

bool HoldsEquation(const Series& S) {
    return S.FitObj.FitType == FitUserEquation && EquationModelOf(S.FitObj) != nullptr;
}

// After the paper colours' tag, the errors of the series that carry them,
// in a block of their own (docs/graph-file-options.md).
constexpr std::string_view ErrorsMarker = "#TESSEL-ERRORS 1";
constexpr std::string_view ErrorsEnd = "#TESSEL-ERRORS-END";

bool HoldsErrors(const Series& S) {
    return S.Errors().Any() || !S.Look.ShowErrorBars || S.FitObj.Weighted;
}

bool HasOptions(const TDocument& Doc) {
    if (Doc.GraphSettings.ShowEquations || Doc.GraphSettings.PaperColours) return true;
    for (const Series* S : Doc.SeriesList())
        if (S->FitObj.Accurate || S->Look.ShowBands || HoldsEquation(*S) || HoldsErrors(*S))
            return true;
    return false;
}

// A real of the equations block, to its last bit: 21 significant digits
// (the program's reader takes them back exactly).
void PutExactReal(std::string& Out, Extended Value) {
    if (!std::isfinite(Value)) {
        PutReal(Out, Value);
        return;
    }
    PutText(Out, ExactDigitsText(Value));
}

void PutEquations(std::string& Out, const TDocument& Doc) {
    std::vector<const Series*> Typed;
    for (const Series* S : Doc.SeriesList())
        if (HoldsEquation(*S)) Typed.push_back(S);
    if (Typed.empty()) return;
    PutText(Out, std::string(EquationsMarker));
    PutInteger(Out, static_cast<long long>(Typed.size()));
    for (const Series* S : Typed) {
        const EquationFitModel& Model = *EquationModelOf(S->FitObj);
        const std::size_t P = Model.Parsed().ParameterCount();
        PutInteger(Out, S->SeriesNumber);
        PutBoolean(Out, S->FitPresent);
        PutInteger(Out, S->Look.Style);
        PutText(Out, Model.Text());
        PutInteger(Out, static_cast<long long>(P));
        for (const EquationParameter& Start : Model.Starts()) {
            PutExactReal(Out, Start.Start);
            PutBoolean(Out, Start.Fixed);
        }
        const FitResult& R = S->FitObj.Result();
        const std::size_t K = R.Parameters.size() == P ? P : 0;
        const std::size_t E =
            K > 0 && R.StandardErrors.size() == P && R.Correlations.size() == P * P ? P : 0;
        PutInteger(Out, static_cast<long long>(K));
        for (std::size_t J = 0; J < K; ++J)
            PutExactReal(Out, R.Parameters[J]);
        PutInteger(Out, static_cast<long long>(E));
        for (std::size_t J = 0; J < E; ++J)
            PutExactReal(Out, R.StandardErrors[J]);
        for (std::size_t J = 0; J < E * E; ++J)
            PutExactReal(Out, R.Correlations[J]);
        PutExactReal(Out, R.ResidualSumOfSquares);
        PutExactReal(Out, R.R2);
        PutBoolean(Out, R.R2Defined);
        PutInteger(Out, R.Count);
        PutInteger(Out, R.DegreesOfFreedom);
        PutInteger(Out, R.Iterations);
    }
    PutText(Out, std::string(EquationsEnd));
}

void PutErrors(GraphOut& Into, const TDocument& Doc, TProgressTicker& Ticker) {
    std::vector<const Series*> Carrying;
    for (const Series* S : Doc.SeriesList())
        if (HoldsErrors(*S)) Carrying.push_back(S);
    if (Carrying.empty()) return;
    std::string& Out = Into.Text;
    PutText(Out, std::string(ErrorsMarker));
    PutInteger(Out, static_cast<long long>(Carrying.size()));
    for (const Series* S : Carrying) {
        PutInteger(Out, S->SeriesNumber);
        PutInteger(Out, static_cast<long long>(S->Errors().Y));
        PutInteger(Out, static_cast<long long>(S->Errors().X));
        PutBoolean(Out, S->Look.ShowErrorBars);
        PutBoolean(Out, S->FitObj.Weighted);
        PutInteger(Out, S->MaxIndex);
        for (int Col = Series::ColYFit + 1; Col < S->ColumnCount(); ++Col)
            for (int Row = 1; Row <= S->MaxIndex; ++Row) {
                Extended Value = 0;
                // A negative number can only be typed text not yet refused;
                // the reader would take no error of the block for it.
                if (S->CellNumber(Col, Row, Value) && Value >= 0)
                    PutExactReal(Out, Value);
                else
                    Out += LineEnd;
                if ((Row & 0xFFFF) == 0) {
                    Ticker.At(Into.Made());
                    Into.Piece();
                }
            }
    }
    PutText(Out, std::string(ErrorsEnd));
}

void PutOptions(std::string& Out, const TDocument& Doc) {
    if (!HasOptions(Doc)) return;
    PutText(Out, std::string(OptionsMarker));
    PutBoolean(Out, Doc.GraphSettings.ShowEquations);
    std::vector<const Series*> Marked;
    for (const Series* S : Doc.SeriesList())
        if (S->FitObj.Accurate || S->Look.ShowBands) Marked.push_back(S);
    PutInteger(Out, static_cast<long long>(Marked.size()));
    for (const Series* S : Marked) {
        PutInteger(Out, S->SeriesNumber);
        PutBoolean(Out, S->FitObj.Accurate);
        PutBoolean(Out, S->Look.ShowBands);
    }
    PutEquations(Out, Doc);
    if (Doc.GraphSettings.PaperColours) {
        PutText(Out, std::string(PaperMarker));
        PutBoolean(Out, true);
    }
}

bool EqualsIgnoringCase(std::string_view A, std::string_view B) {
    return UpperAscii(std::string(A)) == UpperAscii(std::string(B));
}

// A real, or one of the texts the writer gives a value that is not finite
// (a fit's coefficients can overflow): a file the program wrote must read back.
bool RealToken(std::string_view Token, Extended& Value) {
    if (Token.empty()) {
        Value = 0;
        return true;
    }
    if (ParseNumber(Token, Value)) return true;
    if (EqualsIgnoringCase(Token, "NAN")) {
        Value = std::numeric_limits<Extended>::quiet_NaN();
        return true;
    }
    if (EqualsIgnoringCase(Token, "INF") || EqualsIgnoringCase(Token, "-INF")) {
        Value = Token.front() == '-' ? -std::numeric_limits<Extended>::infinity()
                                     : std::numeric_limits<Extended>::infinity();
        return true;
    }
    return false;
}

// A point field: false when it is no number; a cell can hold only finite
// numbers, so the marker and beyond are empty.
void PointValue(Extended V, Extended& Value, CellKind& Kind) {
    const bool Valid = std::isfinite(V) && !(V > EmptyThreshold);
    Value = Valid ? V : 0;
    Kind = Valid ? CellKind::Number : CellKind::Empty;
}

bool PointField(std::string_view Token, Extended& Value, CellKind& Kind) {
    Extended V = 0;
    if (!RealToken(Token, V)) return false;
    PointValue(V, Value, Kind);
    return true;
}

// Thrown inside the reader when its progress report asks it to stop.
struct ReadStopped {};

// Where a value stands: a number or a line that runs into the end of the
// file is whole only as the file's last value; anywhere else the file was
// cut inside it.
enum class ValueAt { Inside, LastOfFile };

// The values of a graph file, one per line. Every read returns false when the
// token is not what the line must hold; past the end of the file numbers
// read as 0 and texts as empty, as does a value the file ends inside, and
// the reader notes that the file ended early.
class GraphTextReader {
public:
    GraphTextReader(StreamTokens& Tokens, TProgress* Progress)
        : Tokens_(Tokens), Progress_(Progress) {}

    // The threads the point lines of every series are read on, made the
    // first time pieces are worth them.
    WorkCrew& Crew() {
        if (!Crew_) Crew_ = std::make_unique<WorkCrew>(WorkThreads());
        return *Crew_;
    }

    bool Integer(std::int32_t& Value, ValueAt At = ValueAt::Inside) {
        std::string_view Token = Tokens_.NextToken();
        const bool Empty = Token.empty();
        if (!Empty && Token.front() == '+') Token.remove_prefix(1);
        std::int32_t Parsed = 0;
        const auto [End, Error] =
            std::from_chars(Token.data(), Token.data() + Token.size(), Parsed);
        const bool Number =
            !Token.empty() && Error == std::errc() && End == Token.data() + Token.size();
        if (Missing(Empty, At)) {
            Value = 0;
            return true;
        }
        Tokens_.SkipLine();
        if (!Number) return false;
        Value = Parsed;
        return true;
    }

    bool Boolean(bool& Value, ValueAt At = ValueAt::Inside) {
        std::int32_t Code = 0;
        if (!Integer(Code, At)) return false;
        Value = Code == 0;
        return true;
    }

    bool Real(Extended& Value) {
        const std::string_view Token = Tokens_.NextToken();
        const bool Empty = Token.empty();
        Extended Parsed = 0;
        const bool Ok = RealToken(Token, Parsed);
        if (Missing(Empty, ValueAt::Inside)) {
            Value = 0;
            return true;
        }
        Tokens_.SkipLine();
        Value = Parsed;
        return Ok;
    }

    std::string Text(ValueAt At = ValueAt::Inside) {
        if (Tokens_.AtEnd()) {
            EndedEarly_ = true;
            return {};
        }
        const std::uint64_t From = Tokens_.Consumed();
        std::string Line = Tokens_.ReadLine();
        const bool Ended = Tokens_.Consumed() - From > Line.size();
        if (!Ended && At == ValueAt::Inside) {
            EndedEarly_ = true;
            return {};
        }
        return Line;
    }

    // True once a value was missing: the file ended before its last value.
    bool EndedEarly() const { return EndedEarly_; }
    void NoteEndedEarly() { EndedEarly_ = true; }

    // False when nothing but separators is left before the end of the file.
    bool HoldsAToken() { return !Tokens_.AtEnd() && !PeekEmpty(); }

    // Bytes the rest of the input holds; a point line takes at least four
    // ("1 1" and its line end) but for the last, which may end the file.
    // Whether the rest of the input can hold Count more values of a line
    // each: every one takes at least two bytes, but for the file's last.
    bool CanHoldValues(std::uint64_t Count) const {
        const std::uint64_t Left =
            Tokens_.Size() > Tokens_.Consumed() ? Tokens_.Size() - Tokens_.Consumed() : 0;
        return Count <= (Left + 1) / 2;
    }

    bool CanHoldPointLines(int Rows) const {
        const std::uint64_t Left =
            Tokens_.Size() > Tokens_.Consumed() ? Tokens_.Size() - Tokens_.Consumed() : 0;
        return std::uint64_t(Rows) * 4 <= Left + 1;
    }

    StreamTokens& Tokens() { return Tokens_; }

    // Reports the bytes read, at most once a megabyte (point lines report
    // once a turn of a few megabytes); a report that asks to stop ends the
    // reading.
    void Report(bool Now = false) {
        if (Progress_ == nullptr) return;
        const std::uint64_t Done = Tokens_.Consumed();
        if (!Now && Done - Reported_ < (std::uint64_t(1) << 20)) return;
        Reported_ = Done;
        if (!Progress_->Advance(Done, std::max(Tokens_.Size(), Done))) throw ReadStopped{};
    }

private:
    // After a token: true, and the file noted as ended early, when there
    // was none (Empty: the file ended before it) or it ran into the end of
    // the file where more values are due.
    bool Missing(bool Empty, ValueAt At) {
        if (!Empty && (At == ValueAt::LastOfFile || !Tokens_.AtEnd())) return false;
        EndedEarly_ = true;
        return true;
    }

    // After AtEnd() is false the next byte that is no separator starts a
    // token, unless the separators run to the end.
    bool PeekEmpty() {
        const std::string_view W = Tokens_.Window(1);
        std::size_t I = 0;
        while (I < W.size() && static_cast<unsigned char>(W[I]) <= 32 && W[I] != 26)
            ++I;
        if (I < W.size()) {
            Tokens_.Advance(I);
            return W[I] == 26;
        }
        Tokens_.Advance(I);
        return Tokens_.AtEnd() || PeekEmpty();
    }

    StreamTokens& Tokens_;
    TProgress* Progress_;
    std::uint64_t Reported_ = 0;
    bool EndedEarly_ = false;
    std::unique_ptr<WorkCrew> Crew_;
};

// The point lines of one series, read into the cells they fill. The
// columns are made at the series' row count and filled row by row: rows
// from Rows on are not written yet.
struct PointBlock {
    ValueColumn X, Y;
    KindColumn XKinds, YKinds;
    std::size_t Rows = 0;
    // The first row whose fields are no numbers: it and the rows after it
    // stay empty. -1 when every row reads.
    std::int64_t FirstBad = -1;
    // Some row took its Y from a line after its X's.
    bool FieldsOnTwoLines = false;
    // The file ended before the first field.
    bool NothingHeld = false;

    void Put(Extended XV, CellKind XK, Extended YV, CellKind YK) {
        X[Rows] = XV;
        XKinds[Rows] = XK;
        Y[Rows] = YV;
        YKinds[Rows] = YK;
        ++Rows;
    }
};

// What one piece of whole lines gave, each line one row of two fields; a
// line that is not so (a blank one, one field, a lone CR, a code 26, a field
// longer than a token) stops the piece there.
struct PieceRows {
    std::int64_t FirstBad = -1;
    std::size_t Lines = 0;     // plain lines read
    std::size_t BytesUsed = 0; // up to the first line that is not plain
    bool StoppedEarly = false;
};

// The line ends in Text, eight bytes at a time.
std::size_t CountLineEnds(std::string_view Text) {
    constexpr std::uint64_t Ones = 0x0101010101010101u, Low7 = 0x7F7F7F7F7F7F7F7Fu;
    std::size_t Count = 0, I = 0;
    for (; I + 8 <= Text.size(); I += 8) {
        std::uint64_t Word;
        std::memcpy(&Word, Text.data() + I, sizeof Word);
        const std::uint64_t T = Word ^ (Ones * '\n');
        // The top bit of each byte of T that is zero, added up in the top byte.
        const std::uint64_t Zeros = ~(((T & Low7) + Low7) | T | Low7);
        Count += std::size_t(((Zeros >> 7) * Ones) >> 56);
    }
    for (; I < Text.size(); ++I)
        Count += Text[I] == '\n';
    return Count;
}

// Reads the lines of Piece, at most MostRows of them, straight into the
// rows of Block from row At on.
void ReadPiece(std::string_view Piece, std::size_t MostRows, PointBlock& Block, std::size_t At,
               PieceRows& Out) {
    const char* P = Piece.data();
    const char* const End = P + Piece.size();
    // Counted here and handed over at the end: the pieces' outcomes lie
    // side by side, and threads writing them line by line would share
    // their cache lines.
    PieceRows Made;
    while (P < End && Made.Lines < MostRows) {
        const char* LineEnd = static_cast<const char*>(std::memchr(P, '\n', std::size_t(End - P)));
        if (LineEnd == nullptr) break;
        const char* ContentEnd = LineEnd;
        if (ContentEnd > P && ContentEnd[-1] == '\r') --ContentEnd;
        std::string_view Fields[2];
        // The usual field, a short decimal, is read as it is found.
        Extended Quick[2] = {0, 0};
        bool Read[2] = {false, false};
        int Count = 0;
        bool Plain = true;
        for (const char* Q = P; Q < ContentEnd && Count < 2;) {
            const unsigned char C = static_cast<unsigned char>(*Q);
            if (C <= 32) {
                if (C == '\r' || C == 26) {
                    Plain = false;
                    break;
                }
                ++Q;
                continue;
            }
            const char* Start = Q;
            const char* NumberEnd = ParseShortDecimalAt(Start, ContentEnd, Quick[Count]);
            if (NumberEnd != nullptr &&
                std::size_t(NumberEnd - Start) <= StreamTokens::MaxTokenLength &&
                (NumberEnd == ContentEnd || static_cast<unsigned char>(*NumberEnd) <= 32)) {
                Read[Count] = true;
                Fields[Count++] = {Start, std::size_t(NumberEnd - Start)};
                Q = NumberEnd;
                continue;
            }
            while (Q<ContentEnd&& static_cast<unsigned char>(*Q)> 32)
                ++Q;
            if (std::size_t(Q - Start) > StreamTokens::MaxTokenLength) {
                Plain = false;
                break;
            }
            Fields[Count++] = {Start, std::size_t(Q - Start)};
        }
        // What follows the two fields is passed over, up to the line end; a
        // lone CR or a code 26 there would end the line or the file first.
        if (Plain && Count == 2) {
            for (const char* Q = Fields[1].data() + Fields[1].size(); Q < ContentEnd; ++Q)
                if (*Q == '\r' || *Q == 26) {
                    Plain = false;
                    break;
                }
        }
        if (!Plain || Count < 2) {
            Made.StoppedEarly = true;
            break;
        }
        Extended XV = 0, YV = 0;
        CellKind XK = CellKind::Empty, YK = CellKind::Empty;
        const auto Field = [&](int K, Extended& Value, CellKind& Kind) {
            if (!Read[K]) return PointField(Fields[K], Value, Kind);
            PointValue(Quick[K], Value, Kind);
            return true;
        };
        if (Made.FirstBad < 0 && !(Field(0, XV, XK) && Field(1, YV, YK))) {
            Made.FirstBad = std::int64_t(Made.Lines);
            XV = YV = 0;
            XK = YK = CellKind::Empty;
        } else if (Made.FirstBad >= 0) {
            XV = YV = 0;
            XK = YK = CellKind::Empty;
        }
        const std::size_t Row = At + Made.Lines;
        Block.X[Row] = XV;
        Block.Y[Row] = YV;
        Block.XKinds[Row] = XK;
        Block.YKinds[Row] = YK;
        ++Made.Lines;
        P = LineEnd + 1;
    }
    Made.BytesUsed = std::size_t(P - Piece.data());
    Out = Made;
}

// Count rows of Block from row At on made empty: those after a bad row.
void EmptyRows(PointBlock& Block, std::size_t At, std::size_t Count) {
    std::fill_n(Block.X.begin() + std::ptrdiff_t(At), Count, Extended(0));
    std::fill_n(Block.Y.begin() + std::ptrdiff_t(At), Count, Extended(0));
    std::fill_n(Block.XKinds.begin() + std::ptrdiff_t(At), Count, CellKind::Empty);
    std::fill_n(Block.YKinds.begin() + std::ptrdiff_t(At), Count, CellKind::Empty);
}

// One point line read token by token, as the file's rules have it: the X
// and the Y are the next two tokens, wherever they stand, and the rest of
// the line is passed over. False when the file ends before the Y or inside
// one of the two: a field it holds whole is kept, the rest stays empty.
bool ReadRowByTokens(StreamTokens& In, PointBlock& Block) {
    Extended XV = 0, YV = 0;
    CellKind XK = CellKind::Empty, YK = CellKind::Empty;
    const std::string_view XToken = In.NextToken();
    const bool XThere = !XToken.empty();
    const bool XRead = XThere && Block.FirstBad < 0 && PointField(XToken, XV, XK);
    if (!XThere || In.AtEnd()) {
        if (Block.Rows == 0) Block.NothingHeld = true;
        Block.Put(0, CellKind::Empty, 0, CellKind::Empty);
        return false;
    }
    if (!XRead && Block.FirstBad < 0) Block.FirstBad = std::int64_t(Block.Rows);
    const bool OnItsLine = In.SeekFurtherValue();
    const std::string_view YToken = In.NextToken();
    const bool YThere = !YToken.empty();
    const bool Read = XRead && YThere && PointField(YToken, YV, YK);
    if (!YThere || In.AtEnd()) {
        if (XRead)
            Block.Put(XV, XK, 0, CellKind::Empty);
        else
            Block.Put(0, CellKind::Empty, 0, CellKind::Empty);
        return false;
    }
    if (!OnItsLine) Block.FieldsOnTwoLines = true;
    if (!Read && Block.FirstBad < 0) Block.FirstBad = std::int64_t(Block.Rows);
    In.SkipLine();
    if (Read)
        Block.Put(XV, XK, YV, YK);
    else
        Block.Put(0, CellKind::Empty, 0, CellKind::Empty);
    return true;
}

// The rows from Block.Rows on, which the file ended before, left empty.
void EmptyTheRest(PointBlock& Block) {
    const std::size_t Rest = Block.X.size() - Block.Rows;
    const auto From = std::ptrdiff_t(Block.Rows);
    std::fill_n(Block.X.begin() + From, Rest, Extended(0));
    std::fill_n(Block.Y.begin() + From, Rest, Extended(0));
    std::fill_n(Block.XKinds.begin() + From, Rest, CellKind::Empty);
    std::fill_n(Block.YKinds.begin() + From, Rest, CellKind::Empty);
    Block.Rows = Block.X.size();
}

// Reads Rows point lines. Plain lines are read a few megabytes at a time,
// the pieces of each spread over the processor's cores and joined in order;
// anything else token by token. A file that ends before the last of them
// leaves the rows it lacks empty, and the reader notes that it ended early.
void ReadPointLines(GraphTextReader& Reader, int RowCount, PointBlock& Block) {
    StreamTokens& In = Reader.Tokens();
    const std::size_t Want = std::size_t(RowCount);
    // Made without values: every row is written once it is read.
    Block.X.resize(Want);
    Block.Y.resize(Want);
    Block.XKinds.resize(Want);
    Block.YKinds.resize(Want);
    Block.Rows = 0;
    // A turn reads a few megabytes in more pieces than there are threads:
    // each thread takes the next piece left, so that a thread the system
    // holds back does not hold back the turn.
    constexpr std::size_t ChunkBytes = std::size_t(1) << 23;
    constexpr std::size_t PieceBytes = std::size_t(1) << 16;
    const unsigned Cores = WorkThreads();
    // On one thread a turn is one piece.
    const unsigned MostPieces = Cores > 1 ? 4 * Cores : 1;
    std::vector<PieceRows> Rows(MostPieces);
    // Where lines that are not plain come often, the pieces read past them
    // are read again: the window shrinks to what the last turn used.
    std::size_t Budget = ChunkBytes;
    while (Block.Rows < Want) {
        Reader.Report();
        std::string_view Window = In.Window(ChunkBytes).substr(0, Budget);
        const std::size_t Left = Want - Block.Rows;
        // No more than the rows left need, judged by the first line, with
        // some to spare: a shorter guess costs one more turn.
        if (const void* First = std::memchr(Window.data(), '\n', Window.size())) {
            const std::size_t Line =
                std::size_t(static_cast<const char*>(First) - Window.data()) + 1;
            const std::size_t Guess = Left + Left / 16 + 16;
            if (Guess < Window.size() / Line) Window = Window.substr(0, Guess * Line);
        }
        const char* Last = static_cast<const char*>(
            Window.empty() ? nullptr : ::memrchr(Window.data(), '\n', Window.size()));
        const std::size_t Whole = Last == nullptr ? 0 : std::size_t(Last - Window.data()) + 1;
        if (Whole > 0) {
            // Pieces cut after a line end each.
            const unsigned Count =
                unsigned(std::clamp<std::size_t>(Whole / PieceBytes, 1, MostPieces));
            std::vector<std::string_view> Pieces;
            std::size_t From = 0;
            for (unsigned K = 1; K <= Count && From < Whole; ++K) {
                std::size_t To = K == Count ? Whole : Whole * K / Count;
                if (To < Whole) {
                    const char* Nl =
                        static_cast<const char*>(std::memchr(Window.data() + To, '\n', Whole - To));
                    To = std::size_t(Nl - Window.data()) + 1;
                }
                if (To <= From) continue;
                Pieces.push_back(Window.substr(From, To - From));
                From = To;
            }
            // Each piece's rows go straight to their place, after the lines of
            // the pieces before it. A piece after a line that is not plain
            // writes rows that are written again once the reading gets there.
            if (Pieces.size() == 1) {
                ReadPiece(Pieces[0], Left, Block, Block.Rows, Rows[0]);
            } else {
                const std::size_t PieceCount = Pieces.size();
                std::vector<std::size_t> Starts(PieceCount + 1, 0);
                // A failure on a thread (no memory) is raised here.
                std::vector<std::exception_ptr> Failures(PieceCount);
                const auto OnPieces = [&](const auto& Task) {
                    std::atomic<std::size_t> Next{0};
                    Reader.Crew().Run(unsigned(PieceCount), [&](unsigned) {
                        for (std::size_t K = Next++; K < PieceCount; K = Next++) {
                            try {
                                Task(K);
                            } catch (...) {
                                Failures[K] = std::current_exception();
                            }
                        }
                    });
                    for (const std::exception_ptr& Failure : Failures)
                        if (Failure) std::rethrow_exception(Failure);
                };
                OnPieces([&](std::size_t K) { Starts[K + 1] = CountLineEnds(Pieces[K]); });
                Starts[0] = Block.Rows;
                for (std::size_t K = 0; K < PieceCount; ++K)
                    Starts[K + 1] += Starts[K];
                OnPieces([&](std::size_t K) {
                    const std::size_t Room = Starts[K] < Want ? Want - Starts[K] : 0;
                    ReadPiece(Pieces[K], Room, Block, Starts[K], Rows[K]);
                });
            }
            // Joined in order up to the rows wanted or the first line that is
            // not plain; the rows after a bad one are made empty.
            std::size_t Used = 0;
            std::size_t At = Block.Rows;
            for (std::size_t K = 0; K < Pieces.size(); ++K) {
                const PieceRows& Piece = Rows[K];
                if (Block.FirstBad >= 0)
                    EmptyRows(Block, At, Piece.Lines);
                else if (Piece.FirstBad >= 0)
                    Block.FirstBad = std::int64_t(At) + Piece.FirstBad;
                At += Piece.Lines;
                Used += Piece.BytesUsed;
                if (Piece.StoppedEarly) break;
            }
            Block.Rows = At;
            In.Advance(Used);
            const bool Stopped = Used < Whole && Block.Rows < Want;
            Budget =
                Stopped ? std::max<std::size_t>(Used * 2, 4096) : std::min(ChunkBytes, Budget * 2);
            if (Used > 0) continue;
        }
        // A line that is not plain, or the last line of the file.
        if (!ReadRowByTokens(In, Block)) {
            EmptyTheRest(Block);
            Reader.NoteEndedEarly();
        }
    }
}

bool ReadSeriesBody(GraphTextReader& In, Series& S) {
    if (!In.Boolean(S.Look.LeftAxis) || !In.Boolean(S.Look.ShowPoints)) return false;
    std::int32_t Style = 0;
    if (!In.Integer(Style)) return false;
    // An unknown drawing type would draw nothing; such a series is drawn as a new one is.
    S.Look.Style = Style >= StyleLine && Style <= StyleBarFit ? Style : StyleLine;
    S.Look.Title = In.Text();
    if (!In.Boolean(S.FitPresent)) return false;
    std::int32_t FitType = 0;
    if (!In.Integer(FitType) || FindFitEquation(FitType) == nullptr) return false;
    S.FitObj.FitType = FitType;
    // A fit without an equation is none: a file that ends inside the block
    // reads its flag as 0, which is true, and its fit type as 0.
    if (FitType == FitNone) S.FitPresent = false;
    for (Extended& C : S.FitObj.Coef)
        if (!In.Real(C)) return false;
    std::int32_t ColorValue = 0;
    if (!In.Integer(ColorValue)) return false;
    S.Look.PrintColorCode = ColorValue >= 2 ? ColorValue - 2 : PrintDefault;
    S.FitObj.FitOk = true;
    return In.Boolean(S.FitObj.InDomain);
}

// What became of one series block: read (in full, or as far as the file
// goes), refused as incompatible, or not there because the file ended
// before the first field of its point lines.
enum class SeriesRead { Read, Refused, NotThere };

SeriesRead ReadSeries(GraphTextReader& In, TDocument& Doc, std::vector<Series*>& Created) {
    std::int32_t Rows = 0, Number = 0;
    if (!In.Integer(Rows)) return SeriesRead::Refused;
    if (In.EndedEarly()) return SeriesRead::NotThere;
    if (Rows < 1 || Rows > MaxGraphFileRows) return SeriesRead::Refused;
    if (!In.Integer(Number)) return SeriesRead::Refused;
    if (In.EndedEarly()) return SeriesRead::NotThere;
    if (Number < 1 || Number > MaxSeries || Doc.SeriesSlotUsed[std::size_t(Number)])
        return SeriesRead::Refused;
    const bool Holdable = In.CanHoldPointLines(Rows);
    PointBlock Block;
    ReadPointLines(In, Rows, Block);
    if (Block.NothingHeld) return SeriesRead::NotThere;
    // A file that ends inside the point lines was cut short there, but for
    // one whose rows took values from lines of one value each: those are the
    // lines after the point lines, and the row count is more than the file
    // holds. Such a series is not made, nor one of a count the file cannot
    // hold with a line that is no point line.
    if (In.EndedEarly() && Block.FieldsOnTwoLines) return SeriesRead::Refused;
    if (!Holdable && Block.FirstBad >= 0) return SeriesRead::Refused;

    Series* S = &Doc.NewSeriesNumbered(0, Number);
    // Listed first, so that a read given up from here on closes it as well.
    Created.push_back(S);
    S->AdoptColumns(Rows, std::move(Block.X), std::move(Block.XKinds), std::move(Block.Y),
                    std::move(Block.YKinds));
    // After a failure the window stays open and shows what was read into it.
    if (Block.FirstBad >= 0) return SeriesRead::Refused;
    return ReadSeriesBody(In, *S) ? SeriesRead::Read : SeriesRead::Refused;
}

std::int32_t Clamped(std::int32_t Value, std::int32_t Low, std::int32_t High) {
    return std::clamp(Value, Low, High);
}

bool ReadSettings(GraphTextReader& In, TDocument& Doc) {
    TGraphSettings& G = Doc.GraphSettings;
    for (Extended* V : {&G.MaxX, &G.MinX, &G.MaxYL, &G.MinYL, &G.MaxYR, &G.MinYR})
        if (!In.Real(*V)) return false;
    if (!In.Boolean(G.MultiScaleX) || !In.Boolean(G.MultiScaleYL) || !In.Boolean(G.MultiScaleYR))
        return false;
    if (!In.Real(Doc.ConstantK)) return false;
    std::int32_t LogCode = 0;
    if (!In.Integer(LogCode)) return false;
    G.LogX = LogCode == LogXExp || LogCode == LogXDecimal;
    G.LogFormatExp = LogCode == LogXExp || LogCode == LinearExp;
    if (!In.Boolean(G.LogY)) return false;

    std::int32_t V = 0;
    if (!In.Integer(V)) return false;
    Doc.MaxDataIndex = V >= 1 && V <= MaxDataIndexLimit ? V : 10;
    if (!In.Integer(V)) return false;
    Doc.BarWidth = V >= 1 && V <= BarWidthLimit ? V : 1;

    struct Ranged {
        std::int32_t* Field;
        std::int32_t Low, High;
    };
    const Ranged Counts[] = {
        {&G.XMajor, MajorMin, MajorMax},  {&G.XMinor, MinorMin, MinorMax},
        {&G.YMajor, MajorMin, MajorMax},  {&G.YMinor, MinorMin, MinorMax},
        {&G.XTicks, TicksMin, TicksMax},  {&G.YLTicks, TicksMin, TicksMax},
        {&G.YRTicks, TicksMin, TicksMax}, {&G.XDec, DecMin, DecMax},
        {&G.YLDec, DecMin, DecMax},       {&G.YRDec, DecMin, DecMax},
    };
    for (const Ranged& C : Counts) {
        if (!In.Integer(V)) return false;
        *C.Field = Clamped(V, C.Low, C.High);
    }
    for (std::string* T :
         {&G.TitTop1, &G.TitTop2, &G.TitTop3, &G.TitX1, &G.TitX2, &G.TitX3, &G.TitYL})
        *T = In.Text();
    // The last line of the file, which an editor may have left without its line end.
    G.TitYR = In.Text(ValueAt::LastOfFile);
    return true;
}

std::string TrimmedLine(std::string Line) {
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' '))
        Line.pop_back();
    return Line;
}

// The equations block of PutEquations after its marker line, which
// follows the options block: taken whole or not at all, as that block is. A formula
// that does not read, or reads with other parameters than the block lists,
// damages it.
void ReadEquations(GraphTextReader& In, const std::vector<Series*>& Created) {
    struct Entry {
        std::int32_t Number = 0, Style = StyleLine;
        bool Present = false;
        std::shared_ptr<const EquationFitModel> Model;
        FitResult Result;
    };
    std::int32_t Count = 0;
    if (!In.Integer(Count) || Count < 1 || Count > MaxSeries) return;
    std::vector<Entry> Read(static_cast<std::size_t>(Count));
    const auto Size = [&In](std::int32_t& Value, std::int32_t Most) {
        return In.Integer(Value) && Value >= 0 && Value <= Most;
    };
    for (Entry& E : Read) {
        std::int32_t P = 0;
        if (!In.Integer(E.Number) || !In.Boolean(E.Present) || !In.Integer(E.Style)) return;
        const std::string Text = In.Text();
        FormulaParse Parse = ParseFormula(Text);
        if (!Parse.Ok() || !Size(P, std::int32_t(Parse.Parsed.ParameterCount())) ||
            std::size_t(P) != Parse.Parsed.ParameterCount())
            return;
        std::vector<EquationParameter> Starts(static_cast<std::size_t>(P));
        for (EquationParameter& Start : Starts)
            if (!In.Real(Start.Start) || !In.Boolean(Start.Fixed)) return;
        FitResult& R = E.Result;
        std::int32_t K = 0, Errors = 0;
        if (!Size(K, P) || (K != 0 && K != P)) return;
        R.Parameters.resize(static_cast<std::size_t>(K));
        for (Extended& V : R.Parameters)
            if (!In.Real(V)) return;
        if (!Size(Errors, K) || (Errors != 0 && Errors != K)) return;
        // The correlations are as many as the parameters squared: a count
        // the rest of the file cannot hold takes no memory for them.
        const std::uint64_t Held = std::uint64_t(Errors);
        if (!In.CanHoldValues(Held + Held * Held)) return;
        R.StandardErrors.resize(static_cast<std::size_t>(Errors));
        R.Correlations.resize(static_cast<std::size_t>(Errors) * static_cast<std::size_t>(Errors));
        for (std::vector<Extended>* Values : {&R.StandardErrors, &R.Correlations})
            for (Extended& V : *Values)
                if (!In.Real(V)) return;
        if (!In.Real(R.ResidualSumOfSquares) || !In.Real(R.R2) || !In.Boolean(R.R2Defined) ||
            !In.Integer(R.Count) || !In.Integer(R.DegreesOfFreedom) || !In.Integer(R.Iterations))
            return;
        R.Outcome = K > 0 ? FitOutcome::Fitted : FitOutcome::Refused;
        E.Model = std::make_shared<const EquationFitModel>(std::move(Parse.Parsed), Text,
                                                           std::move(Starts));
    }
    const std::string End = TrimmedLine(In.Text(ValueAt::LastOfFile));
    if (In.EndedEarly() || End != EquationsEnd) return;
    for (Entry& E : Read)
        for (Series* S : Created)
            if (S->SeriesNumber == E.Number) {
                S->FitObj.FitType = FitUserEquation;
                S->FitObj.SetModel(E.Model);
                if (!E.Result.Parameters.empty())
                    S->FitObj.RestoreResult(std::make_shared<const FitResult>(E.Result));
                S->FitPresent = E.Present;
                S->Look.Style =
                    E.Style >= StyleLine && E.Style <= StyleBarFit ? E.Style : S->Look.Style;
            }
}

// The errors block of PutErrors after its marker line: taken whole or not at
// all. An entry for a series the file does not hold, or of another row
// count, is passed over.
void ReadErrors(GraphTextReader& In, const std::vector<Series*>& Created) {
    struct Entry {
        std::int32_t Number = 0;
        ErrorShapes Shapes;
        bool Bars = true, Weighted = false;
        std::int32_t Rows = 0;
        std::vector<ValueColumn> Values;
        std::vector<KindColumn> Kinds;
    };
    std::int32_t Count = 0;
    if (!In.Integer(Count) || Count < 1 || Count > MaxSeries) return;
    std::vector<Entry> Read(static_cast<std::size_t>(Count));
    for (Entry& E : Read) {
        std::int32_t Y = 0, X = 0;
        if (!In.Integer(E.Number) || !In.Integer(Y) || !In.Integer(X) || Y < 0 || Y > 2 || X < 0 ||
            X > 2 || !In.Boolean(E.Bars) || !In.Boolean(E.Weighted) || !In.Integer(E.Rows) ||
            E.Rows < 0 || E.Rows > MaxGraphFileRows)
            return;
        E.Shapes = {ErrorShape(Y), ErrorShape(X)};
        const std::size_t Columns = ColumnLayout(E.Shapes).size() - 3;
        const std::size_t Rows = std::size_t(E.Rows);
        // An empty cell is an empty line of two bytes.
        if (!In.CanHoldValues(std::uint64_t(Columns) * Rows)) return;
        E.Values.resize(Columns);
        E.Kinds.resize(Columns);
        for (std::size_t C = 0; C < Columns; ++C) {
            E.Values[C].resize(Rows);
            E.Kinds[C].resize(Rows);
            for (std::size_t R = 0; R < Rows; ++R) {
                const std::string Line = TrimmedLine(In.Text());
                Extended Value = 0;
                if (Line.empty()) {
                    E.Values[C][R] = 0;
                    E.Kinds[C][R] = CellKind::Empty;
                    continue;
                }
                if (!RealToken(Line, Value) || !(Value >= 0)) return;
                E.Values[C][R] = Value;
                E.Kinds[C][R] = CellKind::Number;
            }
            In.Report();
        }
    }
    const std::string End = TrimmedLine(In.Text(ValueAt::LastOfFile));
    if (In.EndedEarly() || End != ErrorsEnd) return;
    for (Entry& E : Read)
        for (Series* S : Created) {
            if (S->SeriesNumber != E.Number || S->MaxIndex != E.Rows) continue;
            S->SetErrorShapes(E.Shapes);
            for (std::size_t C = 0; C < E.Values.size(); ++C)
                S->AdoptColumn(Series::ColYFit + 1 + int(C), std::move(E.Values[C]),
                               std::move(E.Kinds[C]));
            S->Look.ShowErrorBars = E.Bars;
            S->FitObj.Weighted = E.Weighted && S->Errors().Y != ErrorShape::None;
        }
}

// The block of PutOptions, if the file has one; a block that is damaged is
// passed over whole, as anything else after the last title line is.
// A block the file ends inside is passed over as well, and the file has
// ended early.
void ReadOptions(GraphTextReader& In, TDocument& Doc, const std::vector<Series*>& Created) {
    if (In.Tokens().AtEnd()) return;
    const std::string Marker = TrimmedLine(In.Text(ValueAt::LastOfFile));
    if (Marker != OptionsMarker) return;
    struct Marks {
        std::int32_t Number = 0;
        bool Accurate = false, Bands = false;
    };
    bool Equations = false;
    std::int32_t Count = 0;
    // The count is the block's last value when it is 0, the last mark's
    // bands flag otherwise.
    if (!In.Boolean(Equations) || !In.Integer(Count, ValueAt::LastOfFile) || Count < 0 ||
        Count > MaxSeries)
        return;
    std::vector<Marks> Read(static_cast<std::size_t>(Count));
    for (Marks& M : Read) {
        const ValueAt BandsAt = &M == &Read.back() ? ValueAt::LastOfFile : ValueAt::Inside;
        if (!In.Integer(M.Number) || !In.Boolean(M.Accurate) || !In.Boolean(M.Bands, BandsAt))
            return;
    }
    if (In.EndedEarly()) return;
    Doc.GraphSettings.ShowEquations = Equations;
    for (const Marks& M : Read)
        for (Series* S : Created)
            if (S->SeriesNumber == M.Number) {
                S->FitObj.Accurate = M.Accurate;
                S->Look.ShowBands = M.Bands;
            }
    // The equations block follows the entries; the paper colours' tag
    // comes after it, past any line this reader does not know.
    if (In.Tokens().AtEnd()) return;
    std::string Next = In.Text(ValueAt::LastOfFile);
    if (TrimmedLine(Next) == EquationsMarker) {
        ReadEquations(In, Created);
        if (In.Tokens().AtEnd()) return;
        Next = In.Text(ValueAt::LastOfFile);
    }
    // Then the tagged lines, in any order, past any line this reader does
    // not know.
    for (;;) {
        const std::string Tag = TrimmedLine(Next);
        if (Tag == PaperMarker) {
            if (In.Tokens().AtEnd()) return;
            Doc.GraphSettings.PaperColours = TrimmedLine(In.Text(ValueAt::LastOfFile)) == "0";
        } else if (Tag == ErrorsMarker) {
            ReadErrors(In, Created);
        }
        if (In.Tokens().AtEnd()) return;
        Next = In.Text(ValueAt::LastOfFile);
    }
}

bool ReadAll(GraphTextReader& In, TDocument& Doc, std::vector<Series*>& Created) {
    // Numbers past the end read as 0, so an empty file would open as a chart
    // of no series with every setting 0: it is no graph file at all.
    if (!In.HoldsAToken()) return false;
    std::int32_t Count = 0;
    if (!In.Integer(Count) || In.EndedEarly() || Count < 0 || Count > MaxSeries) return false;
    // A file that ends before the first value of its first point line holds
    // no chart at all; one that ends later holds the series before the end.
    for (int I = 0; I < Count; ++I) {
        const SeriesRead Read = ReadSeries(In, Doc, Created);
        if (Read == SeriesRead::Refused || (Read == SeriesRead::NotThere && I == 0)) return false;
        if (Read == SeriesRead::NotThere) break;
    }
    if (!ReadSettings(In, Doc)) return false;
    // A chart is drawn in screen colours unless its file says otherwise.
    Doc.GraphSettings.PaperColours = false;
    ReadOptions(In, Doc, Created);
    return true;
}

std::string IncompatibleMessage(const TDocument& Doc) {
    return "The file " + Doc.GraphFileName + " has an incompatible format.";
}

std::string EndsEarlyMessage(const TDocument& Doc) {
    return "The file " + Doc.GraphFileName + " ends early: some values are missing.";
}

} // namespace

std::string GraphCaption(const TDocument& Doc) {
    if (Doc.GraphFileName == NoNameGraph) return "Graph";
    return "Graph   -   " + CaptionFileName(Doc.GraphFileName);
}

namespace {

// About the bytes of the document's graph file: a point line is at most 49.
std::size_t GraphFileEstimate(const TDocument& Doc) {
    std::size_t Rows = 0;
    for (const Series* S : Doc.SeriesList())
        Rows += std::size_t(std::max(S->MaxIndex, 0));
    return Rows * 49 + Doc.SeriesList().size() * 400 + 1024;
}

void PutGraph(GraphOut& Into, const TDocument& Doc, TProgressTicker& Ticker) {
    PutInteger(Into.Text, static_cast<long long>(Doc.SeriesList().size()));
    for (Series* S : Doc.SeriesList())
        PutSeries(Into, *S, Ticker);
    PutSettings(Into.Text, Doc);
    PutOptions(Into.Text, Doc);
    PutErrors(Into, Doc, Ticker);
    Into.Flush();
}

} // namespace

std::string GraphFileText(const TDocument& Doc, TProgress* Progress) {
    std::string Out;
    const std::size_t Estimate = GraphFileEstimate(Doc);
    Out.reserve(Estimate);
    TProgressTicker Ticker(Progress, Estimate, ProgressBytesStep);
    GraphOut Into(Out);
    PutGraph(Into, Doc, Ticker);
    return Out;
}

GraphWriteResult WriteGraphFile(TDocument& Doc, const std::string& FileName, TProgress* Progress) {
    GraphWriteResult Result;
    // The file is made as it is written; the save reports the bytes written.
    const auto Produce = [&Doc](const SavePieceWriter& Save) {
        std::string Buffer;
        Buffer.reserve(GraphOut::PieceBytes + 4096);
        GraphOut Into(Buffer, Save);
        TProgressTicker Silent(nullptr, 0, 0);
        PutGraph(Into, Doc, Silent);
    };
    Result.Ok =
        SaveFileAtomically(FileName, Produce, Result.Error, Progress, GraphFileEstimate(Doc));
    if (Result.Ok) {
        Doc.GraphFileName = FileName;
        // The file holds every series as it is now.
        Doc.SavedRevision = Doc.Revision;
        Doc.ChartSavedRevision = Doc.ChartRevision;
        for (Series* S : Doc.SeriesList())
            S->SavedRevision = S->Revision;
    }
    return Result;
}

namespace {

// What a read changes in the document besides its series, kept to be put
// back when the read is stopped.
struct DocumentState {
    TGraphSettings Settings;
    Extended ConstantK;
    std::int32_t MaxDataIndex, BarWidth;
    std::string GraphFileName;

    explicit DocumentState(const TDocument& Doc)
        : Settings(Doc.GraphSettings), ConstantK(Doc.ConstantK), MaxDataIndex(Doc.MaxDataIndex),
          BarWidth(Doc.BarWidth), GraphFileName(Doc.GraphFileName) {}

    // Closes the series from First on and puts the settings back.
    void Restore(TDocument& Doc, std::vector<Series*>& Created, std::size_t First = 0) const {
        while (Created.size() > First) {
            Doc.CloseSeries(*Created.back());
            Created.pop_back();
        }
        Doc.GraphSettings = Settings;
        Doc.ConstantK = ConstantK;
        Doc.MaxDataIndex = MaxDataIndex;
        Doc.BarWidth = BarWidth;
        Doc.GraphFileName = GraphFileName;
    }
};

GraphReadResult ReadGraphStream(TDocument& Doc, StreamTokens& Tokens, const GraphSeriesView& Show,
                                TProgress* Progress, const DocumentState& Before) {
    GraphReadResult Result;
    GraphTextReader In(Tokens, Progress);
    bool Read = false;
    try {
        Read = ReadAll(In, Doc, Result.Created);
        if (Progress != nullptr) In.Report(true);
    } catch (const ReadStopped&) {
        Before.Restore(Doc, Result.Created);
        throw TCancelled{};
    } catch (...) {
        // No memory for the points, say: nothing of the file is kept.
        Before.Restore(Doc, Result.Created);
        throw;
    }
    if (Tokens.Failed() || Tokens.TooLong()) {
        // The file could not be read to its end: as if it had not been opened.
        const std::string Name = Doc.GraphFileName;
        Before.Restore(Doc, Result.Created);
        Doc.GraphFileName = Name;
        Result.Message = IncompatibleMessage(Doc);
        return Result;
    }
    // The views come once the file is read, in file order, so that a read
    // that is stopped has shown nothing. A view that refuses its series ends
    // the read there, as if the file had ended before the settings.
    if (Show) {
        for (std::size_t I = 0; I < Result.Created.size(); ++I) {
            if (Show(*Result.Created[I])) continue;
            const std::string Name = Doc.GraphFileName;
            Before.Restore(Doc, Result.Created, I);
            Doc.GraphFileName = Name;
            Read = false;
            break;
        }
    }
    if (!Read) {
        Result.Message = IncompatibleMessage(Doc);
        return Result;
    }
    // Fits are recomputed from the loaded points, in SeriesList order.
    std::vector<Series*> InListOrder = Result.Created;
    std::stable_sort(InListOrder.begin(), InListOrder.end(), [](const Series* A, const Series* B) {
        return A->SeriesNumber < B->SeriesNumber;
    });
    for (Series* S : InListOrder)
        if (S->FitPresent) S->FitObj.RunFit();
    Result.Ok = true;
    if (In.EndedEarly()) Result.Notice = EndsEarlyMessage(Doc);
    return Result;
}

// Closes the descriptor on every path out.
struct DescriptorCloser {
    int Fd;
    ~DescriptorCloser() { ::close(Fd); }
};

} // namespace

GraphReadResult ReadGraphText(TDocument& Doc, std::string_view Text, const GraphSeriesView& Show,
                              TProgress* Progress) {
    const DocumentState Before(Doc);
    StreamTokens Tokens(Text);
    return ReadGraphStream(Doc, Tokens, Show, Progress, Before);
}

GraphReadResult ReadGraphFile(TDocument& Doc, const std::string& FileName,
                              const GraphSeriesView& Show, TProgress* Progress,
                              const std::optional<CheckedGraphFile>& Checked) {
    const DocumentState Before(Doc);
    Doc.GraphFileName = FileName;
    GraphReadResult Refused;
    // The caller's check holds while the file is the one it looked at.
    const bool StillChecked = Checked && IdentityOfFile(FileName) == Checked->Identity;
    std::uint64_t Need = StillChecked ? Checked->Need : 0;
    if (!StillChecked) {
        Refused.Message = GraphFileOpenProblem(FileName, nullptr, Doc.OpenMemoryLimits(), &Need);
        if (!Refused.Message.empty()) return Refused;
    }
    // Past the largest graph file there is no chart: a device or a file of
    // gigabytes is incompatible rather than read until memory runs out.
    FileKind Kind = FileKind::Missing;
    std::string Error;
    const int Fd = OpenInputFile(FileName, InputKinds::RegularOnly, Kind, Error);
    struct stat Info {};
    if (Fd < 0 || ::fstat(Fd, &Info) != 0 || std::uint64_t(Info.st_size) > MaxGraphFileBytes()) {
        if (Fd >= 0) ::close(Fd);
        Refused.Message = IncompatibleMessage(Doc);
        return Refused;
    }
    const DescriptorCloser Closer{Fd};
    StreamTokens Tokens(Fd, std::uint64_t(Info.st_size), MaxGraphFileBytes());
    const auto Read = [&] { return ReadGraphStream(Doc, Tokens, Show, Progress, Before); };
    if (Need > 0) return ReadingWithNeed(FileName, Need, Read);
    // A file whose lines were not counted is counted only should memory run
    // out, for the message to tell what it needs.
    try {
        return Read();
    } catch (const TMemoryShortage&) {
        throw;
    } catch (const std::bad_alloc&) {
        std::uint64_t Counted = 0;
        try {
            GraphFileOpenProblem(FileName, nullptr, MemoryLimits{0, 0}, &Counted);
        } catch (...) {
            Counted = 0;
        }
        throw TMemoryShortage(FileName, Counted);
    }
}

} // namespace tessel

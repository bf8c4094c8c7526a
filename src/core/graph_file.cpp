#include "graph_file.h"

#include "data_file.h"
#include "document.h"
#include "file_checks.h"
#include "file_names.h"
#include "fit_equations.h"
#include "graph_settings.h"
#include "number_parser.h"
#include "number_text.h"
#include "safe_file.h"
#include "series.h"
#include "series_numbers.h"
#include "token_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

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

// One line per grid row: the X and Y fields, straight from the cells.
void PutPointLines(std::string& Out, const Series& S) {
    const std::vector<CellKind>&KX = S.ColumnKinds(Series::ColX), &KY = S.ColumnKinds(Series::ColY);
    const std::vector<Extended>&X = S.ColumnValues(Series::ColX), &Y = S.ColumnValues(Series::ColY);
    for (std::size_t R = 0; R < std::size_t(std::max(S.MaxIndex, 0)); ++R) {
        if (KX[R] != CellKind::Empty)
            Out += FormatRealField(X[R]);
        else
            Out += EmptyRealField;
        Out += ' ';
        if (KY[R] != CellKind::Empty)
            Out += FormatRealField(Y[R]);
        else
            Out += EmptyRealField;
        Out += LineEnd;
    }
}

void PutSeries(std::string& Out, Series& S) {
    PutInteger(Out, S.MaxIndex);
    PutInteger(Out, S.SeriesNumber);
    PutPointLines(Out, S);
    PutBoolean(Out, S.LeftAxis);
    PutBoolean(Out, S.ShowPoints);
    PutInteger(Out, S.Style);
    PutText(Out, S.Title);
    PutBoolean(Out, S.FitPresent);
    PutInteger(Out, S.FitObj.FitType);
    for (const Extended C : S.FitObj.Coef)
        PutReal(Out, C);
    PutInteger(Out, static_cast<long long>(S.PrintColorCode) + 2);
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

bool EqualsIgnoringCase(std::string_view A, std::string_view B) {
    return UpperAscii(std::string(A)) == UpperAscii(std::string(B));
}

// The values of a graph file, one per line. Every read returns false when the
// token is not what the line must hold; past the end of the file numbers
// read as 0 and texts as empty.
class GraphTextReader {
public:
    explicit GraphTextReader(std::string_view Text) : Tokens_(Text) {}

    bool Integer(std::int32_t& Value) {
        std::string_view Token = Tokens_.NextToken();
        Tokens_.SkipLine();
        if (Token.empty()) {
            Value = 0;
            return true;
        }
        if (Token.front() == '+') Token.remove_prefix(1);
        std::int32_t Parsed = 0;
        const auto [End, Error] =
            std::from_chars(Token.data(), Token.data() + Token.size(), Parsed);
        if (Token.empty() || Error != std::errc() || End != Token.data() + Token.size())
            return false;
        Value = Parsed;
        return true;
    }

    bool Boolean(bool& Value) {
        std::int32_t Code = 0;
        if (!Integer(Code)) return false;
        Value = Code == 0;
        return true;
    }

    bool Real(Extended& Value) {
        const std::string_view Token = Tokens_.NextToken();
        Tokens_.SkipLine();
        return RealToken(Token, Value);
    }

    std::string Text() { return std::string(Tokens_.ReadLine()); }

    // X and Y of one point line; anything after them on the line is passed over.
    bool PointLine(Tdata& P) {
        const std::string_view XToken = Tokens_.NextToken();
        const std::string_view YToken = Tokens_.NextToken();
        Tokens_.SkipLine();
        return PointField(XToken, P.X, P.XValid) && PointField(YToken, P.Y, P.YValid);
    }

    // False when nothing but separators is left before the end of the file.
    bool HoldsAToken() const {
        TokenReader Ahead = Tokens_;
        return !Ahead.NextToken().empty();
    }

    // True when the rest of the file holds Rows point lines, each with both of
    // its fields; checked before a series of that many rows is allocated.
    bool HoldsPointLines(int Rows) const {
        TokenReader Ahead = Tokens_;
        for (int R = 0; R < Rows; ++R) {
            if (Ahead.NextToken().empty() || Ahead.NextToken().empty()) return false;
            Ahead.SkipLine();
        }
        return true;
    }

private:
    // A real, or one of the texts the writer gives a value that is not finite
    // (a fit's coefficients can overflow): a file the program wrote must read back.
    static bool RealToken(std::string_view Token, Extended& Value) {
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

    static bool PointField(std::string_view Token, Extended& Value, bool& Valid) {
        Extended V = 0;
        if (!RealToken(Token, V)) return false;
        // A cell can hold only finite numbers; the marker and beyond are empty.
        Valid = std::isfinite(V) && !(V > EmptyThreshold);
        Value = Valid ? V : 0;
        return true;
    }

    TokenReader Tokens_;
};

bool ReadSeriesBody(GraphTextReader& In, Series& S, int Rows) {
    for (int R = 0; R < Rows; ++R) {
        Tdata Point;
        if (!In.PointLine(Point)) return false;
        if (std::size_t(R) < S.Points.size()) S.Points[std::size_t(R)] = Point;
    }
    if (!In.Boolean(S.LeftAxis) || !In.Boolean(S.ShowPoints)) return false;
    std::int32_t Style = 0;
    if (!In.Integer(Style)) return false;
    // An unknown drawing type would draw nothing; such a series is drawn as a new one is.
    S.Style = Style >= StyleLine && Style <= StyleBarFit ? Style : StyleLine;
    S.Title = In.Text();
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
    S.PrintColorCode = ColorValue >= 2 ? ColorValue - 2 : PrintDefault;
    S.FitObj.FitOk = true;
    return In.Boolean(S.FitObj.InDomain);
}

bool ReadSeries(GraphTextReader& In, TDocument& Doc, const GraphSeriesView& Show,
                std::vector<Series*>& Created) {
    std::int32_t Rows = 0, Number = 0;
    if (!In.Integer(Rows) || Rows < 1 || Rows > MaxGraphFileRows) return false;
    if (!In.Integer(Number) || Number < 1 || Number > MaxSeries ||
        Doc.SeriesSlotUsed[std::size_t(Number)])
        return false;
    if (!In.HoldsPointLines(Rows)) return false;

    Series* S = &Doc.NewSeriesNumbered(Rows, Number);
    if (Show && !Show(*S)) {
        Doc.CloseSeries(*S);
        return false;
    }
    Created.push_back(S);
    const bool Ok = ReadSeriesBody(In, *S, Rows);
    // Also after a failure: the window stays open and shows what was read into it.
    S->DataToGrid();
    return Ok;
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
         {&G.TitTop1, &G.TitTop2, &G.TitTop3, &G.TitX1, &G.TitX2, &G.TitX3, &G.TitYL, &G.TitYR})
        *T = In.Text();
    return true;
}

bool ReadAll(GraphTextReader& In, TDocument& Doc, const GraphSeriesView& Show,
             std::vector<Series*>& Created) {
    // Numbers past the end read as 0, so an empty file would open as a chart
    // of no series with every setting 0: it is no graph file at all.
    if (!In.HoldsAToken()) return false;
    std::int32_t Count = 0;
    if (!In.Integer(Count) || Count < 0 || Count > MaxSeries) return false;
    for (int I = 0; I < Count; ++I)
        if (!ReadSeries(In, Doc, Show, Created)) return false;
    return ReadSettings(In, Doc);
}

std::string IncompatibleMessage(const TDocument& Doc) {
    return "The file " + Doc.GraphFileName + " has an incompatible format.";
}

} // namespace

std::string GraphCaption(const TDocument& Doc) {
    if (Doc.GraphFileName == NoNameGraph) return "Graph";
    return "Graph   -   " + CaptionFileName(Doc.GraphFileName);
}

std::string GraphFileText(const TDocument& Doc) {
    const std::vector<Series*>& List = Doc.SeriesList();
    std::size_t Rows = 0;
    for (const Series* S : List)
        Rows += std::size_t(std::max(S->MaxIndex, 0));
    std::string Out;
    Out.reserve(Rows * 49 + List.size() * 400 + 1024);
    PutInteger(Out, static_cast<long long>(List.size()));
    for (Series* S : List)
        PutSeries(Out, *S);
    PutSettings(Out, Doc);
    return Out;
}

GraphWriteResult WriteGraphFile(TDocument& Doc, const std::string& FileName) {
    GraphWriteResult Result;
    Result.Ok = SaveFileAtomically(FileName, GraphFileText(Doc), Result.Error);
    if (Result.Ok) {
        Doc.GraphFileName = FileName;
        Doc.SavedRevision = Doc.Revision;
    }
    return Result;
}

GraphReadResult ReadGraphText(TDocument& Doc, std::string_view Text, const GraphSeriesView& Show) {
    GraphReadResult Result;
    GraphTextReader In(Text);
    if (!ReadAll(In, Doc, Show, Result.Created)) {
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
    return Result;
}

GraphReadResult ReadGraphFile(TDocument& Doc, const std::string& FileName,
                              const GraphSeriesView& Show) {
    Doc.GraphFileName = FileName;
    GraphReadResult Refused;
    Refused.Message = GraphFileOpenProblem(FileName);
    if (!Refused.Message.empty()) return Refused;
    std::string Text, Error;
    // Past the largest graph file there is no chart: a device or a file of
    // gigabytes is incompatible rather than read until memory runs out.
    const LoadOutcome Loaded =
        LoadInputText(FileName, InputKinds::RegularOnly, MaxGraphFileBytes(), Text, Error);
    if (Loaded != LoadOutcome::Loaded) {
        Refused.Message = Loaded == LoadOutcome::OutOfMemory ? Error : IncompatibleMessage(Doc);
        return Refused;
    }
    return ReadGraphText(Doc, Text, Show);
}

} // namespace tessel

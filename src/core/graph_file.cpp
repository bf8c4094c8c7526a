#include "graph_file.h"

#include "data_file.h"
#include "document.h"
#include "file_checks.h"
#include "file_names.h"
#include "fit_equations.h"
#include "graph_settings.h"
#include "number_parser.h"
#include "number_text.h"
#include "progress_ticker.h"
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

void PutSeries(std::string& Out, Series& S, TProgressTicker& Ticker) {
    S.GridToData();
    PutInteger(Out, S.MaxIndex);
    PutInteger(Out, S.SeriesNumber);
    for (int R = 0; R < S.MaxIndex; ++R) {
        Ticker.At(Out.size());
        const Tdata& P = S.Points[std::size_t(R)];
        if (P.XValid)
            Out += FormatRealField(P.X);
        else
            Out += EmptyRealField;
        Out += ' ';
        if (P.YValid)
            Out += FormatRealField(P.Y);
        else
            Out += EmptyRealField;
        Out += LineEnd;
    }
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

// The options of this program that the chart file's described lines have no
// place for, in a block after the last title line, written only when one of
// them is set (docs/graph-file-options.md).
constexpr std::string_view OptionsMarker = "#TESSEL-OPTIONS 1";

bool HasOptions(const TDocument& Doc) {
    if (Doc.GraphSettings.ShowEquations) return true;
    for (const Series* S : Doc.SeriesList())
        if (S->FitObj.Accurate || S->ShowBands) return true;
    return false;
}

void PutOptions(std::string& Out, const TDocument& Doc) {
    if (!HasOptions(Doc)) return;
    PutText(Out, std::string(OptionsMarker));
    PutBoolean(Out, Doc.GraphSettings.ShowEquations);
    std::vector<const Series*> Marked;
    for (const Series* S : Doc.SeriesList())
        if (S->FitObj.Accurate || S->ShowBands) Marked.push_back(S);
    PutInteger(Out, static_cast<long long>(Marked.size()));
    for (const Series* S : Marked) {
        PutInteger(Out, S->SeriesNumber);
        PutBoolean(Out, S->FitObj.Accurate);
        PutBoolean(Out, S->ShowBands);
    }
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

    std::size_t Position() const { return Tokens_.Position(); }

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

bool ReadSeriesBody(GraphTextReader& In, Series& S, int Rows, TProgressTicker& Ticker) {
    for (int R = 0; R < Rows; ++R) {
        Ticker.At(In.Position());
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
                std::vector<Series*>& Created, TProgressTicker& Ticker) {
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
    const bool Ok = ReadSeriesBody(In, *S, Rows, Ticker);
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

// The block of PutOptions, if the file has one; a block that is damaged is
// passed over whole, as anything else after the last title line is.
void ReadOptions(GraphTextReader& In, TDocument& Doc, const std::vector<Series*>& Created) {
    std::string Marker = In.Text();
    while (!Marker.empty() && (Marker.back() == '\r' || Marker.back() == ' '))
        Marker.pop_back();
    if (Marker != OptionsMarker) return;
    struct Marks {
        std::int32_t Number = 0;
        bool Accurate = false, Bands = false;
    };
    bool Equations = false;
    std::int32_t Count = 0;
    if (!In.Boolean(Equations) || !In.Integer(Count) || Count < 0 || Count > MaxSeries) return;
    std::vector<Marks> Read(static_cast<std::size_t>(Count));
    for (Marks& M : Read)
        if (!In.Integer(M.Number) || !In.Boolean(M.Accurate) || !In.Boolean(M.Bands)) return;
    Doc.GraphSettings.ShowEquations = Equations;
    for (const Marks& M : Read)
        for (Series* S : Created)
            if (S->SeriesNumber == M.Number) {
                S->FitObj.Accurate = M.Accurate;
                S->ShowBands = M.Bands;
            }
}

bool ReadAll(GraphTextReader& In, TDocument& Doc, const GraphSeriesView& Show,
             std::vector<Series*>& Created, TProgressTicker& Ticker) {
    // Numbers past the end read as 0, so an empty file would open as a chart
    // of no series with every setting 0: it is no graph file at all.
    if (!In.HoldsAToken()) return false;
    std::int32_t Count = 0;
    if (!In.Integer(Count) || Count < 0 || Count > MaxSeries) return false;
    for (int I = 0; I < Count; ++I)
        if (!ReadSeries(In, Doc, Show, Created, Ticker)) return false;
    if (!ReadSettings(In, Doc)) return false;
    ReadOptions(In, Doc, Created);
    return true;
}

std::string IncompatibleMessage(const TDocument& Doc) {
    return "The file " + Doc.GraphFileName + " has an incompatible format.";
}

} // namespace

std::string GraphCaption(const TDocument& Doc) {
    if (Doc.GraphFileName == NoNameGraph) return "Graph";
    return "Graph   -   " + CaptionFileName(Doc.GraphFileName);
}

std::string GraphFileText(const TDocument& Doc, TProgress* Progress) {
    const std::vector<Series*>& List = Doc.SeriesList();
    std::size_t Rows = 0;
    for (const Series* S : List)
        Rows += std::size_t(std::max(S->MaxIndex, 0));
    std::string Out;
    const std::size_t Estimate = Rows * 49 + List.size() * 400 + 1024;
    Out.reserve(Estimate);
    TProgressTicker Ticker(Progress, Estimate, ProgressBytesStep);
    PutInteger(Out, static_cast<long long>(List.size()));
    for (Series* S : List)
        PutSeries(Out, *S, Ticker);
    PutSettings(Out, Doc);
    PutOptions(Out, Doc);
    return Out;
}

GraphWriteResult WriteGraphFile(TDocument& Doc, const std::string& FileName, TProgress* Progress) {
    GraphWriteResult Result;
    // Making the text and writing it take about as long as each other.
    TProgressPart Making(Progress, 0, 500, 1000), Writing(Progress, 500, 500, 1000);
    const std::string Text = GraphFileText(Doc, Making.Get());
    Result.Ok = SaveFileAtomically(FileName, Text, Result.Error, Writing.Get());
    if (Result.Ok) {
        Doc.GraphFileName = FileName;
        Doc.SavedRevision = Doc.Revision;
    }
    return Result;
}

GraphReadResult ReadGraphText(TDocument& Doc, std::string_view Text, const GraphSeriesView& Show,
                              TProgress* Progress) {
    GraphReadResult Result;
    GraphTextReader In(Text);
    TProgressTicker Ticker(Progress, Text.size(), ProgressBytesStep);
    bool Read = false;
    try {
        Read = ReadAll(In, Doc, Show, Result.Created, Ticker);
    } catch (const TCancelled&) {
        // Only series rows report, so no setting has been read yet.
        for (auto It = Result.Created.rbegin(); It != Result.Created.rend(); ++It)
            Doc.CloseSeries(**It);
        throw;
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
    return Result;
}

GraphReadResult ReadGraphFile(TDocument& Doc, const std::string& FileName,
                              const GraphSeriesView& Show, TProgress* Progress) {
    const std::string NameBefore = Doc.GraphFileName;
    Doc.GraphFileName = FileName;
    // Checking and loading the file pass over it faster than reading it.
    TProgressPart Checking(Progress, 0, 100, 1000), Loading(Progress, 100, 150, 1000),
        Reading(Progress, 250, 750, 1000);
    try {
        GraphReadResult Refused;
        std::uint64_t Need = 0;
        Refused.Message =
            GraphFileOpenProblem(FileName, Checking.Get(), Doc.OpenMemoryLimits(), &Need);
        if (!Refused.Message.empty()) return Refused;
        const auto Read = [&] {
            std::string Text, Error;
            // Past the largest graph file there is no chart: a device or a file of
            // gigabytes is incompatible rather than read until memory runs out.
            const LoadOutcome Loaded = LoadInputText(
                FileName, InputKinds::RegularOnly, MaxGraphFileBytes(), Text, Error, Loading.Get());
            if (Loaded != LoadOutcome::Loaded) {
                Refused.Message =
                    Loaded == LoadOutcome::OutOfMemory ? Error : IncompatibleMessage(Doc);
                return Refused;
            }
            return ReadGraphText(Doc, Text, Show, Reading.Get());
        };
        // A file that was not counted has no estimate to tell.
        return Need > 0 ? ReadingWithNeed(FileName, Need, Read) : Read();
    } catch (const TCancelled&) {
        Doc.GraphFileName = NameBefore;
        throw;
    }
}

} // namespace tessel

#include "column_math.h"

#include "document.h"
#include "error_commands.h"
#include "number_parser.h"
#include "number_text.h"
#include "numeric.h"
#include "progress_ticker.h"
#include "series.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tessel {

namespace {

using Cmd = MathCommandKind;

constexpr MathMenuItem SelectionItems[] = {
    {"&1  S=S+K", {Cmd::Selection, 13}, {}},      {"&2  S=S-K", {Cmd::Selection, 14}, {}},
    {"&3  S=S*K", {Cmd::Selection, 15}, {}},      {"&4  S=S/K", {Cmd::Selection, 16}, {}},
    {"&5  S=S^K", {Cmd::Selection, 17}, {}},      {"&6  S=10^S", {Cmd::Selection, 19}, {}},
    {"&7  S=Log10(S)", {Cmd::Selection, 20}, {}}, {"&8  S=1/S", {Cmd::Selection, 21}, {}},
    {"&9  S=Round(S)", {Cmd::Selection, 18}, {}},
};

constexpr MathMenuItem XItems[] = {
    {"&1   X=X+K", {Cmd::X, 7}, {}},       {"&2   X=X-K", {Cmd::X, 8}, {}},
    {"&3   X=X*K", {Cmd::X, 9}, {}},       {"&4   X=X/K", {Cmd::X, 10}, {}},
    {"&5   X=X^K", {Cmd::X, 11}, {}},      {"&6   X=10^X", {Cmd::X, 13}, {}},
    {"&7   X=Log10(X)", {Cmd::X, 14}, {}}, {"&8   X=1/X", {Cmd::X, 15}, {}},
    {"&9   X=Round(X)", {Cmd::X, 12}, {}},
};

constexpr MathMenuItem YItems[] = {
    {"&1   Y=Y+K", {Cmd::Y, 1}, {}},      {"&2   Y=Y-K", {Cmd::Y, 2}, {}},
    {"&3   Y=Y*K", {Cmd::Y, 3}, {}},      {"&4   Y=Y/K", {Cmd::Y, 4}, {}},
    {"&5   Y=Y^K", {Cmd::Y, 5}, {}},      {"&6   Y=10^Y", {Cmd::Y, 7}, {}},
    {"&7   Y=Log10(Y)", {Cmd::Y, 8}, {}}, {"&8   Y=1/Y", {Cmd::Y, 9}, {}},
    {"&9   Y=Round(Y)", {Cmd::Y, 6}, {}},
};

constexpr MathMenuItem XAndYItems[] = {
    {"&1   Y=X+Y", {Cmd::XAndY, 1}, {}}, {"&2   Y=X-Y", {Cmd::XAndY, 2}, {}},
    {"&3   Y=X*Y", {Cmd::XAndY, 3}, {}}, {"&4   Y=X/Y", {Cmd::XAndY, 4}, {}},
    {"&5   Y=Y/X", {Cmd::XAndY, 5}, {}},
};

constexpr MathMenuItem TopItems[] = {
    {"Operate on &Selection", {}, SelectionItems},
    {"Operate on &X", {}, XItems},
    {"Operate on &Y", {}, YItems},
    {"&Operate on X && Y", {}, XAndYItems},
    {"&Index X...", {Cmd::IndexX, 19}, {}},
    {"I&ndex Y...", {Cmd::IndexY, 20}, {}},
    {"Sort X &Ascending", {Cmd::SortAscending, 0}, {}},
    {"Sort X &Descending", {Cmd::SortDescending, 0}, {}},
    {"S&witch X && Y", {Cmd::SwitchXY, 0}, {}},
};

constexpr std::string_view OpTexts[] = {
    "",
    "Y = Y + K",
    "Y = Y - K",
    "Y = Y * K",
    "Y = Y / K",
    "Y = Y^K",
    "Round off Y to K places",
    "X = X + K",
    "X = X - K",
    "X = X * K",
    "X = X / K",
    "X = X^K",
    "Round off X to K places",
    "Select = Select + K",
    "Select = Select - K",
    "Select = Select * K",
    "Select = Select / K",
    "Select = Select ^ K",
    "Round off S to K places",
    "Index X: 1=>K",
    "Index Y: 1=>K",
};

// Every engine lays its nine codes out alike from its first code: five
// operations with K, rounding, then 10^v, log10 and 1/v.
enum class ColumnOp { Add, Subtract, Multiply, Divide, Raise, Round, Exp10, Log, Reciprocal };

std::int32_t FirstCode(MathEngine Engine) {
    switch (Engine) {
    case MathEngine::Y:
        return 1;
    case MathEngine::X:
        return 7;
    case MathEngine::Selection:
        break;
    }
    return 13;
}

ColumnOp OperationOf(MathEngine Engine, std::int32_t Code) {
    const std::int32_t Offset = Code - FirstCode(Engine);
    if (Offset < 0 || Offset > 8)
        throw std::invalid_argument("no such operation code for this engine: " +
                                    std::to_string(Code));
    return ColumnOp(Offset);
}

// The three floating-point failures the program reports. A zero argument of
// a logarithm is met before anything it leads to, and an infinity from an
// overflow can only turn into an invalid operation later, so that order
// names the first failure.
constexpr int ReportedFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

std::string_view FailureText(int Raised) {
    if (Raised & FE_DIVBYZERO) return DivisionByZeroText;
    if (Raised & FE_OVERFLOW) return OverflowText;
    return InvalidOperationText;
}

Extended Apply(ColumnOp Op, Extended V, Extended K, bool& Undefined) {
    switch (Op) {
    case ColumnOp::Add:
        return V + K;
    case ColumnOp::Subtract:
        return V - K;
    case ColumnOp::Multiply:
        return V * K;
    case ColumnOp::Divide:
        if (K == 0) break;
        return V / K;
    case ColumnOp::Raise:
        return Power(V, K);
    case ColumnOp::Round:
        return RoundToPlaces(V, K);
    case ColumnOp::Exp10:
        return Power(10, V);
    case ColumnOp::Log:
        if (!(V > 0)) break;
        return Log10(V);
    case ColumnOp::Reciprocal:
        if (V == 0) break;
        return 1 / V;
    }
    Undefined = true;
    return V;
}

// How Op changes the errors of a value V it turned into Result: false
// where they stay as they are (a shift, a rounding, an undefined cell, a
// slope that is not known at V).
bool ErrorScaleOf(ColumnOp Op, Extended V, Extended K, Extended Result, ErrorScale& Scale) {
    switch (Op) {
    case ColumnOp::Add:
    case ColumnOp::Subtract:
    case ColumnOp::Round:
        return false;
    case ColumnOp::Multiply:
        Scale = {std::fabs(K), false, K < 0};
        return true;
    case ColumnOp::Divide:
        if (K == 0) return false;
        Scale = {std::fabs(K), true, K < 0};
        return true;
    case ColumnOp::Raise: {
        // d(v^K)/dv = K v^(K-1) = K v^K / v.
        if (V == 0) return false;
        const Extended Slope = K * Result / V;
        Scale = {std::fabs(Slope), false, Slope < 0};
        return true;
    }
    case ColumnOp::Exp10:
        Scale = {std::log(10.0L) * Result, false, false};
        return true;
    case ColumnOp::Log:
        if (!(V > 0)) return false;
        Scale = {V * std::log(10.0L), true, false};
        return true;
    case ColumnOp::Reciprocal:
        if (V == 0) return false;
        Scale = {V * V, true, true};
        return true;
    }
    return false;
}

// Runs one computation with the floating-point flags cleared before and
// read after it; returns the flags of the three reported failures. Callers
// read the operands from and store the result to volatile copies inside the
// computation, so the compiler cannot move the arithmetic out from between
// the clearing and the test.
template <class Computation> int Checked(Computation Compute) {
    std::feclearexcept(FE_ALL_EXCEPT);
    Compute();
    const int Raised = std::fetestexcept(ReportedFlags);
    std::feclearexcept(FE_ALL_EXCEPT);
    return Raised;
}

void Fail(MathOutcome& Out, int Raised) {
    Out.MessageKind = MathMessageKind::FloatingPoint;
    Out.Message = std::string(FailureText(Raised));
}

void ClearFitOf(Series& S, MathOutcome& Out) {
    Out.FitCleared = S.FitPresent;
    S.ClearFit();
}

// Errors: the axis whose errors go with the cells' values (the column
// engines), none for the selection engine, which works on cells as they are.
MathOutcome RunCells(Series& S, ColumnOp Op, Extended K, const std::vector<CellRef>& Cells,
                     TProgress* Progress, std::optional<ErrorAxis> Errors = std::nullopt) {
    MathOutcome Out;
    bool AnyUndefined = false;
    // Every result is found before the first is written, so that a command
    // stopped part way has changed no cell.
    std::vector<std::pair<CellRef, Extended>> Results;
    Results.reserve(Cells.size());
    // The errors of the values, with the row they belong to.
    std::vector<std::pair<int, ErrorCellValue>> ErrorResults;
    std::vector<ErrorCellValue> RowErrors;
    if (!S.Errors().Any()) Errors.reset();
    TProgressTicker Ticker(Progress, Cells.size(), ProgressPointsStep);
    bool Failed = false;
    for (std::size_t I = 0; I < Cells.size(); ++I) {
        Ticker.At(I);
        const CellRef& C = Cells[I];
        Extended V = 0;
        if (!S.CellNumber(C.Col, C.Row, V)) continue;
        volatile Extended In = V, InK = K, Result = 0;
        bool Undefined = false;
        ErrorScale Scale;
        bool Scales = false;
        RowErrors.clear();
        const int Raised = Checked([&] {
            Result = Apply(Op, In, InK, Undefined);
            if (Errors && !Undefined) Scales = ErrorScaleOf(Op, In, InK, Result, Scale);
        });
        // A result no cell can hold overflows the cell's range, and so does
        // an error scaled beyond it.
        const bool Overflow = !CellCanHold(Result) ||
                              (Scales && !ScaledRowErrors(S, *Errors, C.Row, Scale, RowErrors));
        if (Raised || Overflow) {
            // The command stops here: the cells before keep their new text,
            // and neither the fit nor the picture is touched.
            Fail(Out, Raised ? Raised : FE_OVERFLOW);
            Failed = true;
            break;
        }
        // An error is never below 0: such a result is undefined for the cell.
        if (!CellTakes(S.KindOfColumn(C.Col), Result)) {
            Undefined = true;
            Result = V;
        }
        AnyUndefined = AnyUndefined || Undefined;
        Results.emplace_back(C, Result);
        for (const ErrorCellValue& E : RowErrors)
            ErrorResults.emplace_back(C.Row, E);
    }
    Out.CellsWritten.reserve(Results.size());
    for (const auto& [C, Result] : Results) {
        S.SetCellValue(C.Col, C.Row, Result);
        Out.CellsWritten.push_back(C);
    }
    for (const auto& [Row, E] : ErrorResults) {
        if (E.Empty)
            S.ClearCell(E.Col, Row);
        else
            S.SetCellValue(E.Col, Row, E.Value);
    }
    if (Failed) return Out;
    if (AnyUndefined) {
        Out.MessageKind = MathMessageKind::Undefined;
        Out.Message = std::string(UndefinedMathText);
        Out.Beep = true;
    }
    ClearFitOf(S, Out);
    Out.Redraw = true;
    return Out;
}

// Work on the points stopped part way: they go back to what the grid holds.
void TickOverPoints(Series& S, TProgressTicker& Ticker, std::uint64_t Done) {
    try {
        Ticker.At(Done);
    } catch (const TCancelled&) {
        S.GridToData();
        throw;
    }
}

} // namespace

std::span<const MathMenuItem> MathMenu() {
    return TopItems;
}

std::string_view MathOpText(std::int32_t Code) {
    if (Code < 1 || Code >= std::int32_t(std::size(OpTexts))) return {};
    return OpTexts[Code];
}

bool UsesConstant(MathEngine Engine, std::int32_t Code) {
    const std::int32_t First = FirstCode(Engine);
    return Code >= First && Code < First + 6;
}

bool AsksConstant(const MathCommand& Command) {
    switch (Command.Kind) {
    case Cmd::Selection:
        return UsesConstant(MathEngine::Selection, Command.Code);
    case Cmd::X:
        return UsesConstant(MathEngine::X, Command.Code);
    case Cmd::Y:
        return UsesConstant(MathEngine::Y, Command.Code);
    case Cmd::IndexX:
    case Cmd::IndexY:
        return true;
    case Cmd::XAndY:
    case Cmd::SortAscending:
    case Cmd::SortDescending:
    case Cmd::SwitchXY:
        break;
    }
    return false;
}

void BeginMathCommand(Series& S, const MathCommand& Command) {
    TDocument& Doc = S.Doc();
    switch (Command.Kind) {
    case Cmd::Selection:
    case Cmd::X:
    case Cmd::Y:
        Doc.MathOp = Command.Code;
        break;
    case Cmd::IndexX:
    case Cmd::IndexY:
        Doc.ConstantK = S.MaxIndex;
        Doc.MathOp = Command.Kind == Cmd::IndexX ? 19 : 20;
        break;
    case Cmd::XAndY:
    case Cmd::SortAscending:
    case Cmd::SortDescending:
    case Cmd::SwitchXY:
        break;
    }
}

Extended RoundToPlaces(Extended V, Extended K) {
    // Whole powers of ten are exact up to 1E27, and e^(n ln 10) is not: with
    // it 125 came out a hair under 12.5 tens and rounded to 120. A tenth has
    // no exact form either, so rounding to tens and beyond divides by the
    // exact power instead of multiplying by its inverse.
    const Extended N = std::trunc(K);
    const Extended A = std::pow(10.0L, std::fabs(N));
    Extended W = N < 0 ? V / A : V * A;
    const Extended Whole = std::trunc(W);
    W = W - Whole >= 0.5L ? Whole + 1 : Whole;
    return N < 0 ? W * A : W / A;
}

MathOutcome RunColumnEngine(Series& S, MathEngine Engine, std::int32_t Code, Extended K,
                            TProgress* Progress) {
    if (Engine == MathEngine::Selection)
        throw std::invalid_argument("the selection engine needs a selection");
    const ColumnOp Op = OperationOf(Engine, Code);
    const int Col = Engine == MathEngine::X ? Series::ColX : Series::ColY;
    std::vector<CellRef> Cells;
    Cells.reserve(std::size_t(S.MaxIndex));
    for (int R = 1; R <= S.MaxIndex; ++R)
        Cells.push_back({Col, R});
    return RunCells(S, Op, K, Cells, Progress,
                    Engine == MathEngine::X ? ErrorAxis::X : ErrorAxis::Y);
}

MathOutcome RunSelectionEngine(Series& S, std::int32_t Code, Extended K, const GridRect& Selection,
                               int CurrentCol, TProgress* Progress) {
    const ColumnOp Op = OperationOf(MathEngine::Selection, Code);
    std::vector<CellRef> Cells;
    // Fitted values are the fit's own; from the Y Fit column nothing is changed.
    if (CurrentCol != Series::ColYFit) {
        // Only data cells: the fixed row and column hold no numbers.
        const int Left = std::max(std::min(Selection.Left, Selection.Right), 1);
        const int Right = std::min(std::max(Selection.Left, Selection.Right), S.ColumnCount() - 1);
        const int Top = std::max(std::min(Selection.Top, Selection.Bottom), 1);
        const int Bottom = std::min(std::max(Selection.Top, Selection.Bottom), S.MaxIndex);
        for (int R = Top; R <= Bottom; ++R)
            for (int C = Left; C <= Right; ++C)
                Cells.push_back({C, R});
    }
    return RunCells(S, Op, K, Cells, Progress);
}

MathOutcome RunXAndY(Series& S, std::int32_t Entry, TProgress* Progress) {
    if (Entry < 1 || Entry > 5)
        throw std::invalid_argument("no such X-and-Y command: " + std::to_string(Entry));
    MathOutcome Out;
    S.GridToData();
    // The Y errors go with Y through the command's slope in Y (X is taken as
    // exact: its errors are not added in).
    const bool Errors = S.Errors().Y != ErrorShape::None;
    std::vector<std::pair<int, ErrorCellValue>> ErrorResults;
    std::vector<ErrorCellValue> RowErrors;
    TProgressTicker Ticker(Progress, S.Points.size(), ProgressPointsStep);
    for (Tdata& P : S.Points) {
        TickOverPoints(S, Ticker, std::uint64_t(&P - S.Points.data()));
        volatile Extended X = P.X, Y = P.Y, Result = 0;
        bool Applies = false;
        ErrorScale Scale;
        const int Raised = Checked([&] {
            switch (Entry) {
            case 1:
                if ((Applies = P.XValid)) Result = X + Y;
                break;
            case 2:
                if ((Applies = P.XValid)) Result = X - Y;
                break;
            case 3:
                if ((Applies = P.XValid)) Result = X * Y;
                break;
            case 4:
                if ((Applies = P.XValid && P.YValid && Y != 0)) Result = X / Y;
                break;
            default:
                if ((Applies = P.XValid && X != 0)) Result = Y / X;
                break;
            }
            if (!Applies || !Errors) return;
            // d/dY of X + Y, X - Y, X * Y, X / Y and Y / X.
            if (Entry == 2) Scale = {1, false, true};
            if (Entry == 3) Scale = {std::fabs(X), false, X < 0};
            if (Entry == 4) Scale = {std::fabs(X) / (Y * Y), false, X > 0};
            if (Entry == 5) Scale = {std::fabs(X), true, X < 0};
        });
        RowErrors.clear();
        const int Row = int(&P - S.Points.data()) + 1;
        if (Raised || (Applies && !CellCanHold(Result)) ||
            (Applies && Errors && Entry != 1 &&
             !ScaledRowErrors(S, ErrorAxis::Y, Row, Scale, RowErrors))) {
            // Nothing has reached the grid yet: leave it as it was.
            S.GridToData();
            Fail(Out, Raised ? Raised : FE_OVERFLOW);
            return Out;
        }
        if (!Applies) continue;
        P.Y = Result;
        P.YValid = true;
        for (const ErrorCellValue& E : RowErrors)
            ErrorResults.emplace_back(Row, E);
    }
    // New Y values belong to no fit: it is cleared and the picture redrawn,
    // as after every other command that changes numbers.
    ClearFitOf(S, Out);
    S.DataToGrid();
    for (const auto& [Row, E] : ErrorResults) {
        if (E.Empty)
            S.ClearCell(E.Col, Row);
        else
            S.SetCellValue(E.Col, Row, E.Value);
    }
    Out.GridRewritten = true;
    Out.Redraw = true;
    return Out;
}

MathOutcome RunIndex(Series& S, int Col, Extended K) {
    if (Col != Series::ColX && Col != Series::ColY)
        throw std::invalid_argument("Index works on the X or the Y column");
    MathOutcome Out;
    S.GridToData();
    const Extended N = std::trunc(K);
    const int Last = N >= S.MaxIndex ? S.MaxIndex : N >= 1 ? int(N) : 0;
    for (int R = 1; R <= Last; ++R) {
        Tdata& P = S.Points[std::size_t(R - 1)];
        if (Col == Series::ColX && !P.XValid) {
            P.X = R;
            P.XValid = true;
        } else if (Col == Series::ColY && !P.YValid) {
            P.Y = R;
            P.YValid = true;
        }
    }
    ClearFitOf(S, Out);
    S.DataToGrid();
    Out.GridRewritten = true;
    Out.Redraw = true;
    return Out;
}

MathOutcome RunSortX(Series& S, SortDirection Direction) {
    MathOutcome Out;
    S.SortByX(Direction);
    S.DataToGrid();
    Out.GridRewritten = true;
    return Out;
}

MathOutcome RunSwitchXY(Series& S, TProgress* Progress) {
    MathOutcome Out;
    S.GridToData();
    TProgressTicker Ticker(Progress, S.Points.size(), ProgressPointsStep);
    for (Tdata& P : S.Points) {
        TickOverPoints(S, Ticker, std::uint64_t(&P - S.Points.data()));
        if (!P.XValid && !P.YValid) continue;
        std::swap(P.X, P.Y);
        std::swap(P.XValid, P.YValid);
    }
    ClearFitOf(S, Out);
    S.DataToGrid();
    // Each value takes its errors along to its new axis.
    SwitchErrorAxes(S);
    Out.GridRewritten = true;
    Out.Redraw = true;
    return Out;
}

MathOutcome RunMathCommand(Series& S, const MathCommand& Command, Extended K,
                           const GridRect& Selection, int CurrentCol, TProgress* Progress) {
    switch (Command.Kind) {
    case Cmd::Selection:
        return RunSelectionEngine(S, Command.Code, K, Selection, CurrentCol, Progress);
    case Cmd::X:
        return RunColumnEngine(S, MathEngine::X, Command.Code, K, Progress);
    case Cmd::Y:
        return RunColumnEngine(S, MathEngine::Y, Command.Code, K, Progress);
    case Cmd::XAndY:
        return RunXAndY(S, Command.Code, Progress);
    case Cmd::IndexX:
        return RunIndex(S, Series::ColX, K);
    case Cmd::IndexY:
        return RunIndex(S, Series::ColY, K);
    case Cmd::SortAscending:
        return RunSortX(S, SortDirection::Ascending);
    case Cmd::SortDescending:
        return RunSortX(S, SortDirection::Descending);
    case Cmd::SwitchXY:
        break;
    }
    return RunSwitchXY(S, Progress);
}

} // namespace tessel

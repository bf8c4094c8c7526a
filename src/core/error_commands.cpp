/*
 * Adds, removes, scales and exchanges the error columns of a series. Which columns exist follows
 * from the shapes given to SetErrorShapes, so a command sets the shapes first, then asks ColumnOf
 * for the places and writes the cells. AddErrors and RemoveErrors also drop a fit weighted by the
 * old errors. ScaledRowErrors leaves the series alone and lists new cell values for its caller.
 */
#include "error_commands.h"

#include "series.h"

#include <cmath>
#include <utility>

namespace tessel {

namespace {

ColumnKind SymmetricKind(ErrorAxis Axis) {
    return Axis == ErrorAxis::Y ? ColumnKind::YError : ColumnKind::XError;
}
ColumnKind LowKind(ErrorAxis Axis) {
    return Axis == ErrorAxis::Y ? ColumnKind::YErrorLow : ColumnKind::XErrorLow;
}
ColumnKind HighKind(ErrorAxis Axis) {
    return Axis == ErrorAxis::Y ? ColumnKind::YErrorHigh : ColumnKind::XErrorHigh;
}

// The error a row gets from its value V, or false for none.
bool FillOf(const ErrorsToAdd& Add, Extended V, Extended& Error) {
    switch (Add.Fill) {
    case ErrorFill::Constant:
        Error = Add.Amount;
        break;
    case ErrorFill::Percentage:
        // The size of V counts, so a negative value also gets an error of 0 or more: V = -50 with
        // Amount 10 gives 5.
        Error = std::fabs(V) / 100 * Add.Amount;
        break;
    case ErrorFill::SquareRoot:
        if (V < 0) return false;
        Error = std::sqrt(V);
        break;
    case ErrorFill::Empty:
        return false;
    }
    // An amount or percentage too large for a cell leaves the row without an error, and AddErrors
    // does not count it.
    return CellCanHold(Error);
}

// A weighted fit was made from the errors: it no longer stands.
void ClearWeightedFit(Series& S) {
    if (S.FitPresent && S.FitObj.Weighted) S.ClearFit();
}

} // namespace

int AddErrors(Series& S, const ErrorsToAdd& Add) {
    // Starts from the shapes of both axes, so that both calls below hand back the other axis's
    // shape unchanged.
    ErrorShapes Shapes = S.Errors();
    (Add.Axis == ErrorAxis::Y ? Shapes.Y : Shapes.X) = ErrorShape::None;
    // Dropped first, so that the new columns start empty also when the
    // shape stays the same.
    S.SetErrorShapes(Shapes);
    (Add.Axis == ErrorAxis::Y ? Shapes.Y : Shapes.X) = Add.Shape;
    S.SetErrorShapes(Shapes);
    const int ValueCol = Add.Axis == ErrorAxis::Y ? Series::ColY : Series::ColX;
    std::vector<int> Cols;
    if (Add.Shape == ErrorShape::Asymmetric)
        Cols = {S.ColumnOf(LowKind(Add.Axis)), S.ColumnOf(HighKind(Add.Axis))};
    else
        Cols = {S.ColumnOf(SymmetricKind(Add.Axis))};
    int Filled = 0;
    for (int Row = 1; Row <= S.MaxIndex && Add.Fill != ErrorFill::Empty; ++Row) {
        Extended V = 0, Error = 0;
        if (!S.CellNumber(ValueCol, Row, V) || !FillOf(Add, V, Error)) continue;
        for (const int Col : Cols)
            S.SetCellValue(Col, Row, Error);
        // Counts rows, not cells: an asymmetric error writes two cells and adds 1.
        ++Filled;
    }
    ClearWeightedFit(S);
    return Filled;
}

void RemoveErrors(Series& S) {
    if (!S.Errors().Any()) return;
    S.SetErrorShapes({});
    ClearWeightedFit(S);
}

bool CellTakes(ColumnKind Kind, Extended Value) {
    return !IsErrorColumn(Kind) || Value >= 0;
}

bool ScaledRowErrors(const Series& S, ErrorAxis Axis, int Row, const ErrorScale& Scale,
                     std::vector<ErrorCellValue>& Cells) {
    // Col is the cell to be written and From the cell read. The results go to Cells and not into
    // the series, so the second side still reads the old errors when lower and upper trade places.
    const auto Scaled = [&](int Col, int From) {
        Extended E = 0;
        if (!S.CellNumber(From, Row, E)) {
            // The side it takes from has no error: neither has this one now.
            if (!S.CellEmpty(Col, Row)) Cells.push_back({Col, true, 0});
            return true;
        }
        const Extended Value = Scale.Divides ? E / Scale.By : E * Scale.By;
        if (!CellCanHold(Value)) return false;
        Cells.push_back({Col, false, Value});
        return true;
    };
    if (const int Col = S.ColumnOf(SymmetricKind(Axis)); Col > 0) return Scaled(Col, Col);
    const int Low = S.ColumnOf(LowKind(Axis)), High = S.ColumnOf(HighKind(Axis));
    // The axis has no error columns: nothing to scale, which is no failure.
    if (Low < 0) return true;
    // With Decreasing, a lower error 1 and an upper error 3 scaled by 2 become lower 6 and upper
    // 2. If the upper side fails, Cells may already hold the lower one.
    return Scaled(Low, Scale.Decreasing ? High : Low) &&
           Scaled(High, Scale.Decreasing ? Low : High);
}

void SwitchErrorAxes(Series& S) {
    const ErrorShapes Old = S.Errors();
    if (!Old.Any()) return;
    const auto Other = [](ColumnKind Kind) {
        switch (Kind) {
        case ColumnKind::YError:
            return ColumnKind::XError;
        case ColumnKind::YErrorLow:
            return ColumnKind::XErrorLow;
        case ColumnKind::YErrorHigh:
            return ColumnKind::XErrorHigh;
        case ColumnKind::XError:
            return ColumnKind::YError;
        case ColumnKind::XErrorLow:
            return ColumnKind::YErrorLow;
        case ColumnKind::XErrorHigh:
            return ColumnKind::YErrorHigh;
        default:
            return Kind;
        }
    };
    struct Taken {
        ColumnKind Kind;
        ValueColumn Values;
        KindColumn Kinds;
    };
    // The cells are taken out before the shapes are cleared, each column filed under the kind it
    // will have on the other axis.
    std::vector<Taken> Columns;
    for (int Col = Series::ColX; Col < S.ColumnCount(); ++Col)
        if (IsErrorColumn(S.KindOfColumn(Col)))
            Columns.push_back(
                {Other(S.KindOfColumn(Col)), S.ColumnValues(Col), S.ColumnKinds(Col)});
    S.SetErrorShapes({});
    S.SetErrorShapes({Old.X, Old.Y});
    for (Taken& T : Columns) {
        if (T.Kinds.empty()) continue; // a column of empty cells holds none
        // A typed cell is settled before any command; its value is its number.
        for (CellKind& K : T.Kinds)
            if (K == CellKind::Typed) K = CellKind::Number;
        S.AdoptColumn(S.ColumnOf(T.Kind), std::move(T.Values), std::move(T.Kinds));
    }
}

} // namespace tessel

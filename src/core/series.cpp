#include "series.h"

#include "document.h"
#include "file_names.h"
#include "number_parser.h"
#include "number_text.h"

#include <algorithm>
#include <cstdio>

namespace tessel {

std::int32_t AddFitStyle(std::int32_t Style) {
    switch (Style) {
    case StyleLine:
    case StyleNone:
        return StyleFit;
    case StyleBar:
    case StyleLineBar:
        return StyleBarFit;
    default:
        return Style;
    }
}

std::int32_t DropFitStyle(std::int32_t Style) {
    switch (Style) {
    case StyleFit:
    case StyleLineFit:
        return StyleLine;
    case StyleBarFit:
        return StyleBar;
    default:
        return Style;
    }
}

Series::Series(TDocument& Document, std::int32_t Number, std::int32_t Rows, std::int32_t PrintColor)
    : Doc_(&Document) {
    SeriesNumber = Number;
    PrintColorCode = PrintColor;
    MaxIndex = std::max<std::int32_t>(Rows, 0);
    Points.assign(std::size_t(MaxIndex), Tdata{});
    for (int C = 0; C < 3; ++C) {
        Values_[C].assign(std::size_t(MaxIndex), 0);
        Kinds_[C].assign(std::size_t(MaxIndex), CellKind::Empty);
    }
    Headers_ = {" Index", XHeader(SeriesNumber), YHeader(SeriesNumber), YFitHeader(SeriesNumber)};
    FitObj.SeriesNo = SeriesNumber;
    Caption = "Series Number: " + std::to_string(SeriesNumber);
}

void Series::SetFileCaption(const std::string& Path) {
    Caption = "Series Number: " + std::to_string(SeriesNumber) + "   -   " + CaptionFileName(Path);
}

std::string Series::XHeader(std::int32_t Number) {
    return "             X" + std::to_string(Number);
}
std::string Series::YHeader(std::int32_t Number) {
    return "             Y" + std::to_string(Number);
}
std::string Series::YFitHeader(std::int32_t Number) {
    return "          Y" + std::to_string(Number) + " Fit";
}

std::string Series::Cell(int Col, int Row) const {
    if (Row == 0) return Headers_[Col];
    if (Col == ColIndex) {
        char Buffer[16];
        std::snprintf(Buffer, sizeof Buffer, "%7d", Row);
        return Buffer;
    }
    return DataCell(Col, Row);
}

std::string Series::DataCell(int Col, int Row) const {
    const int C = Col - 1, R = Row - 1;
    switch (Kinds_[C][R]) {
    case CellKind::Number:
        return FormatCell(Values_[C][R]);
    case CellKind::Typed:
        return TypedTexts_.at(TypedKey(Col, Row));
    default:
        return {};
    }
}

bool Series::CellNumber(int Col, int Row, Extended& Value) const {
    const int C = Col - 1, R = Row - 1;
    switch (Kinds_[C][R]) {
    case CellKind::Number:
        Value = Values_[C][R];
        return true;
    case CellKind::Typed:
        return ParseNumber(TypedTexts_.at(TypedKey(Col, Row)), Value);
    default:
        return false;
    }
}

void Series::SetCell(int Col, int Row, std::string Text) {
    if (Row == 0) {
        Headers_[Col] = std::move(Text);
        return;
    }
    if (Col == ColIndex) return; // the index column shows row numbers only
    if (Text.empty()) {
        ClearCell(Col, Row);
        return;
    }
    const int C = Col - 1, R = Row - 1;
    Extended Value = 0;
    if (!ParseNumber(Text, Value)) Value = 0; // text still being edited; present, worth 0
    Values_[C][R] = Value;
    Kinds_[C][R] = CellKind::Typed;
    TypedTexts_[TypedKey(Col, Row)] = std::move(Text);
}

void Series::SetCellValue(int Col, int Row, Extended Value) {
    const int C = Col - 1, R = Row - 1;
    if (Kinds_[C][R] == CellKind::Typed) TypedTexts_.erase(TypedKey(Col, Row));
    Values_[C][R] = Value;
    Kinds_[C][R] = CellKind::Number;
}

void Series::ClearCell(int Col, int Row) {
    const int C = Col - 1, R = Row - 1;
    if (Kinds_[C][R] == CellKind::Typed) TypedTexts_.erase(TypedKey(Col, Row));
    Values_[C][R] = 0;
    Kinds_[C][R] = CellKind::Empty;
}

CellContent Series::Content(int Col, int Row) const {
    const int C = Col - 1, R = Row - 1;
    CellContent Result{Kinds_[C][R], Values_[C][R], {}};
    if (Result.Kind == CellKind::Typed) Result.Text = TypedTexts_.at(TypedKey(Col, Row));
    return Result;
}

void Series::SetContent(int Col, int Row, const CellContent& Content) {
    switch (Content.Kind) {
    case CellKind::Number:
        SetCellValue(Col, Row, Content.Value);
        break;
    case CellKind::Typed:
        SetCell(Col, Row, Content.Text);
        break;
    default:
        ClearCell(Col, Row);
        break;
    }
}

void Series::SetColumns(std::array<std::vector<CellKind>, 3> Kinds,
                        std::array<std::vector<Extended>, 3> Values) {
    TypedTexts_.clear();
    for (std::size_t C = 0; C < 3; ++C) {
        Kinds[C].resize(std::size_t(MaxIndex), CellKind::Empty);
        Values[C].resize(std::size_t(MaxIndex), 0);
        for (CellKind& K : Kinds[C])
            if (K == CellKind::Typed) K = CellKind::Number;
        Kinds_[C] = std::move(Kinds[C]);
        Values_[C] = std::move(Values[C]);
    }
}

void Series::SetRowCount(std::int32_t NewMaxIndex) {
    NewMaxIndex = std::max<std::int32_t>(NewMaxIndex, 0);
    for (std::int32_t Row = NewMaxIndex + 1; Row <= MaxIndex; ++Row)
        for (int Col = ColX; Col <= ColYFit; ++Col)
            ClearCell(Col, Row); // no typed text outlives its row
    for (int C = 0; C < 3; ++C) {
        Values_[C].resize(std::size_t(NewMaxIndex), 0);
        Kinds_[C].resize(std::size_t(NewMaxIndex), CellKind::Empty);
    }
    Points.resize(std::size_t(NewMaxIndex));
    MaxIndex = NewMaxIndex;
    if (EditRow > MaxIndex) EditRow = EditCol = 0;
}

void Series::DataToGrid() {
    auto Store = [this](int Col, int Row, bool Valid, Extended Value) {
        if (Valid)
            SetCellValue(Col, Row, Value);
        else
            ClearCell(Col, Row);
    };
    for (int R = 1; R <= MaxIndex; ++R) {
        const Tdata& P = Points[R - 1];
        Store(ColX, R, P.XValid, P.X);
        Store(ColY, R, P.YValid, P.Y);
        Store(ColYFit, R, P.YFitValid, P.YFit);
    }
}

void Series::GridToData() {
    Points.resize(std::size_t(MaxIndex));
    for (int R = 0; R < MaxIndex; ++R) {
        Tdata& P = Points[R];
        P.X = Values_[0][R];
        P.XValid = Kinds_[0][R] != CellKind::Empty;
        P.Y = Values_[1][R];
        P.YValid = Kinds_[1][R] != CellKind::Empty;
        P.YFit = Values_[2][R];
        P.YFitValid = Kinds_[2][R] != CellKind::Empty;
    }
}

void Series::Compact() {
    GridToData();
    // The complete points come first, in row order; then the rows that hold
    // only an X or only a Y, in row order, so that a grid rewritten from the
    // list (after a fit or a sort) keeps them; then the rest.
    const auto Incomplete = std::stable_partition(Points.begin(), Points.end(),
                                                  [](const Tdata& P) { return P.Complete(); });
    std::stable_partition(Incomplete, Points.end(),
                          [](const Tdata& P) { return P.XValid || P.YValid; });
    ValidCount = std::int32_t(Incomplete - Points.begin());
}

void Series::SortByX(SortDirection Direction) {
    Compact();
    if (ValidCount < 2) return;
    // A stable sort with the comparison of an exchange sort gives the same
    // order: points with equal X keep their row order.
    const auto First = Points.begin(), Last = Points.begin() + ValidCount;
    if (Direction == SortDirection::Ascending)
        std::stable_sort(First, Last, [](const Tdata& A, const Tdata& B) { return A.X < B.X; });
    else
        std::stable_sort(First, Last, [](const Tdata& A, const Tdata& B) { return A.X > B.X; });
    XMin = Points[0].X;
    XMax = Points[std::size_t(ValidCount - 1)].X;
    if (Doc_->GraphSettings.LogX) {
        for (int I = 0; I < ValidCount; ++I) {
            XMin = Points[std::size_t(I)].X;
            if (XMin > 0) break;
        }
    }
    YRange();
}

void Series::YRange() {
    if (ValidCount < 1) return;
    const bool LogY = Doc_->GraphSettings.LogY;
    YMax = Points[0].Y;
    YMin = LogY ? EmptyValue : Points[0].Y;
    for (int I = 0; I < ValidCount; ++I) {
        const Extended Y = Points[std::size_t(I)].Y;
        if (LogY) {
            if (Y < YMin && Y > 0) YMin = Y;
        } else if (Y < YMin) {
            YMin = Y;
        }
        if (Y > YMax) YMax = Y;
    }
    if (YMin > EmptyThreshold) YMin = 0.1L;
}

void Series::ClearFit() {
    if (!FitPresent) return;
    FitObj.ClearCoef();
    SetCell(ColYFit, 0, YFitHeader(SeriesNumber));
    for (int R = 1; R <= MaxIndex; ++R)
        ClearCell(ColYFit, R);
    for (Tdata& P : Points) {
        P.YFit = 0;
        P.YFitValid = false;
    }
    FitObj.FitType = FitNone;
    Style = DropFitStyle(Style);
    FitPresent = false;
}

} // namespace tessel

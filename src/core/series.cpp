#include "series.h"

#include "file_names.h"
#include "graph_settings.h"
#include "number_parser.h"
#include "number_text.h"
#include "series_numbers.h"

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

Series::Series() {
    if (UseRequestedNumber) {
        UseRequestedNumber = false;
        SeriesNumber = RequestedNumber;
        if (SeriesNumber >= 1 && SeriesNumber < int(SeriesSlotUsed.size()))
            SeriesSlotUsed[SeriesNumber] = true;
        PrintColorCode = PrintBlack; // the graph-file reader sets it next
    } else {
        SeriesNumber = AllocateSeriesNumber();
        PrintColorCode = PrintDefault;
    }
    MaxIndex = std::max<std::int32_t>(NewSeriesMaxIndex, 0);
    Points.assign(std::size_t(MaxIndex), Tdata{});
    for (int C = 0; C < 3; ++C) {
        Cells_[C].assign(std::size_t(MaxIndex), std::string());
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

Series::~Series() {
    ReleaseSeriesNumber(SeriesNumber);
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
    return Cells_[Col - 1][Row - 1];
}

void Series::SetCell(int Col, int Row, std::string Text) {
    if (Row == 0) {
        Headers_[Col] = std::move(Text);
        return;
    }
    if (Col == ColIndex) return; // the index column shows row numbers only
    const int C = Col - 1, R = Row - 1;
    Extended Value = 0;
    if (Text.empty())
        Kinds_[C][R] = CellKind::Empty;
    else if (ParseNumber(Text, Value))
        Kinds_[C][R] = CellKind::Number;
    else
        Kinds_[C][R] = CellKind::Other; // text still being edited; present, worth 0
    Values_[C][R] = Value;
    Cells_[C][R] = std::move(Text);
}

void Series::DataToGrid() {
    for (int R = 1; R <= MaxIndex; ++R) {
        const Tdata& P = Points[R - 1];
        SetCell(ColX, R, P.XValid ? FormatCell(P.X) : std::string());
        SetCell(ColY, R, P.YValid ? FormatCell(P.Y) : std::string());
        SetCell(ColYFit, R, P.YFitValid ? FormatCell(P.YFit) : std::string());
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
    ValidCount = 0;
    for (const Tdata& P : Points)
        if (P.Complete()) Points[std::size_t(ValidCount++)] = P;
    std::fill(Points.begin() + ValidCount, Points.end(), Tdata{});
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
    if (GraphSettings.LogX) {
        for (int I = 0; I < ValidCount; ++I) {
            XMin = Points[std::size_t(I)].X;
            if (XMin > 0) break;
        }
    }
    YRange();
}

void Series::YRange() {
    if (ValidCount < 1) return;
    const bool LogY = GraphSettings.LogY;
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
        SetCell(ColYFit, R, std::string());
    for (Tdata& P : Points) {
        P.YFit = 0;
        P.YFitValid = false;
    }
    FitObj.FitType = FitNone;
    Style = DropFitStyle(Style);
    FitPresent = false;
}

} // namespace tessel

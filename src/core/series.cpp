#include "series.h"

#include "document.h"
#include "file_names.h"
#include "graph_settings.h"
#include "number_parser.h"
#include "number_text.h"
#include "parallel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>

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

void Series::GridChanged() {
    GridStamp_ = Doc_->NextGridStamp();
}

Series::Series(TDocument& Document, std::int32_t Number, std::int32_t Rows, std::int32_t PrintColor)
    : Doc_(&Document), GridStamp_(Document.NextGridStamp()) {
    SeriesNumber = Number;
    Look.PrintColorCode = PrintColor;
    MaxIndex = std::max<std::int32_t>(Rows, 0);
    Points.assign(std::size_t(MaxIndex), Tdata{});
    for (std::size_t R = 0; R < Points.size(); ++R)
        Points[R].Row = std::int32_t(R + 1);
    // The Y Fit column holds no cells until a fit or the user puts one in.
    Values_.resize(Layout_.size());
    Kinds_.resize(Layout_.size());
    for (int C = 0; C < 2; ++C) {
        Values_[C].assign(std::size_t(MaxIndex), 0);
        Kinds_[C].assign(std::size_t(MaxIndex), CellKind::Empty);
    }
    Headers_ = {" Index"};
    for (const ColumnKind Kind : Layout_)
        Headers_.push_back(ColumnHeader(Kind, SeriesNumber));
    FitObj.SeriesNo = SeriesNumber;
    Caption = "Series Number: " + std::to_string(SeriesNumber);
}

void Series::SetFileCaption(const std::string& Path) {
    Caption = "Series Number: " + std::to_string(SeriesNumber) + "   -   " + CaptionFileName(Path);
}

std::string Series::XHeader(std::int32_t Number) {
    return ColumnHeader(ColumnKind::X, Number);
}
std::string Series::YHeader(std::int32_t Number) {
    return ColumnHeader(ColumnKind::Y, Number);
}
std::string Series::YFitHeader(std::int32_t Number) {
    return ColumnHeader(ColumnKind::YFit, Number);
}

int Series::ColumnOf(ColumnKind Kind) const {
    const auto At = std::find(Layout_.begin(), Layout_.end(), Kind);
    return At == Layout_.end() ? -1 : int(At - Layout_.begin()) + 1;
}

void Series::SetLayout(std::vector<ColumnKind> Layout) {
    Layout_ = std::move(Layout);
    for (std::size_t K = 0; K < ErrorColumns_.size(); ++K)
        ErrorColumns_[K] = ColumnOf(ColumnKind(std::size_t(ColumnKind::YError) + K));
}

void Series::DropTypedTexts(int Col) {
    for (auto Typed = TypedTexts_.begin(); Typed != TypedTexts_.end();)
        Typed =
            Typed->first >> 32 == std::uint64_t(Col) ? TypedTexts_.erase(Typed) : std::next(Typed);
}

void Series::SetErrorShapes(ErrorShapes Shapes) {
    if (Shapes == Errors_) return;
    const std::vector<ColumnKind> Layout = ColumnLayout(Shapes);
    std::vector<ValueColumn> Values(Layout.size());
    std::vector<KindColumn> Kinds(Layout.size());
    std::vector<std::string> Headers{Headers_[0]};
    std::unordered_map<std::uint64_t, std::string> Typed;
    for (std::size_t C = 0; C < Layout.size(); ++C) {
        const int Old = ColumnOf(Layout[C]);
        if (Old < 0) {
            Headers.push_back(ColumnHeader(Layout[C], SeriesNumber));
            continue;
        }
        Values[C] = std::move(Values_[std::size_t(Old - 1)]);
        Kinds[C] = std::move(Kinds_[std::size_t(Old - 1)]);
        Headers.push_back(std::move(Headers_[std::size_t(Old)]));
        for (const auto& [Key, Text] : TypedTexts_)
            if (Key >> 32 == std::uint64_t(Old))
                Typed[TypedKey(int(C) + 1, int(Key & 0xFFFFFFFFu))] = Text;
    }
    Errors_ = Shapes;
    SetLayout(Layout);
    Values_ = std::move(Values);
    Kinds_ = std::move(Kinds);
    Headers_ = std::move(Headers);
    TypedTexts_ = std::move(Typed);
    if (EditCol >= ColumnCount()) EditRow = EditCol = 0;
    GridChanged();
}

int Series::ErrorBarOf(ColumnKind Symmetric, ColumnKind Low, ColumnKind High, int Row,
                       Extended& Below, Extended& Above) const {
    Extended Value = 0;
    const auto Of = [this](ColumnKind Kind) {
        return ErrorColumns_[std::size_t(Kind) - std::size_t(ColumnKind::YError)];
    };
    if (const int Col = Of(Symmetric); Col > 0) {
        if (!CellNumber(Col, Row, Value)) return 0;
        Below = Above = std::max<Extended>(Value, 0);
        return LowSide | HighSide;
    }
    const int LowCol = Of(Low), HighCol = Of(High);
    if (LowCol < 0) return 0;
    int Sides = 0;
    Below = Above = 0;
    if (CellNumber(LowCol, Row, Value)) {
        Below = std::max<Extended>(Value, 0);
        Sides |= LowSide;
    }
    if (CellNumber(HighCol, Row, Value)) {
        Above = std::max<Extended>(Value, 0);
        Sides |= HighSide;
    }
    return Sides;
}

bool Series::YErrorBar(int Row, Extended& Low, Extended& High) const {
    return ErrorBarOf(ColumnKind::YError, ColumnKind::YErrorLow, ColumnKind::YErrorHigh, Row, Low,
                      High) != 0;
}

bool Series::XErrorBar(int Row, Extended& Low, Extended& High) const {
    return ErrorBarOf(ColumnKind::XError, ColumnKind::XErrorLow, ColumnKind::XErrorHigh, Row, Low,
                      High) != 0;
}

namespace {

// The standard uncertainty of an error bar of the sides Sides: the mean of
// both, or the side it has.
Extended SigmaOf(int Sides, Extended Low, Extended High) {
    if (Sides == (Series::LowSide | Series::HighSide)) return Low == High ? Low : (Low + High) / 2;
    return Sides == Series::LowSide ? Low : High;
}

} // namespace

bool Series::YSigma(int Row, Extended& Sigma) const {
    Extended Low = 0, High = 0;
    const int Sides = ErrorBarOf(ColumnKind::YError, ColumnKind::YErrorLow, ColumnKind::YErrorHigh,
                                 Row, Low, High);
    if (Sides != 0) Sigma = SigmaOf(Sides, Low, High);
    return Sides != 0;
}

bool Series::XSigma(int Row, Extended& Sigma) const {
    Extended Low = 0, High = 0;
    const int Sides = ErrorBarOf(ColumnKind::XError, ColumnKind::XErrorLow, ColumnKind::XErrorHigh,
                                 Row, Low, High);
    if (Sides != 0) Sigma = SigmaOf(Sides, Low, High);
    return Sides != 0;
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
    switch (KindAt(C, R)) {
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
    switch (KindAt(C, R)) {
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
    StoreColumn(C);
    GridChanged();
    Extended Value = 0;
    if (!ParseNumber(Text, Value)) Value = 0; // text still being edited; present, worth 0
    Values_[C][R] = Value;
    Kinds_[C][R] = CellKind::Typed;
    TypedTexts_[TypedKey(Col, Row)] = std::move(Text);
}

void Series::SetCellValue(int Col, int Row, Extended Value) {
    const int C = Col - 1, R = Row - 1;
    StoreColumn(C);
    GridChanged();
    if (Kinds_[C][R] == CellKind::Typed) TypedTexts_.erase(TypedKey(Col, Row));
    Values_[C][R] = Value;
    Kinds_[C][R] = CellKind::Number;
}

void Series::ClearCell(int Col, int Row) {
    const int C = Col - 1, R = Row - 1;
    GridChanged();
    if (Kinds_[C].empty()) return; // a column without cells is empty throughout
    if (Kinds_[C][R] == CellKind::Typed) TypedTexts_.erase(TypedKey(Col, Row));
    Values_[C][R] = 0;
    Kinds_[C][R] = CellKind::Empty;
}

CellContent Series::Content(int Col, int Row) const {
    const int C = Col - 1, R = Row - 1;
    CellContent Result{KindAt(C, R), ValueAt(C, R), {}};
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

void Series::SetColumns(std::vector<KindColumn> Kinds, std::vector<ValueColumn> Values) {
    TypedTexts_.clear();
    Kinds.resize(Layout_.size());
    Values.resize(Layout_.size());
    for (std::size_t C = 0; C < Layout_.size(); ++C) {
        if (C >= 2 && Kinds[C].empty()) {
            Kinds_[C] = KindColumn();
            Values_[C] = ValueColumn();
            continue;
        }
        Kinds[C].resize(std::size_t(MaxIndex), CellKind::Empty);
        Values[C].resize(std::size_t(MaxIndex), 0);
        for (CellKind& K : Kinds[C])
            if (K == CellKind::Typed) K = CellKind::Number;
        Kinds_[C] = std::move(Kinds[C]);
        Values_[C] = std::move(Values[C]);
    }
    // The grid is new: a working copy of the old points, a remembered sort or
    // pixels kept for the old cells are no longer the series'.
    Points.clear();
    PointsHeld_ = false;
    GridChanged();
}

void Series::SetRowCount(std::int32_t NewMaxIndex) {
    NewMaxIndex = std::max<std::int32_t>(NewMaxIndex, 0);
    for (std::int32_t Row = NewMaxIndex + 1; Row <= MaxIndex; ++Row)
        for (int Col = ColX; Col < ColumnCount(); ++Col)
            ClearCell(Col, Row); // no typed text outlives its row
    for (std::size_t C = 0; C < Layout_.size(); ++C) {
        if (C >= 2 && Kinds_[C].empty()) continue; // stays without cells
        Values_[C].resize(std::size_t(NewMaxIndex), 0);
        Kinds_[C].resize(std::size_t(NewMaxIndex), CellKind::Empty);
    }
    if (PointsHeld_) {
        const std::size_t Held = Points.size();
        Points.resize(std::size_t(NewMaxIndex));
        for (std::size_t R = Held; R < Points.size(); ++R)
            Points[R].Row = std::int32_t(R + 1);
    }
    MaxIndex = NewMaxIndex;
    GridChanged();
    if (EditRow > MaxIndex) EditRow = EditCol = 0;
}

void Series::AdoptColumns(std::int32_t Rows, ValueColumn&& X, KindColumn&& XKinds, ValueColumn&& Y,
                          KindColumn&& YKinds) {
    const std::size_t N = std::size_t(std::max<std::int32_t>(Rows, 0));
    // Everything that takes memory comes first: should it run out, the
    // series is as it was.
    X.resize(N, 0);
    XKinds.resize(N, CellKind::Empty);
    Y.resize(N, 0);
    YKinds.resize(N, CellKind::Empty);
    SetRowCount(0);
    Values_[0] = std::move(X);
    Kinds_[0] = std::move(XKinds);
    Values_[1] = std::move(Y);
    Kinds_[1] = std::move(YKinds);
    // The fitted column starts empty, without cells until a fit fills it;
    // the series carries no errors.
    Errors_ = {};
    SetLayout(ColumnLayout({}));
    Values_.resize(Layout_.size());
    Kinds_.resize(Layout_.size());
    Headers_.resize(std::size_t(ColumnCount()));
    Values_[2] = ValueColumn();
    Kinds_[2] = KindColumn();
    MaxIndex = std::int32_t(N);
    // The grid is what the points would be: they are made when needed.
    Points.clear();
    Points.shrink_to_fit();
    PointsHeld_ = false;
    GridChanged();
}

void Series::AdoptColumn(int Col, ValueColumn&& Values, KindColumn&& Kinds) {
    const std::size_t C = std::size_t(Col - 1), N = std::size_t(std::max(MaxIndex, 0));
    Values.resize(N, 0);
    Kinds.resize(N, CellKind::Empty);
    DropTypedTexts(Col);
    Values_[C] = std::move(Values);
    Kinds_[C] = std::move(Kinds);
    GridChanged();
}

void Series::StoreColumn(int C) {
    KindColumn& Kinds = Kinds_[std::size_t(C)];
    if (!Kinds.empty() || MaxIndex <= 0) return;
    const std::size_t N = std::size_t(MaxIndex);
    // A long column is cleared on several threads.
    ValueColumn Values(N);
    KindColumn Empty(N);
    ForEachRange(N, 65536, [&](std::size_t First, std::size_t Last) {
        std::fill(Values.begin() + std::ptrdiff_t(First), Values.begin() + std::ptrdiff_t(Last),
                  Extended(0));
        std::fill(Empty.begin() + std::ptrdiff_t(First), Empty.begin() + std::ptrdiff_t(Last),
                  CellKind::Empty);
    });
    Values_[std::size_t(C)] = std::move(Values);
    Kinds = std::move(Empty);
}

Tdata Series::PointOfRow(std::size_t R) const {
    Tdata P;
    P.X = Values_[0][R];
    P.XValid = Kinds_[0][R] != CellKind::Empty;
    P.Y = Values_[1][R];
    P.YValid = Kinds_[1][R] != CellKind::Empty;
    P.YFit = ValueAt(2, int(R));
    P.YFitValid = KindAt(2, int(R)) != CellKind::Empty;
    P.Row = std::int32_t(R + 1);
    return P;
}

std::vector<Tdata> Series::CurrentPoints() const {
    if (PointsHeld_) return Points;
    std::vector<Tdata> Made(static_cast<std::size_t>(MaxIndex));
    for (std::size_t R = 0; R < Made.size(); ++R)
        Made[R] = PointOfRow(R);
    return Made;
}

void Series::DataToGrid() {
    // Points not held equal the grid already.
    if (!PointsHeld_) return;
    GridChanged();
    const std::size_t Rows = std::min(std::size_t(std::max(MaxIndex, 0)), Points.size());
    // Points without a fitted value leave a Y Fit column without cells so.
    const bool AnyFitted = SumOfBlocks(
        Rows,
        [this](std::size_t First, std::size_t Last) {
            return std::any_of(Points.begin() + std::ptrdiff_t(First),
                               Points.begin() + std::ptrdiff_t(Last),
                               [](const Tdata& P) { return P.YFitValid; });
        },
        [](bool& All, bool Part) { All = All || Part; });
    if (AnyFitted) StoreColumn(2);
    if (Layout_.size() > 3) FollowPoints(Rows);
    const int Columns = Kinds_[2].empty() ? 2 : 3;
    const auto Store = [this, Columns](std::size_t First, std::size_t Last) {
        for (int C = 0; C < Columns; ++C) {
            ValueColumn& Values = Values_[std::size_t(C)];
            KindColumn& Kinds = Kinds_[std::size_t(C)];
            for (std::size_t R = First; R < Last; ++R) {
                const Tdata& P = Points[R];
                const bool Valid = C == 0 ? P.XValid : C == 1 ? P.YValid : P.YFitValid;
                const Extended Value = C == 0 ? P.X : C == 1 ? P.Y : P.YFit;
                if (Kinds[R] == CellKind::Typed) TypedTexts_.erase(TypedKey(C + 1, int(R) + 1));
                Values[R] = Valid ? Value : 0;
                Kinds[R] = Valid ? CellKind::Number : CellKind::Empty;
            }
        }
    };
    // Typed texts live in one map: their rows are stored by one thread.
    if (TypedTexts_.empty())
        ForEachRange(Rows, 65536, Store);
    else
        Store(0, Rows);
}

void Series::FollowPoints(std::size_t Rows) {
    const bool Moved = SumOfBlocks(
        Rows,
        [this](std::size_t First, std::size_t Last) {
            for (std::size_t R = First; R < Last; ++R)
                if (Points[R].Row != std::int32_t(R + 1)) return true;
            return false;
        },
        [](bool& All, bool Part) { All = All || Part; });
    if (!Moved) return;
    for (std::size_t C = 3; C < Layout_.size(); ++C) {
        if (Kinds_[C].empty()) continue;
        ValueColumn Values(Values_[C].size());
        KindColumn Kinds(Kinds_[C].size());
        for (std::size_t R = 0; R < Kinds.size(); ++R) {
            const std::int32_t From = R < Rows ? Points[R].Row : std::int32_t(R + 1);
            const bool Held = From >= 1 && From <= MaxIndex;
            // A typed cell moves as the number its text reads as.
            Kinds[R] = Held && Kinds_[C][std::size_t(From - 1)] != CellKind::Empty
                           ? CellKind::Number
                           : CellKind::Empty;
            Values[R] = Kinds[R] == CellKind::Number ? Values_[C][std::size_t(From - 1)] : 0;
        }
        DropTypedTexts(int(C) + 1);
        Values_[C] = std::move(Values);
        Kinds_[C] = std::move(Kinds);
    }
    for (std::size_t R = 0; R < Rows; ++R)
        Points[R].Row = std::int32_t(R + 1);
}

void Series::GridToData() {
    PointsHeld_ = true;
    Sorted_.Stamp = 0; // the points are in grid order now
    Points.resize(std::size_t(MaxIndex));
    ForEachRange(Points.size(), 65536, [this](std::size_t First, std::size_t Last) {
        for (std::size_t R = First; R < Last; ++R)
            Points[R] = PointOfRow(R);
    });
}

namespace {

// Where the kinds of points lie: the first point that is not complete and
// the last one that is, the first empty one and the last one with only an
// X or only a Y (Count for none, or -1 for none of the last ones).
struct PointKinds {
    std::size_t FirstIncomplete, FirstEmpty;
    std::ptrdiff_t LastComplete = -1, LastPartial = -1;
};

PointKinds KindsOf(const std::vector<Tdata>& Points) {
    const std::size_t Count = Points.size();
    return SumOfBlocks(
        Count,
        [&](std::size_t First, std::size_t Last) {
            PointKinds Part{Count, Count};
            for (std::size_t I = First; I < Last; ++I) {
                const Tdata& P = Points[I];
                if (P.Complete()) {
                    Part.LastComplete = std::ptrdiff_t(I);
                    continue;
                }
                Part.FirstIncomplete = std::min(Part.FirstIncomplete, I);
                if (P.XValid || P.YValid)
                    Part.LastPartial = std::ptrdiff_t(I);
                else
                    Part.FirstEmpty = std::min(Part.FirstEmpty, I);
            }
            return Part;
        },
        [](PointKinds& All, const PointKinds& Part) {
            All.FirstIncomplete = std::min(All.FirstIncomplete, Part.FirstIncomplete);
            All.FirstEmpty = std::min(All.FirstEmpty, Part.FirstEmpty);
            All.LastComplete = std::max(All.LastComplete, Part.LastComplete);
            All.LastPartial = std::max(All.LastPartial, Part.LastPartial);
        });
}

// Whether the Count points from First are in the order of Less (ascending
// or descending X), as std::is_sorted tells.
template <class Order>
bool InOrder(std::vector<Tdata>::const_iterator First, std::size_t Count, const Order& Less) {
    return SumOfBlocks(
        Count,
        [&](std::size_t From, std::size_t To) {
            for (std::size_t I = std::max<std::size_t>(From, 1); I < To; ++I)
                if (Less(First[std::ptrdiff_t(I)], First[std::ptrdiff_t(I - 1)])) return false;
            return true;
        },
        [](bool& All, bool Part) { All = All && Part; });
}

// A stable sort of the Count points from First by Before (ascending or
// descending X), on several threads for many points: runs sorted side by
// side, then merged pairwise, each merge taking equal points from the
// earlier run first. A stable sort has one result only, so this is the order
// std::stable_sort gives. X values that are no number order nothing; points
// with them, and points the spare memory cannot be found for, are sorted on
// one thread as ever.
template <class Order>
void StableSort(std::vector<Tdata>::iterator First, std::size_t Count, const Order& Before) {
    constexpr std::size_t LeastRun = 65536;
    const auto Last = First + std::ptrdiff_t(Count);
    std::size_t Runs = 1;
    while (Runs * 2 <= WorkThreads() && Count / (Runs * 2) >= LeastRun)
        Runs *= 2;
    const auto AllNumbers = [&] {
        return SumOfBlocks(
            Count,
            [&](std::size_t From, std::size_t To) {
                for (std::size_t I = From; I < To; ++I)
                    if (std::isnan(First[std::ptrdiff_t(I)].X)) return false;
                return true;
            },
            [](bool& All, bool Part) { All = All && Part; });
    };
    if (Runs < 2 || !AllNumbers()) {
        std::stable_sort(First, Last, Before);
        return;
    }
    std::allocator<Tdata> Allocator;
    Tdata* Spare = nullptr;
    try {
        Spare = Allocator.allocate(Count);
    } catch (const std::bad_alloc&) {
        std::stable_sort(First, Last, Before);
        return;
    }
    const struct Release {
        std::allocator<Tdata>& Allocator;
        Tdata* Spare;
        std::size_t Count;
        ~Release() { Allocator.deallocate(Spare, Count); }
    } Releasing{Allocator, Spare, Count};
    // Each thread first touches the part of the spare points it fills.
    ForEachRange(Count, LeastRun, [&](std::size_t From, std::size_t To) {
        std::uninitialized_default_construct(Spare + From, Spare + To);
    });
    Tdata* const Points = &*First;
    const auto Bound = [&](std::size_t K) { return Count * K / Runs; };
    OnThreads(unsigned(Runs), [&](unsigned K) {
        std::stable_sort(Points + Bound(K), Points + Bound(K + 1), Before);
    });
    Tdata *From = Points, *To = Spare;
    for (std::size_t Width = 1; Width < Runs; Width *= 2) {
        OnThreads(unsigned(Runs / (2 * Width)), [&](unsigned Pair) {
            const std::size_t A = Bound(2 * Width * Pair), Middle = Bound(2 * Width * Pair + Width),
                              B = Bound(2 * Width * (Pair + 1));
            std::merge(From + A, From + Middle, From + Middle, From + B, To + A, Before);
        });
        std::swap(From, To);
    }
    if (From != Points)
        ForEachRange(Count, LeastRun, [&](std::size_t A, std::size_t B) {
            std::copy(From + A, From + B, Points + A);
        });
}

} // namespace

void Series::Compact() {
    GridToData();
    // The complete points come first, in row order; then the rows that hold
    // only an X or only a Y, in row order, so that a grid rewritten from the
    // list (after a fit or a sort) keeps them; then the rest. Points already
    // in that order are not moved.
    const PointKinds Kinds = KindsOf(Points);
    if (Kinds.LastComplete < std::ptrdiff_t(Kinds.FirstIncomplete) &&
        Kinds.LastPartial < std::ptrdiff_t(Kinds.FirstEmpty)) {
        ValidCount = std::int32_t(Kinds.FirstIncomplete);
        return;
    }
    const auto Incomplete = std::stable_partition(Points.begin(), Points.end(),
                                                  [](const Tdata& P) { return P.Complete(); });
    std::stable_partition(Incomplete, Points.end(),
                          [](const Tdata& P) { return P.XValid || P.YValid; });
    ValidCount = std::int32_t(Incomplete - Points.begin());
}

bool Series::Remembered(SortDirection Direction) const {
    const TGraphSettings& G = Doc_->GraphSettings;
    return Sorted_.Stamp == GridStamp_ && Sorted_.Direction == Direction &&
           Sorted_.LogX == G.LogX && Sorted_.LogY == G.LogY;
}

void Series::Remember(SortDirection Direction) {
    const TGraphSettings& G = Doc_->GraphSettings;
    Sorted_ = {GridStamp_, Direction, G.LogX, G.LogY, ValidCount, XMin, XMax, YMin, YMax};
}

SortedPoints Series::HeldView() const {
    SortedPoints View;
    if (!Points.empty()) {
        View.XValues = &Points[0].X;
        View.YValues = &Points[0].Y;
    }
    View.Stride = sizeof(Tdata) / sizeof(Extended);
    if (!Points.empty()) {
        View.Rows = &Points[0].Row;
        View.RowStride = sizeof(Tdata) / sizeof(std::int32_t);
    }
    View.Count = std::size_t(std::clamp<std::int64_t>(ValidCount, 0, std::int64_t(Points.size())));
    return View;
}

SortedPoints Series::GridView() const {
    SortedPoints View;
    View.XValues = Values_[0].data();
    View.YValues = Values_[1].data();
    View.Stride = 1;
    View.Count = std::size_t(std::clamp<std::int64_t>(ValidCount, 0, MaxIndex));
    return View;
}

// The complete rows come first, in ascending X, then the rows with only an
// X or only a Y, then the empty ones: sorting the points would give the rows
// as they stand.
bool Series::GridInAscendingOrder() const {
    const KindColumn &KX = Kinds_[0], &KY = Kinds_[1];
    const ValueColumn& X = Values_[0];
    const std::size_t N = std::size_t(std::max(MaxIndex, 0));
    std::size_t R = 0;
    for (; R < N && KX[R] != CellKind::Empty && KY[R] != CellKind::Empty; ++R)
        if (R > 0 && X[R] < X[R - 1]) return false;
    for (; R < N && (KX[R] != CellKind::Empty || KY[R] != CellKind::Empty); ++R)
        if (KX[R] != CellKind::Empty && KY[R] != CellKind::Empty) return false;
    for (; R < N; ++R)
        if (KX[R] != CellKind::Empty || KY[R] != CellKind::Empty) return false;
    return true;
}

void Series::XRangeOfSorted(const SortedPoints& View) {
    const std::size_t Count = View.Count;
    XMin = View.X(0);
    XMax = View.X(Count - 1);
    if (Doc_->GraphSettings.LogX) {
        for (std::size_t I = 0; I < Count; ++I) {
            XMin = View.X(I);
            if (XMin > 0) break;
        }
    }
}

void Series::YRangeOf(const SortedPoints& View) {
    if (View.Count < 1) return;
    const bool LogY = Doc_->GraphSettings.LogY;
    // The least Y (the least positive one on a log axis) and the greatest
    // of each block, where a Y that is no number is neither; both start from
    // the first Y, so that one that is no number stays, as in a loop over
    // the points from the first Y on.
    struct Extremes {
        Extended Low = std::numeric_limits<Extended>::infinity();
        Extended High = -std::numeric_limits<Extended>::infinity();
    };
    const Extremes Found = SumOfBlocks(
        View.Count,
        [&](std::size_t First, std::size_t Last) {
            Extremes Part;
            for (std::size_t I = First; I < Last; ++I) {
                const Extended Y = View.Y(I);
                if (Y < Part.Low && (!LogY || Y > 0)) Part.Low = Y;
                if (Y > Part.High) Part.High = Y;
            }
            return Part;
        },
        [](Extremes& All, const Extremes& Part) {
            All.Low = std::min(All.Low, Part.Low);
            All.High = std::max(All.High, Part.High);
        });
    Extended High = View.Y(0);
    Extended Low = LogY ? EmptyValue : View.Y(0);
    if (Found.Low < Low) Low = Found.Low;
    if (Found.High > High) High = Found.High;
    YMax = High;
    YMin = Low > EmptyThreshold ? 0.1L : Low;
}

void Series::TakeRemembered() {
    ValidCount = Sorted_.ValidCount;
    if (ValidCount >= 2) {
        XMin = Sorted_.XMin;
        XMax = Sorted_.XMax;
        YMin = Sorted_.YMin;
        YMax = Sorted_.YMax;
    }
}

void Series::SortByX(SortDirection Direction) {
    if (PointsHeld_ && Remembered(Direction)) {
        // The points are still what this sort left.
        TakeRemembered();
        return;
    }
    Compact();
    if (ValidCount < 2) {
        Remember(Direction);
        return;
    }
    // A stable sort with the comparison of an exchange sort gives the same
    // order: points with equal X keep their row order. Points already in
    // order stay as they are.
    const auto First = Points.begin();
    const std::size_t Count = std::size_t(ValidCount);
    if (Direction == SortDirection::Ascending) {
        const auto Less = [](const Tdata& A, const Tdata& B) { return A.X < B.X; };
        if (!InOrder(First, Count, Less)) StableSort(First, Count, Less);
    } else {
        const auto Greater = [](const Tdata& A, const Tdata& B) { return A.X > B.X; };
        if (!InOrder(First, Count, Greater)) StableSort(First, Count, Greater);
    }
    XRangeOfSorted(HeldView());
    YRange();
    Remember(Direction);
}

SortedPoints Series::SortedAscending() {
    if (Remembered(SortDirection::Ascending)) {
        TakeRemembered();
        return PointsHeld_ ? HeldView() : GridView();
    }
    if (!GridInAscendingOrder()) {
        SortByX(SortDirection::Ascending);
        return HeldView();
    }
    // The sorted points are the grid's rows: a series that holds a working
    // copy gets it refreshed without sorting, one that does not reads them
    // from the grid.
    if (PointsHeld_) GridToData();
    std::int32_t Complete = 0;
    while (Complete < MaxIndex && Kinds_[0][std::size_t(Complete)] != CellKind::Empty &&
           Kinds_[1][std::size_t(Complete)] != CellKind::Empty)
        ++Complete;
    ValidCount = Complete;
    const SortedPoints View = PointsHeld_ ? HeldView() : GridView();
    if (ValidCount >= 2) {
        XRangeOfSorted(View);
        YRangeOf(View);
    }
    Remember(SortDirection::Ascending);
    return View;
}

void Series::YRange() {
    YRangeOf(PointsHeld_ ? HeldView() : GridView());
}

void Series::ClearFit() {
    if (!FitPresent) return;
    FitObj.ClearCoef();
    SetCell(ColYFit, 0, YFitHeader(SeriesNumber));
    // An empty Y Fit column holds no cells.
    DropTypedTexts(ColYFit);
    Values_[2] = ValueColumn();
    Kinds_[2] = KindColumn();
    GridChanged();
    for (Tdata& P : Points) {
        P.YFit = 0;
        P.YFitValid = false;
    }
    FitObj.FitType = FitNone;
    FitObj.SetModel(nullptr);
    Look.Style = DropFitStyle(Look.Style);
    FitPresent = false;
}

} // namespace tessel

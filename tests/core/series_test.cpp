/*
 * Checks a series together with the document that owns it: numbers and slots, the points taken
 * from the grid, the sorts, the extremes and the clearing of a fit. The data exists as grid cells
 * and as the working copy Points; GridToData and DataToGrid carry it across, while Compact and
 * SortByX put the complete points first and count them in ValidCount. SortedAscending gives the
 * sorted view too and may reuse an earlier result, which the grid stamp ties to the state of the
 * cells. The largest tests compare such results bit by bit with those of a plainer way.
 */
#include "core/column_math.h"
#include "core/graph_settings.h"
#include "core/series_numbers.h"
#include "test_support.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace tessel {
namespace {

using SeriesTest = test::CoreTest;
using test::GridRows;
using test::MakeSeries;

TEST_F(SeriesTest, NewSeriesRecordAndGrid) {
    Series& S = Doc().NewSeries(3);
    EXPECT_EQ(&S.Doc(), &Doc());
    EXPECT_EQ(Doc().SeriesList(), std::vector<Series*>{&S});
    EXPECT_EQ(S.SeriesNumber, 1);
    EXPECT_EQ(S.MaxIndex, 3);
    EXPECT_EQ(S.Points.size(), 3u);
    EXPECT_EQ(S.FileName, "NoName.prn");
    EXPECT_EQ(S.Look.PrintColorCode, PrintDefault);
    EXPECT_EQ(S.Look.Style, StyleLine);
    EXPECT_TRUE(S.Look.LeftAxis && S.Look.ShowPoints);
    EXPECT_FALSE(S.FitPresent);
    EXPECT_EQ(S.FitObj.SeriesNo, 1);
    EXPECT_TRUE(S.FitObj.InDomain);
    EXPECT_FALSE(S.FitObj.FitOk);
    EXPECT_EQ(S.FitObj.FitType, FitNone);
    EXPECT_EQ(S.Cell(0, 0), " Index");
    EXPECT_EQ(S.Cell(1, 0), "             X1");
    EXPECT_EQ(S.Cell(2, 0), "             Y1");
    EXPECT_EQ(S.Cell(3, 0), "          Y1 Fit");
    EXPECT_EQ(S.Cell(0, 3), "      3");
    EXPECT_EQ(S.Cell(1, 3), "");
}

TEST_F(SeriesTest, NumbersTakeTheLowestFreeSlot) {
    SeriesHandle S1 = Doc().MakeSeries(1);
    SeriesHandle S2 = Doc().MakeSeries(1);
    SeriesHandle S3 = Doc().MakeSeries(1);
    EXPECT_EQ(S3->SeriesNumber, 3);
    // Resetting the handle closes series 2 and frees its slot, so the next series gets 2 although
    // 3 is still in use.
    S2.reset();
    EXPECT_FALSE(Doc().SeriesSlotUsed[2]);
    SeriesHandle Next = Doc().MakeSeries(1);
    EXPECT_EQ(Next->SeriesNumber, 2);
    EXPECT_EQ(Beeps, 0);
}

TEST_F(SeriesTest, TwentySecondSeriesBeepsAndGets7777) {
    std::vector<SeriesHandle> All;
    for (int I = 1; I <= 21; ++I)
        All.push_back(Doc().MakeSeries(1));
    EXPECT_EQ(All.back()->SeriesNumber, 21);
    EXPECT_EQ(Beeps, 0);
    {
        // With all 21 slots taken the next series is still made, but it gets the number 7777, one
        // beep and no slot of its own.
        SeriesHandle Extra = Doc().MakeSeries(1);
        EXPECT_EQ(Extra->SeriesNumber, 7777);
        EXPECT_EQ(Beeps, 1);
        EXPECT_FALSE(Doc().SeriesSlotUsed[22]);
    }
    // Its end frees nobody else's slot.
    for (int I = 1; I <= 21; ++I)
        EXPECT_TRUE(Doc().SeriesSlotUsed[I]);
}

TEST_F(SeriesTest, RequestedNumberIsTakenOnceWithPrintColourZero) {
    Series& S = Doc().NewSeriesNumbered(2, 9);
    EXPECT_EQ(S.SeriesNumber, 9);
    EXPECT_EQ(S.MaxIndex, 2);
    EXPECT_EQ(S.Look.PrintColorCode, 0);
    EXPECT_TRUE(Doc().SeriesSlotUsed[9]);
    EXPECT_EQ(S.Cell(2, 0), "             Y9");
    // The request was for that series only.
    Series& Next = Doc().NewSeries(2);
    EXPECT_EQ(Next.SeriesNumber, 1);
    EXPECT_EQ(Next.Look.PrintColorCode, PrintDefault);
}

TEST_F(SeriesTest, TheDocumentKeepsItsSeriesInListOrder) {
    Series& A = Doc().NewSeriesNumbered(1, 5);
    SeriesHandle B = Doc().MakeSeries(1);
    Series& C = Doc().NewSeries(1);
    EXPECT_EQ(B->SeriesNumber, 1);
    EXPECT_EQ(C.SeriesNumber, 2);
    // List order is the order of creation, here 5, 1, 2; the number does not decide the place.
    // SortSeriesList then orders by number: 1, 2, 5.
    EXPECT_EQ(Doc().SeriesList(), (std::vector<Series*>{&A, B.get(), &C}));
    Doc().SortSeriesList();
    EXPECT_EQ(Doc().SeriesList(), (std::vector<Series*>{B.get(), &C, &A}));
    B.reset(); // the handle closes its series
    EXPECT_EQ(Doc().SeriesList(), (std::vector<Series*>{&C, &A}));
    EXPECT_FALSE(Doc().SeriesSlotUsed[1]);
    Doc().CloseSeries(A);
    EXPECT_EQ(Doc().SeriesList(), std::vector<Series*>{&C});
    EXPECT_FALSE(Doc().SeriesSlotUsed[5]);
}

TEST_F(SeriesTest, ASeriesWorksWithItsOwnDocument) {
    TDocument Other;
    Other.GraphSettings.LogX = true;
    SeriesHandle S = Other.MakeSeries(3);
    EXPECT_EQ(S->SeriesNumber, 1); // numbers are the document's
    EXPECT_TRUE(Doc().SeriesList().empty());
    for (int R = 1; R <= 3; ++R) {
        // X becomes R * R - 2, that is -1, 2 and 7. On a linear axis XMin would be -1, so the 2
        // expected below shows that Other's setting was used.
        S->SetCellValue(Series::ColX, R, R * R - 2);
        S->SetCellValue(Series::ColY, R, R);
    }
    S->SortByX(SortDirection::Ascending);
    EXPECT_EQ(S->XMin, 2); // the smallest positive X: Other's axis is logarithmic
    BeginMathCommand(*S, {MathCommandKind::IndexX, 19});
    EXPECT_EQ(Other.MathOp, 19);
    EXPECT_EQ(Other.ConstantK, 3);
    EXPECT_EQ(Doc().MathOp, 0);
    EXPECT_EQ(Doc().ConstantK, 0);
}

TEST_F(SeriesTest, AdoptedSeriesTakeGridStampsOfTheirNewDocument) {
    TDocument From, Into;
    Series& Kept = Into.NewSeries(3);
    Series& Moved = From.NewSeriesNumbered(3, 2);
    // Many edits in From: its stamps run far ahead of those of Into.
    for (int K = 0; K < 40; ++K)
        Moved.SetCellValue(Series::ColX, 1 + K % 3, 5 + K % 3);
    for (int R = 1; R <= 3; ++R)
        Moved.SetCellValue(Series::ColY, R, R);
    // This leaves a sort remembered under the stamp of From, with X 5, 6, 7 in the rows. It is the
    // result that must not turn up again later.
    Moved.SortedAscending();
    const std::uint64_t StampInFrom = Moved.GridStamp();
    ASSERT_TRUE(Into.AdoptSeries(From));
    EXPECT_NE(Moved.GridStamp(), Kept.GridStamp());
    EXPECT_LT(Moved.GridStamp(), StampInFrom);
    // Edited in Into until its grid has the stamp it had in From: what was
    // worked out from the grid in From is not taken for this one.
    while (Moved.GridStamp() < StampInFrom)
        Moved.SetCellValue(Series::ColX, 3, -1);
    // The X cells are now 5, 6 and -1. The sort remembered in From would give 5 as the smallest X,
    // so -1 proves that a new one was made.
    Moved.SortedAscending();
    EXPECT_EQ(Moved.XMin, -1);
    EXPECT_EQ(Moved.SortedAscending().X(0), -1);
}

TEST_F(SeriesTest, CompactKeepsCompletePointsInRowOrderAndLeavesTheGrid) {
    auto S = MakeSeries(6, {{"3", "30"}, {"1", ""}, {"", "7"}, {"2", "20"}, {"", ""}, {"5", "50"}});
    S->Compact();
    EXPECT_EQ(S->ValidCount, 3);
    ASSERT_EQ(S->Points.size(), 6u);
    EXPECT_EQ(S->Points[0].X, 3);
    EXPECT_EQ(S->Points[1].X, 2);
    EXPECT_EQ(S->Points[2].X, 5);
    // Then the rows with only an X or only a Y, in row order, then the rest;
    // each point knows the row it came from.
    EXPECT_EQ(S->Points[3], (Tdata{1, 0, 0, true, false, false, 2}));
    EXPECT_EQ(S->Points[4], (Tdata{0, 7, 0, false, true, false, 3}));
    EXPECT_EQ(S->Points[5], (Tdata{0, 0, 0, false, false, false, 5}));
    EXPECT_EQ(S->Cell(1, 2), "1"); // the grid is unchanged
    // After Compact an index into Points no longer names a row: Points[1] was row 4. GridToData
    // reads the cells again, and Points[1] is row 2, with its X alone.
    S->GridToData();               // and restores the row correspondence
    EXPECT_EQ(S->Points[1].X, 1);
    EXPECT_TRUE(S->Points[1].XValid);
    EXPECT_FALSE(S->Points[1].YValid);
}

TEST_F(SeriesTest, EmptyGridLeavesExtremesAlone) {
    auto S = MakeSeries(4, {});
    S->XMin = 7;
    S->SortByX(SortDirection::Ascending);
    EXPECT_EQ(S->ValidCount, 0);
    // A sort with fewer than two complete points does not touch the extremes. With none XMin keeps
    // the 7 put in above, and with one XMax stays 0 though the point has X 5.
    EXPECT_EQ(S->XMin, 7);
    auto One = MakeSeries(2, {{"5", "1"}});
    One->SortByX(SortDirection::Ascending);
    EXPECT_EQ(One->ValidCount, 1);
    EXPECT_EQ(One->XMax, 0);
}

TEST_F(SeriesTest, SortByXIsStableBothWays) {
    auto S = MakeSeries(6, {{"2", "1"}, {"1", "2"}, {"2", "3"}, {"", "9"}, {"0", "4"}, {"2", "5"}});
    S->SortByX(SortDirection::Ascending);
    ASSERT_EQ(S->ValidCount, 5);
    // Y tells the rows apart. The three points with X 2 have Y 1, 3, 5 and must keep that order in
    // both directions, so the descending result is not the ascending one reversed.
    const Extended AscY[] = {4, 2, 1, 3, 5};
    for (int I = 0; I < 5; ++I)
        EXPECT_EQ(S->Points[std::size_t(I)].Y, AscY[I]) << I;
    EXPECT_EQ(S->XMin, 0);
    EXPECT_EQ(S->XMax, 2);
    EXPECT_EQ(S->YMin, 1);
    EXPECT_EQ(S->YMax, 5);
    S->SortByX(SortDirection::Descending);
    const Extended DescY[] = {1, 3, 5, 2, 4};
    for (int I = 0; I < 5; ++I)
        EXPECT_EQ(S->Points[std::size_t(I)].Y, DescY[I]) << I;
    // On linear axes the X extremes are those of the first and last sorted point, so a descending
    // sort leaves XMin 2 above XMax 0.
    EXPECT_EQ(S->XMin, 2);
    EXPECT_EQ(S->XMax, 0);
}

TEST_F(SeriesTest, LogarithmicAxesUsePositiveExtremes) {
    Doc().GraphSettings.LogX = true;
    Doc().GraphSettings.LogY = true;
    auto S = MakeSeries(4, {{"-1", "-5"}, {"0", "3"}, {"4", "0.5"}, {"9", "-2"}});
    S->SortByX(SortDirection::Ascending);
    // After the sort X is -1, 0, 4, 9. Zero and negatives have no logarithm, so XMin is the first
    // positive X, 4, and YMin the smallest positive Y, 0.5.
    EXPECT_EQ(S->XMin, 4);
    EXPECT_EQ(S->XMax, 9);
    EXPECT_EQ(S->YMin, 0.5L);
    EXPECT_EQ(S->YMax, 3);

    auto NoPositive = MakeSeries(3, {{"-3", "0"}, {"-1", "-1"}, {"-2", "-4"}});
    NoPositive->SortByX(SortDirection::Ascending);
    EXPECT_EQ(NoPositive->XMin, -1); // the last complete point
    // With no positive Y, YMin falls back to 0.1 while YMax stays the plain maximum, 0. YMin can
    // thus lie above YMax.
    EXPECT_EQ(NoPositive->YMin, 0.1L);
    EXPECT_EQ(NoPositive->YMax, 0);
}

TEST_F(SeriesTest, DataToGridAndBack) {
    auto S = MakeSeries(3, {});
    // The flags after the three numbers say which of X, Y and YFit are present. A value whose flag
    // is false becomes an empty cell, as the X of the next point does, and not a 0.
    S->Points[0] = {0.5L, -2, 1.0L / 3, true, true, true};
    S->Points[1] = {0, 7, 0, false, true, false};
    S->DataToGrid();
    EXPECT_EQ(GridRows(*S, 3), (std::vector<std::vector<std::string>>{
                                   {".5", "-2", ".333333333333"}, {"", "7", ""}, {"", "", ""}}));
    S->GridToData();
    EXPECT_EQ(S->Points[0].YFit, 1.0L / 3); // the cell keeps the value, not its text
    EXPECT_FALSE(S->Points[1].XValid);
    EXPECT_EQ(S->Points[1].X, 0);
}

// Whole columns set at once are the series' points from then on: neither a
// working copy nor a sort remembered from the old cells outlives them.
TEST_F(SeriesTest, SetColumnsReplacesThePointsAndTheRememberedSort) {
    auto S = MakeSeries(3, {{"1", "5"}, {"2", "6"}, {"3", "7"}});
    S->SortByX(SortDirection::Ascending); // a working copy, and its sort remembered
    ASSERT_TRUE(S->PointsHeld());
    const std::uint64_t Before = S->GridStamp();
    std::vector<KindColumn> Kinds(3);
    std::vector<ValueColumn> Values(3);
    Kinds[0] = Kinds[1] = KindColumn(3, CellKind::Number);
    Values[0] = ValueColumn{30, 10, 20};
    Values[1] = ValueColumn{-1, -2, -3};
    S->SetColumns(Kinds, Values);
    EXPECT_NE(S->GridStamp(), Before);
    const SortedPoints View = S->SortedAscending();
    ASSERT_EQ(View.Count, 3u);
    // The new cells sort to X 10, 20, 30 with Y -2, -3, -1. The old sort would have given 1 with Y
    // 5 here.
    EXPECT_EQ(View.X(0), 10);
    EXPECT_EQ(View.Y(0), -2);
    EXPECT_EQ(View.X(2), 30);
    EXPECT_EQ(S->YMin, -3);
}

TEST_F(SeriesTest, TextThatIsNotANumberCountsAsPresent) {
    auto S = MakeSeries(1, {{"12a", "3"}});
    S->GridToData();
    // The flag says that the cell is not empty, not that it holds a number. The leading 12 is not
    // used either: the value is 0.
    EXPECT_TRUE(S->Points[0].XValid);
    EXPECT_EQ(S->Points[0].X, 0);
}

TEST_F(SeriesTest, ClearFit) {
    auto S = MakeSeries(3, {{"1", "3"}, {"2", "5"}, {"3", "7"}});
    S->Look.Style = StyleLine;
    S->ClearFit(); // no fit: nothing at all changes
    EXPECT_EQ(S->Look.Style, StyleLine);

    // Each pair is the style before and after. Styles that include the fit fall back to their line
    // or bar, StyleFit alone becomes StyleLine, and the others stay.
    const std::pair<std::int32_t, std::int32_t> Styles[] = {
        {StyleFit, StyleLine},       {StyleLineFit, StyleLine}, {StyleBarFit, StyleBar},
        {StyleLine, StyleLine},      {StyleBar, StyleBar},      {StyleNone, StyleNone},
        {StyleLineBar, StyleLineBar}};
    for (auto [Before, After] : Styles) {
        S->FitObj.FitType = FitLinear;
        S->FitObj.RunFit();
        ASSERT_TRUE(S->FitPresent);
        S->SetCell(3, 0, "   % Error YFit");
        S->Look.Style = Before;
        S->ClearFit();
        EXPECT_EQ(S->Look.Style, After);
        EXPECT_FALSE(S->FitPresent);
        EXPECT_EQ(S->FitObj.FitType, FitNone);
        for (Extended C : S->FitObj.Coef)
            EXPECT_EQ(C, 0);
        EXPECT_EQ(S->Cell(3, 0), "          Y1 Fit");
        for (int R = 1; R <= 3; ++R)
            EXPECT_EQ(S->Cell(3, R), "");
        // The fit has to vanish from the working copy as well as from the cells, or a later
        // DataToGrid would write it back.
        for (const Tdata& P : S->Points)
            EXPECT_FALSE(P.YFitValid);
    }
}

// The sorted points read from the grid where it is in order give what
// SortByX gives a twin series, also after edits and on logarithmic axes.
TEST_F(SeriesTest, SortedPointsAreThoseOfSortByX) {
    struct Case {
        const char* Name;
        std::vector<test::Row> Rows;
    };
    const Case Cases[] = {
        {"in order", {{"1", "5"}, {"2", "-1"}, {"2", "3"}, {"4", "0.5"}}},
        {"in order, empty rows after", {{"1", "5"}, {"2", "0"}, {"", ""}, {"", ""}}},
        {"out of order", {{"3", "1"}, {"1", "2"}, {"2", "-4"}}},
        {"half a row amid", {{"1", "1"}, {"2", ""}, {"3", "3"}}},
        {"half a row at the end", {{"1", "1"}, {"2", "2"}, {"", "7"}}},
        {"half rows, then empty ones", {{"1", "1"}, {"3", ""}, {"", "7"}, {"", ""}}},
        {"half rows amid empty ones", {{"1", "1"}, {"", ""}, {"3", ""}, {"", ""}}},
        {"typed text", {{"1", "1"}, {"2", "abc"}, {"3", "-0.25"}}},
        {"one point", {{"", ""}, {"-2", "0.125"}}},
        {"none", {{"", ""}, {"", ""}}},
    };
    for (const Case& C : Cases)
        for (const bool Log : {false, true})
            for (const bool Held : {true, false}) {
                Doc().GraphSettings.LogX = Doc().GraphSettings.LogY = Log;
                const int Rows = int(C.Rows.size());
                SeriesHandle A = MakeSeries(Rows, C.Rows), B = MakeSeries(Rows, C.Rows);
                if (!Held) {
                    // As a reader leaves it: the cells alone, without a working copy.
                    KindColumn KX(A->ColumnKinds(Series::ColX)), KY(A->ColumnKinds(Series::ColY));
                    // Typed cells are relabelled as numbers while their values are copied as they
                    // are, so "abc" is adopted with the value it already had and A must still
                    // match B, whose cells stay typed.
                    for (CellKind& K : KX)
                        if (K == CellKind::Typed) K = CellKind::Number;
                    for (CellKind& K : KY)
                        if (K == CellKind::Typed) K = CellKind::Number;
                    A->AdoptColumns(Rows, ValueColumn(A->ColumnValues(Series::ColX)), std::move(KX),
                                    ValueColumn(A->ColumnValues(Series::ColY)), std::move(KY));
                    ASSERT_FALSE(A->PointsHeld());
                }
                // The first pass leaves a sort that could be reused; the second changes row 1 and
                // must not get it. In "out of order" the edit turns X 3, 1, 2 into -9, 1, 2, so
                // the grid goes from unsorted to sorted as well.
                for (int Edit = 0; Edit < 2; ++Edit) {
                    if (Edit == 1) {
                        // Now a point before the others.
                        A->SetCellValue(Series::ColX, 1, -9);
                        B->SetCellValue(Series::ColX, 1, -9);
                    }
                    // With fewer than two complete points the extremes are left as they are. A 42
                    // that one series keeps and the other overwrites would show as a difference.
                    A->XMin = A->XMax = A->YMin = A->YMax = B->XMin = B->XMax = B->YMin = B->YMax =
                        42;
                    const SortedPoints View = A->SortedAscending();
                    B->SortByX(SortDirection::Ascending);
                    const std::string Where = std::string(C.Name) + (Log ? ", log" : "") +
                                              (Edit ? ", edited" : "") + (Held ? "" : ", not held");
                    ASSERT_EQ(A->ValidCount, B->ValidCount) << Where;
                    EXPECT_EQ(View.Count, std::size_t(B->ValidCount)) << Where;
                    // Bits tell 0 from -0 and let a NaN equal itself, which a comparison of the
                    // values would not.
                    EXPECT_EQ(test::Bits(A->XMin), test::Bits(B->XMin)) << Where;
                    EXPECT_EQ(test::Bits(A->XMax), test::Bits(B->XMax)) << Where;
                    EXPECT_EQ(test::Bits(A->YMin), test::Bits(B->YMin)) << Where;
                    EXPECT_EQ(test::Bits(A->YMax), test::Bits(B->YMax)) << Where;
                    for (std::size_t I = 0; I < View.Count; ++I) {
                        EXPECT_EQ(test::Bits(View.X(I)), test::Bits(B->Points[I].X)) << Where;
                        EXPECT_EQ(test::Bits(View.Y(I)), test::Bits(B->Points[I].Y)) << Where;
                    }
                    // Asked again without a change, the same; all of the
                    // points, half rows included, as the sort leaves them.
                    EXPECT_EQ(A->SortedAscending().Count, View.Count) << Where;
                    const std::vector<Tdata> All = A->CurrentPoints();
                    ASSERT_EQ(All.size(), B->Points.size()) << Where;
                    for (std::size_t I = 0; I < All.size(); ++I)
                        EXPECT_TRUE(All[I].XValid == B->Points[I].XValid &&
                                    All[I].YValid == B->Points[I].YValid &&
                                    test::Bits(All[I].X) == test::Bits(B->Points[I].X) &&
                                    test::Bits(All[I].Y) == test::Bits(B->Points[I].Y))
                            << Where << ", point " << I;
                }
            }
}

// A sort of several blocks of rows looks at them by blocks and sorts them on
// several threads: it leaves what a stable partition and a stable sort of
// all the rows at once leave, with the extremes of a loop over the complete
// points, wherever a row that breaks the order lies.
TEST_F(SeriesTest, SortOfManyRowsIsThatOfOneLoop) {
    // Three whole blocks and a piece of 100 rows, 196708 in all. The blocks start at rows 1,
    // 65537, 131073 and 196609, the places where a result joined from blocks could go wrong.
    constexpr int Block = 65536, Rows = 3 * Block + 100;
    const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
    struct Change {
        int Row; // 1-based
        bool X;  // else Y
        Extended Value;
        bool Clear;
    };
    struct Case {
        const char* Name;
        std::vector<Change> Changes;
        bool Log = false;
        // X in no order, each value on many rows, so that only a stable
        // sort gives the rows' order.
        bool Scrambled = false;
        SortDirection Direction = SortDirection::Ascending;
    };
    // Before the changes, rows up to Rows - 60 are complete. Row Block is the last of its block,
    // so an X of 1e6 there breaks the order just between two blocks. In the tail, clearing X at
    // Rows - 50 makes a wholly empty row among those with an X alone; clearing Y there has no
    // effect, as there was none.
    const Case Cases[] = {
        {"in order", {}, false},
        {"in order, log", {}, true},
        {"half a row where a block starts", {{Block + 1, false, 0, true}}, false},
        {"empty rows amid the tail",
         {{Rows - 50, false, 0, true}, {Rows - 50, true, 0, true}, {Rows - 40, false, 0, true}},
         false},
        {"out of order across blocks", {{Block, true, 1e6L, false}}, false},
        {"out of order within the last block", {{Rows - 60, true, -1e6L, false}}, false},
        {"no number where a block starts", {{2 * Block + 1, false, NaN, false}}, false},
        {"no number first", {{1, false, NaN, false}}, true},
        {"scrambled", {}, false, true},
        {"scrambled, descending", {}, false, true, SortDirection::Descending},
        {"scrambled, an X that is no number", {{5, true, NaN, false}}, false, true},
        {"in order, descending", {}, false, false, SortDirection::Descending},
    };
    for (const Case& C : Cases) {
        Doc().GraphSettings.LogX = Doc().GraphSettings.LogY = C.Log;
        auto S = MakeSeries(Rows, {});
        // The last 30 rows empty, the 30 before them with an X alone.
        for (int R = 1; R <= Rows - 30; ++R) {
            // Scrambled X takes 1009 values from 0 to 100.8, each on about 195 rows. R * 7919
            // stays below 1.56e9 and fits a 32-bit int; many more rows would overflow it. In
            // order, X runs up from -49.999 and passes 0 at row 50000, so a logarithmic axis meets
            // negative values too.
            const Extended X =
                C.Scrambled ? Extended(R * 7919 % 1009) / 10 : Extended(R) / 1000 - 50;
            S->SetCellValue(Series::ColX, R, X);
            if (R <= Rows - 60) S->SetCellValue(Series::ColY, R, (R % 7) * X - 3);
        }
        for (const Change& E : C.Changes) {
            const int Col = E.X ? Series::ColX : Series::ColY;
            if (E.Clear)
                S->ClearCell(Col, E.Row);
            else
                S->SetCellValue(Col, E.Row, E.Value);
        }
        S->GridToData();
        std::vector<Tdata> Expected = S->Points;
        // Two stable partitions give complete rows, then rows with X or Y alone, then empty ones,
        // each group in row order. Incomplete marks the end of the first group, and just that
        // group is sorted.
        const auto Incomplete = std::stable_partition(Expected.begin(), Expected.end(),
                                                      [](const Tdata& P) { return P.Complete(); });
        std::stable_partition(Incomplete, Expected.end(),
                              [](const Tdata& P) { return P.XValid || P.YValid; });
        if (C.Direction == SortDirection::Ascending)
            std::stable_sort(Expected.begin(), Incomplete,
                             [](const Tdata& A, const Tdata& B) { return A.X < B.X; });
        else
            std::stable_sort(Expected.begin(), Incomplete,
                             [](const Tdata& A, const Tdata& B) { return A.X > B.X; });
        const std::size_t Count = std::size_t(Incomplete - Expected.begin());
        // Comparisons with NaN are false: a NaN in the first Y stays in High to the end, while a
        // later one is passed over. On a logarithmic axis Low starts at EmptyValue, so that the
        // first positive Y replaces it.
        Extended High = Expected[0].Y, Low = C.Log ? EmptyValue : Expected[0].Y;
        for (std::size_t I = 0; I < Count; ++I) {
            const Extended Y = Expected[I].Y;
            if (Y < Low && (!C.Log || Y > 0)) Low = Y;
            if (Y > High) High = Y;
        }

        S->SortByX(C.Direction);
        ASSERT_EQ(S->ValidCount, std::int32_t(Count)) << C.Name;
        EXPECT_EQ(test::Bits(S->YMax), test::Bits(High)) << C.Name;
        EXPECT_EQ(test::Bits(S->YMin), test::Bits(Low > EmptyThreshold ? 0.1L : Low)) << C.Name;
        ASSERT_EQ(S->Points.size(), Expected.size()) << C.Name;
        // The 80 bits of each value, as test::Bits compares them, but fast.
        const auto Same = [](Extended A, Extended B) { return std::memcmp(&A, &B, 10) == 0; };
        std::size_t Wrong = 0;
        for (std::size_t I = 0; I < Expected.size(); ++I)
            Wrong += !(S->Points[I].XValid == Expected[I].XValid &&
                       S->Points[I].YValid == Expected[I].YValid &&
                       Same(S->Points[I].X, Expected[I].X) && Same(S->Points[I].Y, Expected[I].Y));
        EXPECT_EQ(Wrong, 0u) << C.Name;
    }
}

} // namespace
} // namespace tessel

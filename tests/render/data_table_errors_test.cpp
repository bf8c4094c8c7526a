// Print Data of series that carry errors: a column per error, headed by its
// name, each error beside its point, the columns spread so that they fit.
#include "core/document.h"
#include "core/fit_equations.h"
#include "core/number_text.h"
#include "core/series.h"
#include "recording_canvas.h"
#include "render/data_table_columns.h"
#include "render/data_tables.h"
#include "test_document.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

constexpr ErrorShape None = ErrorShape::None, Sym = ErrorShape::Symmetric,
                     Asym = ErrorShape::Asymmetric;

class RecordedPages : public PrintDocument {
public:
    RecordedPages(int Width, int Height) : Width_(Width), Height_(Height) { NewPage(); }
    Canvas& Page() override { return *Pages.back(); }
    void NewPage() override {
        Pages.push_back(std::make_unique<RecordingCanvas>(Width_, Height_, 300));
    }
    int PageNumber() const override { return int(Pages.size()); }
    std::vector<std::unique_ptr<RecordingCanvas>> Pages;

private:
    int Width_, Height_;
};

// The texts of a page by line: X and text, left to right, with the size.
struct Placed {
    int X;
    std::string Text;
    int PointSize;
};
std::map<int, std::vector<Placed>> LinesOf(const RecordingCanvas& Page) {
    std::map<int, std::vector<Placed>> Lines;
    for (const CanvasOp& Op : Page.OfKind(OpKind::Text))
        Lines[Op.At().Y / DataLinePitch].push_back({Op.At().X, Op.Text, Op.Font.PointSize});
    return Lines;
}
std::vector<std::string> Texts(const std::vector<Placed>& Line) {
    std::vector<std::string> Out;
    for (const Placed& P : Line)
        Out.push_back(P.Text);
    return Out;
}
// The line whose first text is Text.
const std::vector<Placed>* LineStarting(const std::map<int, std::vector<Placed>>& Lines,
                                        const std::string& Text) {
    for (const auto& [Number, Line] : Lines)
        if (!Line.empty() && Line[0].Text == Text) return &Line;
    return nullptr;
}

class DataTableErrorsTest : public ::testing::Test {
protected:
    static constexpr int PageWidth = 2400, PageHeight = 3300;

    void SetUp() override { NewTestDocument(); }
    void TearDown() override {
        while (!Doc().SeriesList().empty())
            Doc().CloseSeries(*Doc().SeriesList().back());
    }

    // A series of the points (X, Y), with the errors Shapes, error column
    // C of row R holding R * 10^-(C - 3).
    static Series& Add(const std::vector<std::pair<int, int>>& Points, ErrorShapes Shapes) {
        Series& S = Doc().NewSeries(int(Points.size()));
        for (std::size_t I = 0; I < Points.size(); ++I) {
            S.SetCellValue(Series::ColX, int(I) + 1, Points[I].first);
            S.SetCellValue(Series::ColY, int(I) + 1, Points[I].second);
        }
        S.SetErrorShapes(Shapes);
        for (int Col = Series::ColYFit + 1; Col < S.ColumnCount(); ++Col) {
            Extended Scale = 1;
            for (int K = Series::ColYFit; K < Col; ++K)
                Scale /= 10;
            for (int Row = 1; Row <= S.MaxIndex; ++Row)
                S.SetCellValue(Col, Row, Row * Scale);
        }
        return S;
    }
    static void Fit(Series& S) {
        S.FitObj.FitType = FitLinear;
        S.FitObj.RunFit();
        ASSERT_TRUE(S.FitObj.FitOk);
        S.DataToGrid();
        S.FitPresent = true;
    }
    static RecordedPages Print(int Width = PageWidth, int Height = PageHeight,
                               PageOrientation Orientation = PageOrientation::Portrait) {
        RecordedPages Printed(Width, Height);
        PrintDataTables(Printed, Orientation, Doc(), false);
        return Printed;
    }
};

TEST_F(DataTableErrorsTest, APlainTableGetsAColumnPerErrorBesideTheRowsValues) {
    Series& S = Add({{1, 10}, {2, 20}}, {Sym, Asym});
    S.ClearCell(5, 2); // dX- of row 2 left empty
    const auto Lines = LinesOf(*Print().Pages[0]);
    const std::vector<Placed>* Headings = LineStarting(Lines, "Index");
    ASSERT_NE(Headings, nullptr);
    EXPECT_EQ(Texts(*Headings), (std::vector<std::string>{"Index", "X", "Y", "dY", "dX-", "dX+"}));
    const std::vector<Placed>* Row1 = LineStarting(Lines, "1");
    const std::vector<Placed>* Row2 = LineStarting(Lines, "2");
    ASSERT_NE(Row1, nullptr);
    ASSERT_NE(Row2, nullptr);
    EXPECT_EQ(Texts(*Row1),
              (std::vector<std::string>{"1", S.Cell(1, 1), S.Cell(2, 1), ".1", ".01", ".001"}));
    EXPECT_EQ(Texts(*Row2),
              (std::vector<std::string>{"2", S.Cell(1, 2), S.Cell(2, 2), ".2", ".002"}));
    // Each text under its heading, in the headings' size.
    for (std::size_t I = 0; I < Headings->size(); ++I) {
        EXPECT_EQ((*Row1)[I].X, (*Headings)[I].X) << (*Headings)[I].Text;
        EXPECT_EQ((*Row1)[I].PointSize, (*Headings)[I].PointSize);
    }
    EXPECT_EQ((*Row2)[4].X, (*Headings)[5].X);
}

TEST_F(DataTableErrorsTest, AFittedTablePrintsEachErrorBesideItsPointAfterTheSort) {
    // The fit sorts the points by X: the row of X = 1 (with dY- .3) comes
    // first, and its errors with it.
    Series& S = Add({{3, 7}, {2, 5}, {1, 2}}, {Asym, None});
    Fit(S);
    const auto Lines = LinesOf(*Print().Pages[0]);
    const std::vector<Placed>* Headings = LineStarting(Lines, "Index");
    ASSERT_NE(Headings, nullptr);
    EXPECT_EQ(Texts(*Headings),
              (std::vector<std::string>{"Index", "X", "Y", "YFit", "dY-", "dY+"}));
    const std::vector<Placed>* First = LineStarting(Lines, "1");
    ASSERT_NE(First, nullptr);
    ASSERT_EQ(First->size(), 6u);
    EXPECT_EQ((*First)[1].Text, FormatCell(1));
    EXPECT_EQ((*First)[4].Text, ".3");
    EXPECT_EQ((*First)[5].Text, ".03");
    // The coefficients are in the size of the other lines.
    const std::vector<Placed>* A = LineStarting(Lines, "A   = " + FormatCell(S.FitObj.Coef[0]));
    ASSERT_NE(A, nullptr);
    EXPECT_EQ((*A)[0].PointSize, DataTablePointSize);
}

// Every table with errors, on narrow and wide pages: the columns in order,
// as far apart as the widest cell text needs (7.42 ems of the bold face for
// "-1.23457E+0012", and an em between columns), within the page; 12 points
// where the page has room, smaller only where it has not.
TEST_F(DataTableErrorsTest, TheColumnsFitThePageAndNeverRunIntoEachOther) {
    struct Case {
        ErrorShapes Shapes;
        DataTableKind Kind;
        int Width;
        int PointSize;
    };
    const DataTableKind Fitted = DataTableKind::Fitted, Plain = DataTableKind::Plain;
    const Case Cases[] = {
        {{Sym, None}, Plain, 2400, 12},   {{Sym, None}, Fitted, 2400, 12},
        {{None, Sym}, Plain, 2330, 12},   {{Sym, Sym}, Plain, 2400, 12},
        {{Sym, Sym}, Fitted, 2400, 11},   {{Asym, Asym}, Fitted, 2400, 8},
        {{Asym, Asym}, Fitted, 3300, 11}, {{Asym, Asym}, Plain, 3300, 12},
        {{Asym, Sym}, Plain, 1200, 5},    {{Sym, None}, Plain, 1600, 12},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Width) + " wide, " + std::to_string(int(C.Shapes.Y)) + "/" +
                     std::to_string(int(C.Shapes.X)));
        Series& S = Add({{1, 1}, {2, 2}}, C.Shapes);
        S.SetRowCount(12000); // five digits in the index column
        const PrintedTableLayout L = DataTableColumns(S, C.Kind, C.Width, 300);
        EXPECT_EQ(L.PointSize, C.PointSize);
        // Whether the room from column A to column B, or to the page's
        // edge, holds MilliEms thousandths of an em.
        const auto Holds = [&L](int From, int To, std::int64_t MilliEms) {
            return std::int64_t(To - From) * 72 * 1000 >= MilliEms * L.PointSize * 300;
        };
        ASSERT_EQ(L.Columns.size(), std::size_t(S.ColumnCount() - (C.Kind == Plain ? 1 : 0)));
        std::size_t I = 0;
        for (int Col = 0; Col < S.ColumnCount(); ++Col) {
            if (C.Kind == Plain && Col == Series::ColYFit) continue;
            EXPECT_EQ(L.Columns[I].Col, Col);
            if (Col > Series::ColYFit) {
                EXPECT_EQ(L.Columns[I].Heading, ColumnName(S.KindOfColumn(Col)));
            }
            ++I;
        }
        EXPECT_GE(L.Columns[0].X, 0);
        // "12000" or "Index", the wider, then an em.
        EXPECT_TRUE(Holds(L.Columns[0].X, L.Columns[1].X, 5 * 556 + 1000));
        for (std::size_t K = 2; K < L.Columns.size(); ++K)
            EXPECT_TRUE(Holds(L.Columns[K - 1].X, L.Columns[K].X, 7422 + 1000)) << K;
        EXPECT_TRUE(Holds(L.Columns.back().X, C.Width, 7422));
        Doc().CloseSeries(S);
    }
}

TEST_F(DataTableErrorsTest, ContinuedPagesRepeatTheErrorHeadingsAndCountAsPrinted) {
    std::vector<std::pair<int, int>> Points;
    for (int I = 1; I <= 30; ++I)
        Points.push_back({I, 2 * I + I % 3});
    Fit(Add(Points, {Asym, Asym}));
    Add(Points, {Sym, None});
    const RecordedPages Printed = Print(PageWidth, 1100);
    ASSERT_EQ(int(Printed.Pages.size()),
              DataTablePages(PageWidth, 1100, PageOrientation::Portrait, Doc()));
    ASSERT_GE(Printed.Pages.size(), 4u);
    const auto Page2 = LinesOf(*Printed.Pages[1]);
    const std::vector<Placed>* Headings = LineStarting(Page2, "Index");
    ASSERT_NE(Headings, nullptr);
    EXPECT_EQ(Texts(*Headings),
              (std::vector<std::string>{"Index", "X", "Y", "YFit", "dY-", "dY+", "dX-", "dX+"}));
    EXPECT_EQ((*Headings)[0].PointSize, 8);
    const std::vector<Placed>* Row = LineStarting(Page2, "12");
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->size(), 8u);
    EXPECT_EQ(Row->back().PointSize, 8);
    EXPECT_EQ(Row->back().X, Headings->back().X);
    // The continued series heading keeps its size.
    EXPECT_EQ(Page2.at(5).front().PointSize, DataTablePointSize);
}

} // namespace
} // namespace tessel::test

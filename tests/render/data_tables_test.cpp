/*
 * Prints the data tables of small charts onto recorded pages and checks which text stands on which
 * line, in which column and colour, and where pages break. A test fills series through Add, fits
 * them where it needs a fit, and calls Print, which runs PrintDataTables on a RecordedDocument.
 * TextsOf or Lines then turns the recorded text operations into values to compare. The tests work
 * on the document behind Doc(), so a test that runs several cases closes the series of one before
 * it builds the next. Many expected line numbers follow from the last data line, which depends on
 * page height and orientation.
 */
#include "core/colors.h"
#include "core/document.h"
#include "core/equation_fit_model.h"
#include "core/fit_equations.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "core/series.h"
#include "recording_canvas.h"
#include "render/data_tables.h"
#include "test_document.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

constexpr TColor Black = RGB(0, 0, 0);

// A print job whose pages are recordings.
class RecordedDocument : public PrintDocument {
public:
    // The first page has to exist from the start, since Page() returns the last entry of Pages and
    // must not find the list empty. PageNumber() is the count of pages, so it begins at 1.
    RecordedDocument(int Width, int Height) : Width_(Width), Height_(Height) { NewPage(); }
    Canvas& Page() override { return *Pages.back(); }
    void NewPage() override {
        Pages.push_back(std::make_unique<RecordingCanvas>(Width_, Height_, 300));
    }
    int PageNumber() const override { return int(Pages.size()); }

    // Each page lives on the heap, so a Canvas reference taken from Page() still points to its
    // page after NewPage() makes the list grow. It also means a RecordedDocument can be moved but
    // not copied.
    std::vector<std::unique_ptr<RecordingCanvas>> Pages;

private:
    int Width_, Height_;
};

// Holds copies of what was drawn, with Line already divided out of the Y position. The tests need
// the copies: in TextsOf(*Print().Pages[0]) the printed document is a temporary that is gone when
// the statement ends.
struct Placed {
    std::string Text;
    int X, Line;
    TextAlign Align;
    CanvasFont Font;
    TColor Brush;
};

// The texts of one page with their line numbers.
std::vector<Placed> TextsOf(const RecordingCanvas& Page) {
    std::vector<Placed> Found;
    for (const CanvasOp& Op : Page.OfKind(OpKind::Text)) {
        // The division below drops a remainder, so a text slightly off its line would still get a
        // believable line number. This check catches it first.
        EXPECT_EQ(Op.At().Y % DataLinePitch, 0) << Op.Text;
        Found.push_back(
            {Op.Text, Op.At().X, Op.At().Y / DataLinePitch, Op.Align, Op.Font, Op.Brush});
    }
    return Found;
}

// Returns the first text that matches in full, so "X" does not find "Index", and null if there is
// none. The pointer leads into Texts, which therefore has to outlive it; do not pass a temporary
// list.
const Placed* Find(const std::vector<Placed>& Texts, const std::string& Text) {
    for (const Placed& P : Texts)
        if (P.Text == Text) return &P;
    return nullptr;
}

class DataTablesTest : public ::testing::Test {
protected:
    // A portrait page of 2400 x 3300 printable pixels: U = 24, M = 57.
    static constexpr int PageWidth = 2400, PageHeight = 3300, U = 24;

    void SetUp() override {
        NewTestDocument();
        Doc().BeepHandler = [this] { ++Beeps; };
    }
    // The beep handler set in SetUp holds a pointer to this fixture, while Doc() can be reached
    // without it. Clearing the handler here keeps a later beep from calling into a destroyed test.
    void TearDown() override {
        CloseAllSeries();
        Doc().BeepHandler = {};
    }

    // A series of the chart with the given (X, Y) cell texts.
    static Series& Add(const std::vector<std::pair<std::string, std::string>>& Rows,
                       int MaxIndex = 0) {
        // Without a MaxIndex the series gets two rows more than it has data, so even the simplest
        // tables end in empty rows that must not be printed. Cell rows count from 1, the entries
        // of Rows from 0.
        Series& S = Doc().NewSeries(MaxIndex > 0 ? MaxIndex : int(Rows.size()) + 2);
        for (std::size_t I = 0; I < Rows.size(); ++I) {
            S.SetCell(Series::ColX, int(I) + 1, Rows[I].first);
            S.SetCell(Series::ColY, int(I) + 1, Rows[I].second);
        }
        return S;
    }
    // ASSERT_TRUE leaves only this function, not the test that called it. After a failed fit the
    // failure is reported and the two steps below it are skipped, but the calling test goes on.
    static void Fit(Series& S, int Type) {
        S.FitObj.FitType = Type;
        S.FitObj.RunFit();
        ASSERT_TRUE(S.FitObj.FitOk);
        S.DataToGrid();
        S.FitPresent = true;
    }

    RecordedDocument Print(PageOrientation Orientation = PageOrientation::Portrait,
                           int Width = PageWidth, int Height = PageHeight,
                           bool WithStatistics = false) {
        RecordedDocument Printed(Width, Height);
        PrintDataTables(Printed, Orientation, Doc(), WithStatistics);
        return Printed;
    }
    // Closes every series of the chart; its settings stay.
    static void CloseAllSeries() {
        // Closes from the back until the list is empty, so it relies on CloseSeries taking the
        // series out of SeriesList().
        while (!Doc().SeriesList().empty())
            Doc().CloseSeries(*Doc().SeriesList().back());
    }

    int Beeps = 0;
};

// The last line is the number of whole lines in the height, less 3 or 6. With 55 pixels a line,
// 3300 holds 60 and gives 57, while 2400 holds 43 and gives 43 - 6 = 37. A page of 54 pixels holds
// no whole line, and the result is then -3 rather than being raised to 0.
TEST_F(DataTablesTest, LastLineLeavesThreeLinesInPortraitAndSixInLandscape) {
    EXPECT_EQ(LastDataLine(3300, PageOrientation::Portrait), 57);
    EXPECT_EQ(LastDataLine(2400, PageOrientation::Landscape), 37);
    EXPECT_EQ(LastDataLine(54, PageOrientation::Portrait), -3);
}

TEST_F(DataTablesTest, WithoutTitlesTheFileNameHeadsThePage) {
    Add({{"1", "2"}});
    const std::vector<Placed> T = TextsOf(*Print().Pages[0]);
    ASSERT_FALSE(T.empty());
    EXPECT_EQ(T[0].Text, "NoName.gra");
    EXPECT_EQ(T[0].Line, 3);
    // 50 * U is 1200, the middle of the 2400 pixel page, and it marks the centre of the text
    // because the alignment is Center.
    EXPECT_EQ(T[0].X, 50 * U);
    EXPECT_EQ(T[0].Align, TextAlign::Center);
    EXPECT_TRUE(T[0].Font.Bold);
    EXPECT_TRUE(T[0].Font.Underline);
    EXPECT_EQ(T[0].Font.PointSize, 12);
    EXPECT_EQ(T[0].Font.Color, Black);
    EXPECT_EQ(T[0].Brush, RGB(255, 255, 255));
}

TEST_F(DataTablesTest, EmptyTitlesTakeNoLineAndPortraitAddsOne) {
    Doc().GraphSettings.TitTop1 = "First";
    Doc().GraphSettings.TitTop3 = "Third";
    Add({{"1", "2"}});
    struct Case {
        PageOrientation Orientation;
        int SeriesLine;
    };
    // Titles on lines 3 and 4; then +1 in portrait, +2 before the series.
    for (const Case& C :
         {Case{PageOrientation::Portrait, 8}, Case{PageOrientation::Landscape, 7}}) {
        const std::vector<Placed> T = TextsOf(*Print(C.Orientation).Pages[0]);
        ASSERT_GE(T.size(), 3u);
        EXPECT_EQ(T[0].Text, "First");
        EXPECT_EQ(T[0].Line, 3);
        EXPECT_EQ(T[1].Text, "Third");
        EXPECT_EQ(T[1].Line, 4);
        EXPECT_EQ(T[2].Text, "Series #1");
        EXPECT_EQ(T[2].Line, C.SeriesLine);
    }
}

TEST_F(DataTablesTest, PlainTablePrintsOnlyFilledRowsWithTheirRowNumbers) {
    // Four rows are given and two more stay empty up to row 6. Row 2 is empty between filled rows,
    // and rows 3 and 4 are half filled, so the test covers both a gap and a missing cell.
    Series& S = Add({{"1", "10"}, {"", ""}, {"3", ""}, {"", "40"}}, 6);
    S.Look.Title = "Run one";
    const std::vector<Placed> T = TextsOf(*Print().Pages[0]);
    // Series heading and title in the series colour, centred.
    const Placed* Heading = Find(T, "Series #1");
    ASSERT_NE(Heading, nullptr);
    EXPECT_EQ(Heading->Font.Color, PrintColor(1));
    const Placed* Title = Find(T, "Run one");
    ASSERT_NE(Title, nullptr);
    EXPECT_EQ(Title->Line, Heading->Line + 1);
    EXPECT_EQ(Title->Font.Color, PrintColor(1));
    // Headings two lines below, in black, bold and underlined, at 20/45/70 %.
    const Placed* Index = Find(T, "Index");
    ASSERT_NE(Index, nullptr);
    EXPECT_EQ(Index->Line, Title->Line + 2);
    EXPECT_EQ(Index->X, 20 * U);
    EXPECT_EQ(Index->Align, TextAlign::Left);
    EXPECT_EQ(Index->Font.Color, Black);
    EXPECT_TRUE(Index->Font.Underline);
    EXPECT_EQ(Find(T, "X")->X, 45 * U);
    EXPECT_EQ(Find(T, "Y")->X, 70 * U);
    EXPECT_EQ(Find(T, "YFit"), nullptr);

    std::vector<std::string> Rows;
    for (const Placed& P : T)
        if (P.Line > Index->Line) {
            EXPECT_TRUE(P.Font.Bold);
            EXPECT_FALSE(P.Font.Underline);
            // Each entry reads as lines below the headings, X in percent of the page width, and
            // text. "3:45:..." is thus the X column of the third line below the headings.
            Rows.push_back(std::to_string(P.Line - Index->Line) + ":" + std::to_string(P.X / U) +
                           ":" + P.Text);
        }
    // Row 2 leaves no blank line: row 3 follows at once on offset 3 but keeps its own number. A
    // missing cell draws nothing at all, since an empty text would show up here as an extra entry
    // such as "3:70:".
    const std::vector<std::string> Expected{
        "2:20:1", "2:45:" + S.Cell(1, 1), "2:70:" + S.Cell(2, 1), "3:20:3", "3:45:" + S.Cell(1, 3),
        "4:20:4", "4:70:" + S.Cell(2, 4)};
    EXPECT_EQ(Rows, Expected);
}

TEST_F(DataTablesTest, LinearFitPrintsRowsCoefficientsRSquaredAndEquation) {
    // The points are given out of X order on purpose, so that a table printed in the order of
    // entry would differ from one printed in the order of the fit.
    Series& S = Add({{"3", "7"}, {"1", "2"}, {"2", "4.5"}});
    Fit(S, FitLinear);
    const std::vector<Placed> T = TextsOf(*Print().Pages[0]);
    const Placed* Index = Find(T, "Index");
    ASSERT_NE(Index, nullptr);
    EXPECT_EQ(Index->X, 15 * U);
    EXPECT_EQ(Find(T, "X")->X, 35 * U);
    EXPECT_EQ(Find(T, "Y")->X, 55 * U);
    EXPECT_EQ(Find(T, "YFit")->X, 75 * U);
    EXPECT_EQ(Find(T, "YFit")->Line, Index->Line);

    // Rows in the points' order (sorted by X by the fit), numbered from 1.
    const int First = Index->Line + 2;
    for (int I = 0; I < 3; ++I) {
        const Tdata& P = S.Points[std::size_t(I)];
        std::vector<std::string> Row;
        for (const Placed& Q : T)
            if (Q.Line == First + I) Row.push_back(Q.Text);
        EXPECT_EQ(Row, (std::vector<std::string>{std::to_string(I + 1), FormatCell(P.X),
                                                 FormatCell(P.Y), FormatCell(P.YFit)}));
    }
    // The loop above compares the page only with S.Points and would pass for any order. This line
    // shows that the points really were sorted, since the first one entered has X = 3.
    EXPECT_EQ(FormatCell(S.Points[0].X), FormatCell(1));

    // A blank line, then A, B, R^2 and the equation at 35 %.
    std::vector<std::string> Tail;
    for (const Placed& Q : T)
        if (Q.Line > First + 2) {
            EXPECT_EQ(Q.X, 35 * U);
            // The last row is on First + 2 and the blank line on First + 3, which counts as 0
            // here. A on First + 4 therefore becomes "1:", and a missing blank line would shift
            // every entry.
            Tail.push_back(std::to_string(Q.Line - First - 3) + ":" + Q.Text);
        }
    const std::vector<std::string> Expected{
        "1:A   = " + FormatCell(S.FitObj.Coef[0]), "2:B   = " + FormatCell(S.FitObj.Coef[1]),
        "3:R^2 = " + FormatCell(S.FitObj.Coef[6]), "4:Y   = A + B*X"};
    EXPECT_EQ(Tail, Expected);
}

// With the preference on, the statistics follow the R^2 line; the power,
// exponential and log fits say what they describe.
TEST_F(DataTablesTest, StatisticsFollowRSquaredWhenAskedFor) {
    // These points can be checked by hand. The means are 3 and 4, the sums of squares and products
    // 10 and 6, so B = .6 and A = 4 - 3 * .6 = 2.2. The residuals sum to 2.4 in squares out of a
    // total of 6, which gives R^2 = .6. With 5 - 2 = 3 degrees of freedom the residual SD is the
    // root of .8, and SE B the root of .8 / 10.
    Series& S = Add({{"1", "2"}, {"2", "4"}, {"3", "5"}, {"4", "4"}, {"5", "5"}});
    Fit(S, FitLinear);
    Series& P = Add({{"1", "2"}, {"2", "4"}, {"3", "5"}, {"4", "4"}, {"5", "5"}});
    Fit(P, FitPower);
    std::vector<std::string> Texts;
    for (const Placed& Q :
         TextsOf(*Print(PageOrientation::Portrait, PageWidth, 6000, true).Pages[0]))
        if (Q.X == 35 * U && Q.Text.find(" = ") != std::string::npos) Texts.push_back(Q.Text);
    const std::vector<std::string> Expected{
        "A   = 2.2",
        "B   = .6",
        "R^2 = .6",
        "SE A = " + FormatCell(S.FitObj.Result().Report.Statistics.StandardError[0]),
        "SE B = .282842712475",
        "adjusted R^2 = " + FormatCell(S.FitObj.Result().Report.Statistics.AdjustedR2),
        "residual SD = .894427191",
        "degrees of freedom = 3",
        "Y   = A + B*X"};
    ASSERT_GE(Texts.size(), Expected.size());
    EXPECT_EQ(std::vector<std::string>(Texts.begin(), Texts.begin() + 9), Expected);
    // The linear table fills entries 0 to 8. The power fit adds A, B and R^2 as 9 to 11, so its
    // first statistic is entry 12.
    EXPECT_EQ(Texts[12],
              "SE ln A = " + FormatCell(P.FitObj.Result().Report.Statistics.StandardError[0]));
    // Counts the remark over the whole page, which holds both tables, so exactly one means that
    // the linear fit prints none. The filter above never sees it, as the remark contains no " = ".
    std::size_t Scope = 0;
    for (const Placed& Q :
         TextsOf(*Print(PageOrientation::Portrait, PageWidth, 6000, true).Pages[0]))
        Scope += Q.Text == "(of the line fitted to ln X and ln Y)";
    EXPECT_EQ(Scope, 1u);
    // Off (the default), the page is as it always was.
    for (const Placed& Q : TextsOf(*Print(PageOrientation::Portrait, PageWidth, 6000).Pages[0]))
        EXPECT_EQ(Q.Text.find("SE "), std::string::npos) << Q.Text;
}

// A typed equation prints its parameters under names padded alike, R^2,
// with the statistics its own, and its formula as the equation line.
TEST_F(DataTablesTest, ATypedEquationPrintsItsParametersAndFormula) {
    Series& S = Add({{"1", "2.1"}, {"2", "3.9"}, {"3", "6.2"}, {"4", "7.9"}, {"5", "10.1"}});
    S.FitObj.FitType = FitUserEquation;
    // The model has to be in place before RunFit, since it supplies the formula to be fitted.
    S.FitObj.SetModel(EquationFitModel::FromText("y = slope*x + k", {}));
    S.FitObj.RunFit();
    ASSERT_TRUE(S.FitObj.FitOk);
    const FitResult& R = S.FitObj.Result();
    for (const bool WithStatistics : {false, true}) {
        std::vector<std::string> Texts;
        for (const Placed& Q :
             TextsOf(*Print(PageOrientation::Portrait, PageWidth, 6000, WithStatistics).Pages[0]))
            if (Q.X == 35 * U && Q.Text.find(" = ") != std::string::npos) Texts.push_back(Q.Text);
        // The names are padded to the longest one, "slope" with five letters, and R^2 is padded
        // with them. The statistics and the equation line keep their own spacing.
        std::vector<std::string> Expected{"slope = " + FormatCell(R.Parameters[0]),
                                          "k     = " + FormatCell(R.Parameters[1]),
                                          "R^2   = " + FormatCell(R.R2)};
        // The residual sum is divided by 3 because five points less two parameters leave three
        // degrees of freedom. One entry is wrapped in std::string because all elements of the
        // braced list must have the same type for the loop to deduce it.
        if (WithStatistics)
            for (const std::string& Line :
                 {"SE slope = " + FormatCell(R.StandardErrors[0]),
                  "SE k = " + FormatCell(R.StandardErrors[1]),
                  "residual SD = " + FormatCell(std::sqrt(R.ResidualSumOfSquares / 3)),
                  std::string("degrees of freedom = 3"),
                  "residual sum of squares = " + FormatCell(R.ResidualSumOfSquares),
                  "iterations = " + FormatCell(Extended(R.Iterations))})
                Expected.push_back(Line);
        Expected.push_back("Y   = slope*x + k");
        EXPECT_EQ(Texts, Expected);
    }
}

TEST_F(DataTablesTest, EachFitTypePrintsItsCoefficientsAndEquation) {
    struct Case {
        int Type;
        std::string Last;
        std::string Equation;
    };
    const std::vector<Case> Cases{
        {FitLinear, "B", "Y   = A + B*X"},
        {FitQuad, "C", "Y   = A + B*X + C*X^2"},
        {FitCubic, "D", "Y   = A + B*X + C*X^2 + D*X^3"},
        {FitForth, "E", "Y   = A + B*X + C*X^2 + D*X^3 + E*X^4"},
        {FitFifth, "F", "Y   = A + B*X + C*X^2 + D*X^3 + E*X^4 + F*X^5"},
        {FitPower, "B", "Y   = A*X^B"},
        {FitExponential, "B", "Y   = A*e^(B*X)"},
        {FitNaturalLog, "B", "Y   = A + B*Ln(X)"},
    };
    // Each case starts by closing the series of the one before. Otherwise the page would also hold
    // the older tables, and their letters and equations would be counted too.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Type);
        CloseAllSeries();
        Series& S = Add({{"1", "2.1"},
                         {"2", "3.9"},
                         {"3", "6.2"},
                         {"4", "7.8"},
                         {"5", "10.3"},
                         {"6", "11.9"},
                         {"7", "14.2"}});
        Fit(S, C.Type);
        EXPECT_EQ(EquationText(C.Type), C.Equation);
        std::string Letters;
        bool Equation = false;
        for (const Placed& Q : TextsOf(*Print().Pages[0])) {
            // Takes only coefficient lines: one letter from A to F, three spaces and an equals
            // sign. "R^2 = " and the equation, which starts with Y, fall outside the range of
            // letters.
            if (Q.Text.size() > 5 && Q.Text[0] >= 'A' && Q.Text[0] <= 'F' &&
                Q.Text.substr(1, 4) == "   =")
                Letters += Q.Text[0];
            Equation = Equation || Q.Text == C.Equation;
        }
        const std::string All = "ABCDEF";
        // The letters must run from A to the last one without a gap and in order. For "C" the
        // position is 2, so the first three letters, "ABC", are expected.
        EXPECT_EQ(Letters, All.substr(0, All.find(C.Last) + 1));
        EXPECT_TRUE(Equation);
    }
    EXPECT_EQ(EquationText(FitNone), "");
}

// Texts of a page in order, as "line:text", skipping empty texts.
std::vector<std::string> Lines(const RecordingCanvas& Page) {
    // Positions in this list count only texts that are not empty. They agree with positions in
    // TextsOf only as long as no empty text comes earlier on the page.
    std::vector<std::string> L;
    for (const Placed& P : TextsOf(Page))
        if (!P.Text.empty()) L.push_back(std::to_string(P.Line) + ":" + P.Text);
    return L;
}

TEST_F(DataTablesTest, EveryEquationOfTheTablePrintsItsCoefficientNamesAndItsLine) {
    for (const FitEquation& E : std::span(FitEquations).subspan(1)) {
        SCOPED_TRACE(E.Caption);
        CloseAllSeries();
        Series& S = Add({{"1", "2.1"},
                         {"2", "3.9"},
                         {"3", "6.2"},
                         {"4", "7.8"},
                         {"5", "10.3"},
                         {"6", "11.9"},
                         {"7", "14.2"}});
        Fit(S, E.Type);
        EXPECT_EQ(EquationText(E.Type), E.PrintedLine);
        // After the last row and a blank line: the coefficients, R^2 and the
        // equation, one a line.
        const std::vector<std::string> All = Lines(*Print().Pages[0]);
        // The two extra lines are R^2 and the equation, so a quadratic fit with three coefficients
        // has a tail of five entries.
        const std::size_t TailSize = std::size_t(E.CoefficientCount) + 2;
        ASSERT_GT(All.size(), TailSize);
        const std::vector<std::string> Tail(All.end() - std::ptrdiff_t(TailSize), All.end());
        // stoi reads the digits up to the colon, which yields the line of the first coefficient.
        // The other expected lines are counted from it, so the test does not depend on where the
        // table starts.
        const int First = std::stoi(Tail.front());
        std::vector<std::string> Expected;
        for (int J = 0; J < E.CoefficientCount; ++J)
            Expected.push_back(std::to_string(First + J) + ":" +
                               std::string(CoefficientNames[std::size_t(J)]) + "   = " +
                               FormatCell(S.FitObj.Coef[std::size_t(J)]));
        Expected.push_back(std::to_string(First + E.CoefficientCount) + ":" + std::string(R2Name) +
                           " = " + FormatCell(S.FitObj.Coef[TFitObj::R2Index]));
        Expected.push_back(std::to_string(First + E.CoefficientCount + 1) + ":" +
                           std::string(E.PrintedLine));
        EXPECT_EQ(Tail, Expected);
        const std::string& LastRow = All[All.size() - TailSize - 1];
        EXPECT_EQ(std::stoi(LastRow), First - 2) << LastRow;
        EXPECT_EQ(LastRow.substr(LastRow.find(':') + 1), FormatCell(S.Points[6].YFit));
    }
}

TEST_F(DataTablesTest, FittedRowsContinueOnPagesWithPageNumberHeadingAndColumns) {
    // Page of height 1100: M = 20 - 3 = 17. Title on 3, series on 7,
    // headings on 9, rows from 11: rows 1..7 fill page 1.
    std::vector<std::pair<std::string, std::string>> Rows;
    for (int I = 1; I <= 12; ++I)
        Rows.push_back({std::to_string(I), std::to_string(2 * I + 1)});
    Doc().GraphSettings.TitTop1 = "T";
    Fit(Add(Rows), FitLinear);
    RecordedDocument Printed = Print(PageOrientation::Portrait, 2400, 1100);
    ASSERT_EQ(Printed.Pages.size(), 3u);
    const std::vector<std::string> Page1 = Lines(*Printed.Pages[0]);
    ASSERT_GE(Page1.size(), 7u);
    EXPECT_EQ(Page1[0], "3:T");
    EXPECT_EQ(Page1[1], "7:Series #1");
    EXPECT_EQ(Page1[2], "9:Index");
    EXPECT_EQ(Page1[6], "11:1");
    EXPECT_EQ(Page1[Page1.size() - 4], "17:7");

    // Page 2: rows 8..12 on 9..13, a blank line, A, B and R^2 on 15..17.
    const std::vector<Placed> T2 = TextsOf(*Printed.Pages[1]);
    const std::vector<std::string> Page2 = Lines(*Printed.Pages[1]);
    ASSERT_GE(Page2.size(), 7u);
    EXPECT_EQ(Page2[0], "3:Page 2");
    EXPECT_EQ(T2[0].Font.Color, Black);
    EXPECT_EQ(T2[0].Align, TextAlign::Center);
    EXPECT_EQ(Page2[1], "5:Series #1  (continued)");
    EXPECT_EQ(T2[1].Font.Color, PrintColor(1));
    EXPECT_EQ(Page2[2], "7:Index");
    EXPECT_EQ(Page2[5], "7:YFit");
    EXPECT_TRUE(T2[2].Font.Underline);
    EXPECT_EQ(Page2[6], "9:8");
    EXPECT_FALSE(T2[6].Font.Underline);
    // The prefix "17:R^2 = " is nine characters long. R^2 fills the last line of the page, which
    // pushes the equation alone onto page 3.
    EXPECT_EQ(Page2.back().substr(0, 9), "17:R^2 = ");

    // Page 3: after R^2 no headings, the equation on line 7.
    const std::vector<std::string> Page3 = Lines(*Printed.Pages[2]);
    EXPECT_EQ(Page3, (std::vector<std::string>{"3:Page 3", "5:Series #1  (continued)",
                                               "7:Y   = A + B*X"}));
}

TEST_F(DataTablesTest, TheLoopThatBreaksThePageDecidesWhetherHeadingsRepeat) {
    // M = 17; file name on 3, series on 7, headings on 9, rows from 11.
    struct Case {
        int Points;       // complete points of a linear fit
        bool Headings;    // whether page 2 repeats the column headings
        std::string Next; // the first text after them
    };
    // The page breaks once the next line would be past 17, and this is tested after a line has
    // been printed. With 4 points the rows take 11 to 14, A is on 16 and B on 17, so R^2 opens
    // page 2. With 6 points the rows end on 16, and the blank line moves A to 18, still on page 1;
    // only then does the page break.
    const std::vector<Case> Cases{
        {7, true, "10:A   = "},        // broken after the last row: always headings
        {6, true, "9:B   = "},         // A on line 18, the first of two coefficients
        {5, true, "9:B   = "},         // A on line 17
        {4, false, "7:R^2 = "},        // B, the last coefficient, broke the page
        {3, false, "7:Y   = A + B*X"}, // R^2 broke the page: never headings
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Points);
        CloseAllSeries();
        std::vector<std::pair<std::string, std::string>> Rows;
        for (int I = 1; I <= C.Points; ++I)
            Rows.push_back({std::to_string(I), std::to_string(I * I)});
        Fit(Add(Rows), FitLinear);
        RecordedDocument Printed = Print(PageOrientation::Portrait, 2400, 1100);
        ASSERT_EQ(Printed.Pages.size(), 2u);
        const std::vector<std::string> Page2 = Lines(*Printed.Pages[1]);
        ASSERT_GE(Page2.size(), C.Headings ? 7u : 3u);
        EXPECT_EQ(Page2[1], "5:Series #1  (continued)");
        EXPECT_EQ(Page2[2] == "7:Index", C.Headings);
        // The page number and the series heading come first, then four column headings if they are
        // repeated. The next text is therefore entry 6 or entry 2.
        const std::string& Next = Page2[C.Headings ? 6 : 2];
        EXPECT_EQ(Next.substr(0, C.Next.size()), C.Next);
    }
    // Two points end on line 17 without passing it: one page.
    CloseAllSeries();
    Fit(Add({{"1", "1"}, {"2", "4"}}), FitLinear);
    EXPECT_EQ(Print(PageOrientation::Portrait, 2400, 1100).Pages.size(), 1u);
}

TEST_F(DataTablesTest, PlainTableHeadingsReturnOnlyWhileTheRowNumberIsBelowTheFilledCount) {
    // M = 17, rows from line 11: seven printed rows fill page 1.
    std::vector<std::pair<std::string, std::string>> Dense, Gappy;
    for (int I = 1; I <= 10; ++I)
        Dense.push_back({std::to_string(I), "1"});
    // Ten filled rows behind ten empty ones: row 17 breaks the page, and 17
    // is not below the 10 filled rows.
    for (int I = 1; I <= 10; ++I)
        Gappy.push_back({"", ""});
    for (int I = 1; I <= 10; ++I)
        Gappy.push_back({std::to_string(I), "1"});
    struct Case {
        // A reference, so the lists must live as long as the cases; Dense and Gappy are locals of
        // the test and do.
        const std::vector<std::pair<std::string, std::string>>& Rows;
        bool Headings;
        std::string FirstRow;
    };
    for (const Case& C : {Case{Dense, true, "9:8"}, Case{Gappy, false, "7:18"}}) {
        SCOPED_TRACE(C.FirstRow);
        CloseAllSeries();
        Add(C.Rows);
        RecordedDocument Printed = Print(PageOrientation::Portrait, 2400, 1100);
        ASSERT_EQ(Printed.Pages.size(), 2u);
        const std::vector<std::string> Page2 = Lines(*Printed.Pages[1]);
        // Page, continued heading, maybe three headings, three rows of three.
        ASSERT_EQ(Page2.size(), (C.Headings ? 5u : 2u) + 9u);
        EXPECT_EQ(Page2[0], "3:Page 2");
        EXPECT_EQ(Page2[2] == "7:Index", C.Headings);
        EXPECT_EQ(Page2[C.Headings ? 5 : 2], C.FirstRow);
    }
}

TEST_F(DataTablesTest, ASeriesThatStartsBelowTheLastLineStartsANewPage) {
    // M = 17. Series 1 prints rows on 11..15 and leaves the line at 16;
    // series 2 would stand on 18: "Page 2" on 3, its heading on 5.
    std::vector<std::pair<std::string, std::string>> Rows;
    for (int I = 1; I <= 5; ++I)
        Rows.push_back({std::to_string(I), "1"});
    Add(Rows);
    Add({{"5", "6"}});
    RecordedDocument Printed = Print(PageOrientation::Portrait, 2400, 1100);
    ASSERT_EQ(Printed.Pages.size(), 2u);
    const std::vector<std::string> Page2 = Lines(*Printed.Pages[1]);
    ASSERT_GE(Page2.size(), 3u);
    EXPECT_EQ(Page2[0], "3:Page 2");
    EXPECT_EQ(Page2[1], "5:Series #2");
    // The second series begins with a plain heading, without "(continued)", and prints its column
    // headings two lines below it, as on any fresh start.
    EXPECT_EQ(Page2[2], "7:Index");
    EXPECT_EQ(TextsOf(*Printed.Pages[1])[1].Font.Color, PrintColor(2));
}

// The count of pages asked before a long job is the pages the job makes,
// for plain and fitted tables, titles, statistics and both orientations.
TEST_F(DataTablesTest, ThePagesCountedAreThePagesPrinted) {
    struct Case {
        int Rows, Height;
        int Fit;
        PageOrientation Orientation;
        bool Statistics;
    };
    const Case Cases[] = {
        {3, PageHeight, FitNone, PageOrientation::Portrait, false},
        {12, 1100, FitLinear, PageOrientation::Portrait, false},
        {40, 1100, FitNone, PageOrientation::Landscape, false},
        {57, 1100, FitCubic, PageOrientation::Portrait, true},
        {200, 900, FitQuad, PageOrientation::Landscape, true},
        {500, PageHeight, FitNone, PageOrientation::Portrait, false},
    };
    for (const Case& C : Cases) {
        std::vector<std::pair<std::string, std::string>> Rows;
        // Every seventh Y is left empty, so the counting also meets rows with only one of their
        // two values.
        for (int I = 1; I <= C.Rows; ++I)
            Rows.push_back({std::to_string(I), I % 7 == 0 ? "" : std::to_string(I * I % 97)});
        Series& A = Add(Rows, C.Rows + 5);
        if (C.Fit != FitNone) Fit(A, C.Fit);
        Add({{"1", "2"}, {"", "3"}, {"4", ""}});
        // The title is set in every pass because closing the series does not reset the chart's
        // settings. Without the empty string, the title of an even case would stay for the odd one
        // after it.
        Doc().GraphSettings.TitTop1 = C.Rows % 2 == 0 ? "T" : "";
        const RecordedDocument Printed = Print(C.Orientation, PageWidth, C.Height, C.Statistics);
        // Both calls must get the same width, height, orientation and statistics choice, and the
        // document must not change between them, or the two counts could differ for good reason.
        EXPECT_EQ(DataTablePages(PageWidth, C.Height, C.Orientation, Doc(), C.Statistics),
                  int(Printed.Pages.size()))
            << C.Rows << " rows";
        CloseAllSeries();
    }
}

TEST_F(DataTablesTest, EveryPageKeepsAWhiteTextBackground) {
    std::vector<std::pair<std::string, std::string>> Rows;
    for (int I = 1; I <= 40; ++I)
        Rows.push_back({std::to_string(I), "1"});
    Add(Rows);
    RecordedDocument Printed = Print(PageOrientation::Landscape, 1600, 1100);
    // Makes sure that the loop below sees several continued pages and not just the first, as the
    // background has to be white on each new canvas. In landscape a height of 1100 gives 20 - 6 =
    // 14 as the last line, so 40 rows need more than three pages.
    ASSERT_GT(Printed.Pages.size(), 3u);
    for (const auto& Page : Printed.Pages)
        for (const Placed& P : TextsOf(*Page))
            EXPECT_EQ(P.Brush, RGB(255, 255, 255));
}

} // namespace
} // namespace tessel::test

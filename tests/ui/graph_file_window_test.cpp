/*
 * Drives the main window and its graph window through saving and opening graph files, then checks
 * the files, captions, messages and windows that result. Prompts_ plays the dialogs and message
 * boxes: a test queues the answers first, runs the command, and then reads the recorded requests,
 * messages and events. These records pile up within a test, so a later step either clears them or
 * counts on from the earlier ones. Files to be opened are made from a separate document. Part of
 * the work of opening is left to the event loop, which is why ProcessEvents comes before the
 * checks.
 */
#include "core/colors.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/series_numbers.h"
#include "graph_test_support.h"
#include "test_document.h"
#include "ui/file_names.h"
#include "ui/mdi_tiling.h"
#include "ui/program_state.h"
#include "ui/text_window.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <string>
#include <vector>

namespace tessel::ui::test {
namespace {

// Gives the save tests a frame holding one series with the points (1, 2) and (3, 4), and a graph
// window that has already drawn them.
class SaveGraphTest : public GraphTest {
protected:
    TGraphF* Graph = nullptr;
    TMDIMainF* Frame = nullptr;

    // The base fixture has to be set up first, and the series is added before the graph is drawn.
    // A failed assertion here keeps the test body from running, so the tests use Graph without
    // checking it for null.
    void SetUp() override {
        GraphTest::SetUp();
        Frame = &MakeGraphFrame();
        AddSeries(*Frame, {{"1", "2"}, {"3", "4"}});
        Graph = ShowAndDrawGraph(*Frame);
        ASSERT_NE(Graph, nullptr);
    }

    // Builds the text from the document as it stands at the moment of the call. Compare it before
    // the next edit, which would change the expectation but not the saved file.
    QByteArray ExpectedFile() const {
        return QByteArray::fromStdString(GraphFileText(Frame->Doc()));
    }

    static QString Question(const QString& Name) {
        return "The File [ " + Name + " ] already exists overwrite it?";
    }
};

TEST_F(SaveGraphTest, DialogProposesTheGraphFileNameWithoutExtension) {
    // An empty answer plays a cancelled dialog, so the request is recorded and nothing is saved.
    // The command is reached once from the File menu and once from the popup menu.
    Prompts_->SaveAnswers.push_back(std::nullopt);
    ActionNamed(Graph->File1, "&Save Graph")->trigger();
    // Only the name in the document is set; no such file has to exist. The folder stays in the
    // proposal and the extension goes, so /data/run1.gra is proposed as /data/run1.
    Doc().GraphFileName = "/data/run1.gra";
    Prompts_->SaveAnswers.push_back(std::nullopt);
    ActionNamed(Graph->PopupMenu1, "Sa&ve Graph")->trigger();

    ASSERT_EQ(Prompts_->SaveRequests.size(), 2u);
    const FileDialogRequest& First = Prompts_->SaveRequests[0];
    EXPECT_EQ(First.Filters, (std::vector<FileFilter>{{"Graph File", "*.gra"}}));
    EXPECT_EQ(First.FileName, "NoName");
    EXPECT_EQ(First.DefaultExtension, "gra");
    EXPECT_TRUE(First.HideReadOnly);
    EXPECT_EQ(First.HelpContext, 500);
    EXPECT_EQ(Prompts_->SaveRequests[1].FileName, "/data/run1");
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save", "save"}));
    // Neither a cancelled dialog nor a name set directly in the document changes the caption.
    EXPECT_EQ(Graph->Caption(), "Graph");
}

TEST_F(SaveGraphTest, NoToTheOverwriteQuestionShowsTheDialogAgain) {
    WriteBytes("other.gra", "old");
    // The answers are used up in the order queued: other.gra is chosen, No refuses to replace it,
    // and the second dialog then gets new.gra.
    Prompts_->ChooseSave(PathOf("other.gra"));
    Prompts_->Answers.push_back(MessageButton::No);
    Prompts_->ChooseSave(PathOf("new.gra"));
    Graph->SaveGraph();

    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save", "beep", "message", "save"}));
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, Question(PathOf("other.gra")));
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, YesNoButtons);
    // After a refusal the dialog proposes the refused name in full, extension included, unlike the
    // first proposal of a command.
    EXPECT_EQ(Prompts_->SaveRequests[1].FileName, PathOf("other.gra"));
    EXPECT_EQ(ReadBytes("other.gra"), "old");
    EXPECT_EQ(ReadBytes("new.gra"), ExpectedFile());
    // The document keeps the name in the form ToFileSystemName returns, so the expected path goes
    // through the same conversion.
    EXPECT_EQ(Doc().GraphFileName, ToFileSystemName(PathOf("new.gra")));
    EXPECT_EQ(Graph->Caption(), "Graph   -   NEW.GRA");

    // The file the chart belongs to is saved again without a question.
    Prompts_->Events.clear();
    // Changes the first point from (1, 2) to (1, 9), so the second save has to write something
    // different from the first.
    Frame->SeriesList()[0]->SeriesRecord().SetCell(Series::ColY, 1, "9");
    Prompts_->ChooseSave(PathOf("new.gra"));
    Graph->SaveGraph();
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save"}));
    EXPECT_EQ(ReadBytes("new.gra"), ExpectedFile());
    // Checks the bytes themselves, apart from GraphFileText: the edited row must be there with
    // both numbers at full width and a CRLF at its end.
    EXPECT_TRUE(
        ReadBytes("new.gra").contains(" 1.00000000000000E+0000  9.00000000000000E+0000\r\n"));

    // Yes replaces another file; Cancel ends the command.
    Prompts_->ChooseSave(PathOf("other.gra"));
    Prompts_->Answers.push_back(MessageButton::Yes);
    Graph->SaveGraph();
    EXPECT_EQ(ReadBytes("other.gra"), ExpectedFile());
    EXPECT_EQ(Graph->Caption(), "Graph   -   OTHER.GRA");
    // The chart now belongs to other.gra, so new.gra counts as another file although this chart
    // was saved there before. No brings the dialog back, and the empty answer cancels it.
    Prompts_->Answers.push_back(MessageButton::No);
    Prompts_->ChooseSave(PathOf("new.gra"));
    Prompts_->SaveAnswers.push_back(std::nullopt);
    Graph->SaveGraph();
    EXPECT_EQ(Doc().GraphFileName, ToFileSystemName(PathOf("other.gra")));
}

TEST_F(SaveGraphTest, SavedChartIsRedrawnAFailedSaveIsReportedAndNotRedrawn) {
    const QImage Drawn = Graph->Image1->Picture();
    // The title changes the document without a redraw, so the picture keeps its old state until a
    // save draws it again. Comparing pictures then shows whether a redraw took place.
    Doc().GraphSettings.TitTop1 = "Main title";

    // The parent folder does not exist, so the file cannot be created.
    const QString Unwritable = PathOf("missing folder/chart.gra");
    Prompts_->ChooseSave(Unwritable);
    Graph->SaveGraph();
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_TRUE(Prompts_->StandardErrors[0].contains(Unwritable));
    EXPECT_EQ(Graph->Caption(), "Graph");
    // The name and the caption are taken over only when the file was written; after the failure
    // both still have their starting values.
    EXPECT_EQ(Doc().GraphFileName, NoNameGraph);
    EXPECT_EQ(Graph->Image1->Picture(), Drawn);

    Prompts_->ChooseSave(PathOf("chart.gra"));
    Graph->SaveGraph();
    // This is still the one error of the failed attempt; the good save adds none.
    EXPECT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_EQ(ReadBytes("chart.gra"), ExpectedFile());
    EXPECT_EQ(Graph->Caption(), "Graph   -   CHART.GRA");
    EXPECT_NE(Graph->Image1->Picture(), Drawn);
}

// A graph file of series made here, numbers as asked, with TitTop1 set.
std::string ChartFile(const std::vector<int>& Numbers, const std::string& Title) {
    // The test's chart settings, in a chart of its own.
    TDocument Chart;
    // The copied settings, index limit, bar width and constant make the file match the test's own
    // chart in everything but the title and the series.
    Chart.GraphSettings = Doc().GraphSettings;
    Chart.GraphSettings.TitTop1 = Title;
    Chart.MaxDataIndex = Doc().MaxDataIndex;
    Chart.BarWidth = Doc().BarWidth;
    Chart.ConstantK = Doc().ConstantK;
    for (int Number : Numbers) {
        Series& S = Chart.NewSeriesNumbered(3, Number);
        for (int Row = 1; Row <= 3; ++Row) {
            S.SetCell(Series::ColX, Row, std::to_string(Row));
            // Y is the row times the series number, so a cell tells where it came from: row 3
            // holds 9 in series 3 and 6 in series 2.
            S.SetCell(Series::ColY, Row, std::to_string(Row * Number));
        }
        S.Look.Title = "Series " + std::to_string(Number);
        S.Look.PrintColorCode = PrintDefault;
    }
    return GraphFileText(Chart);
}

// Keeps the order of the frame's records, so a comparison checks the order as well as which series
// are there.
std::vector<int> NumbersOf(const TMDIMainF& Frame) {
    std::vector<int> Numbers;
    for (const Series* S : Frame.SeriesRecords())
        Numbers.push_back(S->SeriesNumber);
    return Numbers;
}

TEST_F(GraphTest, OpeningAGraphFileReplacesTheSeriesAndTilesTheWindows) {
    WriteBytes("chart.gra", QByteArray::fromStdString(ChartFile({3, 1}, "Opened")));
    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"5", "5"}});
    AddSeries(Frame, {{"6", "6"}});
    Frame.NewText1Click();
    ASSERT_NE(ShowAndDrawGraph(Frame), nullptr);
    ProcessEvents();
    // Gives the frame a user's change that opening would lose, which leads to the data loss
    // question answered with Yes below.
    ChangeAsTheUser(Frame.SeriesList().front()->SeriesRecord());

    Prompts_->ChooseOpen(PathOf("chart.gra"), 2);
    Prompts_->Answers.push_back(MessageButton::Yes);
    Frame.Open1Click();
    ProcessEvents();

    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Possible data loss. Continue?");
    // The file lists series 3 before series 1, yet the records come out in rising order of number.
    EXPECT_EQ(NumbersOf(Frame), (std::vector<int>{1, 3}));
    EXPECT_EQ(Frame.SeriesRecords()[1]->DataCell(Series::ColY, 3), "9");
    // Opening replaces the series and the graph; the text window from before stays.
    EXPECT_EQ(Frame.TextList().size(), 1u);
    EXPECT_EQ(Doc().GraphSettings.TitTop1, "Opened");
    TGraphF* Graph = GraphWindow();
    ASSERT_NE(Graph, nullptr);
    EXPECT_EQ(Graph->Caption(), "Graph   -   CHART.GRA");
    EXPECT_FALSE(Frame.GraphOpening());

    // Four windows side by side, the graph among them, and the graph drawn
    // at its tiled size.
    const QList<QMdiSubWindow*> Windows = Frame.MdiArea()->subWindowList();
    // Two series windows, the text window that stayed and the new graph window make four.
    ASSERT_EQ(Windows.size(), 4);
    std::vector<QRect> Places;
    // The union of the window frames serves as the area to tile, so the test needs no fixed size.
    // Uniting the empty rectangle with the first frame gives just that frame.
    QRect Covered;
    for (const QMdiSubWindow* W : Windows) {
        Places.push_back(W->geometry());
        Covered |= W->geometry();
    }
    EXPECT_EQ(Covered.topLeft(), QPoint(0, 0));
    std::vector<QRect> Tiles = TileRects(4, Covered, TileDirection::Vertical);
    // The window list and TileRects need not follow the same order, so both are sorted by left
    // edge and then by top edge before they are compared.
    const auto ByCorner = [](const QRect& A, const QRect& B) {
        return std::pair(A.left(), A.top()) < std::pair(B.left(), B.top());
    };
    std::sort(Places.begin(), Places.end(), ByCorner);
    std::sort(Tiles.begin(), Tiles.end(), ByCorner);
    EXPECT_EQ(Places, Tiles);
    EXPECT_EQ(Frame.GraphPlace().Width, Graph->width());
    EXPECT_EQ(Frame.GraphPlace().Height, Graph->height());
    // Grabbing the widget gives what it shows at its tiled size, so the series colours are looked
    // for in the visible picture.
    const QImage Shown = Graph->Image1->grab().toImage();
    const QRgb Green = qRgb(0, 255, 0), Red = qRgb(255, 0, 0);
    bool SawGreen = false, SawRed = false;
    for (int Y = 0; Y < Shown.height(); ++Y)
        for (int X = 0; X < Shown.width(); ++X) {
            SawGreen = SawGreen || Shown.pixel(X, Y) == Green;
            SawRed = SawRed || Shown.pixel(X, Y) == Red;
        }
    EXPECT_TRUE(SawGreen) << "series 1";
    EXPECT_TRUE(SawRed) << "series 3";
}

TEST_F(GraphTest, DamagedGraphFileKeepsTheSeriesReadSoFarAndOpensNoGraph) {
    const std::string Good = ChartFile({2, 4}, "");
    // The second block's row count (line 21: one count line, then 3 + 17).
    std::vector<std::string> Lines;
    // Splits the text at CRLF. Each line, the last included, must end in CRLF, because the loop
    // steps on by two characters from the place found.
    for (std::size_t Start = 0; Start < Good.size();) {
        const std::size_t End = Good.find("\r\n", Start);
        Lines.push_back(Good.substr(Start, End - Start));
        Start = End + 2;
    }
    ASSERT_EQ(Lines[21], "3");
    Lines[21] = "three";
    std::string Damaged;
    for (const std::string& Line : Lines)
        Damaged += Line + "\r\n";
    WriteBytes("damaged.gra", QByteArray::fromStdString(Damaged));

    TMDIMainF& Frame = MakeGraphFrame();
    AddSeries(Frame, {{"5", "5"}});
    ASSERT_NE(ShowAndDrawGraph(Frame), nullptr);
    ChangeAsTheUser(Frame.SeriesList().front()->SeriesRecord());
    Prompts_->ChooseOpen(PathOf("damaged.gra"), 2);
    Prompts_->Answers.push_back(MessageButton::Yes);
    Frame.Open1Click();
    ProcessEvents();

    // The first message is the data loss question, the second the report about the format.
    ASSERT_EQ(Prompts_->Messages.size(), 2u);
    EXPECT_EQ(Prompts_->Messages[1].Text,
              "The file " + PathOf("damaged.gra") + " has an incompatible format.");
    EXPECT_EQ(Prompts_->Messages[1].Icon, MessageIcon::Error);
    EXPECT_EQ(Prompts_->Messages[1].Buttons, OkButton);
    // Series 2 was complete before the damaged line and stays, while the series held before the
    // opening is gone.
    EXPECT_EQ(NumbersOf(Frame), (std::vector<int>{2}));
    EXPECT_EQ(Frame.SeriesRecords()[0]->DataCell(Series::ColY, 3), "6");
    EXPECT_EQ(FrameGraph(), nullptr);
    // The document takes the file's name even though reading stopped halfway.
    EXPECT_EQ(Doc().GraphFileName, ToFileSystemName(PathOf("damaged.gra")));
    EXPECT_EQ(Frame.MdiArea()->subWindowList().size(), 1);
}

TEST_F(GraphTest, AGraphFileCutShortOpensWhatItHoldsAndSaysItEndsEarly) {
    const std::string Whole = ChartFile({2, 4}, "Cut");
    // Cut inside the Y of the second series' second point line.
    const std::size_t Second = Whole.find("\r\n3\r\n4\r\n") + 8;
    // The search text is 8 characters long, so Second is where the first point line of series 4
    // starts and Row2 where the next one does. X fills 23 characters of a row, so keeping 30
    // leaves X whole and Y cut down to 8.000.
    const std::size_t Row2 = Whole.find("\r\n", Second) + 2;
    WriteBytes("cut.gra", QByteArray::fromStdString(Whole.substr(0, Row2 + 30)));

    TMDIMainF& Frame = MakeGraphFrame();
    Prompts_->ChooseOpen(PathOf("cut.gra"), 2);
    Frame.Open1Click();
    // The box comes once the open has ended, over the chart already drawn.
    EXPECT_TRUE(Prompts_->Messages.empty());
    ASSERT_NE(GraphWindow(), nullptr);
    EXPECT_FALSE(GraphWindow()->Image1->Picture().isNull());
    ProcessEvents();

    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text,
              "The file " + PathOf("cut.gra") + " ends early: some values are missing.");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, OkButton);
    EXPECT_EQ(NumbersOf(Frame), (std::vector<int>{2, 4}));
    const Series& Cut = *Frame.SeriesRecords()[1];
    // The row count stands at the head of the block, before the cut, so all three rows exist and
    // the missing cells are blank.
    ASSERT_EQ(Cut.MaxIndex, 3);
    std::vector<std::string> Cells;
    for (int Row = 1; Row <= 3; ++Row)
        for (const int Col : {Series::ColX, Series::ColY})
            Cells.push_back(Cut.DataCell(Col, Row));
    // Row 1 is whole as (1, 4), row 2 has lost its Y and row 3 is blank. The cut Y is dropped and
    // not read as 8, although what is left of it looks like a number.
    EXPECT_EQ(Cells, (std::vector<std::string>{"1", "4", "2", "", "", ""}));
    // The title lies behind the series in the file and so beyond the cut; "Cut" does not arrive.
    EXPECT_EQ(Doc().GraphSettings.TitTop1, "");
    TGraphF* Graph = GraphWindow();
    ASSERT_NE(Graph, nullptr);
    EXPECT_EQ(Graph->Caption(), "Graph   -   CUT.GRA");
    EXPECT_FALSE(Graph->Image1->Picture().isNull());
    EXPECT_FALSE(Frame.GraphOpening());
}

TEST_F(GraphTest, AnEmptyGraphFileIsIncompatibleAndLeavesTheChartAlone) {
    TMDIMainF& Frame = MakeGraphFrame();
    // One file has no bytes at all, the other only blanks, a tab and line ends; both count as
    // empty.
    for (const QByteArray& Bytes : {QByteArray(), QByteArray(" \t\r\n\r\n  ")}) {
        Doc().GraphSettings.TitTop1 = "Kept";
        WriteBytes("empty.gra", Bytes);
        Prompts_->ChooseOpen(PathOf("empty.gra"), 2);
        Frame.Open1Click();
        ProcessEvents();
        ASSERT_EQ(Prompts_->Messages.size(), 1u) << Bytes.size();
        EXPECT_EQ(Prompts_->Messages[0].Text,
                  "The file " + PathOf("empty.gra") + " has an incompatible format.");
        EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Error);
        EXPECT_TRUE(Frame.SeriesList().empty());
        EXPECT_EQ(FrameGraph(), nullptr);
        EXPECT_EQ(Doc().GraphSettings.TitTop1, "Kept");
        // Messages pile up over the rounds, and each round expects exactly one.
        Prompts_->Messages.clear();
    }
}

TEST_F(GraphTest, CommandLineStartOpensTheGraphFile) {
    WriteBytes("start.gra", QByteArray::fromStdString(ChartFile({1}, "")));
    TWindowHooks Hooks = FakeHooks(Log_);
    // The fake hooks are replaced by the real functions for graph windows and graph files, since
    // both are needed for a chart to appear.
    Hooks.NewGraphWindow = NewGraphWindow;
    Hooks.ReadGraphFile = ReadGraphFileIntoWindows;
    Frame_ = std::make_unique<TMDIMainF>(Doc(), std::move(Hooks));
    // The startup file must be named before the window is shown and the events run, so the frame
    // is built here by hand.
    Frame_->SetStartupFile(PathOf("start.gra"));
    Frame_->show();
    ProcessEvents();
    TGraphF* Graph = GraphWindow();
    ASSERT_NE(Graph, nullptr);
    EXPECT_EQ(Graph->Caption(), "Graph   -   START.GRA");
    EXPECT_FALSE(Graph->Image1->Picture().isNull());
    EXPECT_FALSE(Frame_->GraphOpening());
    EXPECT_TRUE(Prompts_->Messages.empty());
}

TEST_F(GraphTest, AGraphFileStartedByARelativeNameIsSavedAgainWithoutAQuestion) {
    WriteBytes("start.gra", QByteArray::fromStdString(ChartFile({1}, "")));
    TWindowHooks Hooks = FakeHooks(Log_);
    Hooks.NewGraphWindow = NewGraphWindow;
    Hooks.ReadGraphFile = ReadGraphFileIntoWindows;
    const QString Outer = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(PathOf("")));
    Frame_ = std::make_unique<TMDIMainF>(Doc(), std::move(Hooks));
    Frame_->SetStartupFile(QStringLiteral("start.gra")); // tessel start.gra
    Frame_->show();
    ProcessEvents();
    // The working folder belongs to the whole process, so it is put back before the next assertion
    // can end the test early.
    QDir::setCurrent(Outer);
    TGraphF* Graph = GraphWindow();
    ASSERT_NE(Graph, nullptr);
    // The relative name has become a full path, which still finds the file after the working
    // folder has changed.
    EXPECT_EQ(Doc().GraphFileName, ToFileSystemName(PathOf("start.gra")));

    // The dialog proposes the file where it lies; taking it saves at once.
    Frame_->SeriesRecords()[0]->SetCell(Series::ColY, 1, "9");
    Prompts_->ChooseSave(PathOf("start.gra"));
    Graph->SaveGraph();
    ASSERT_EQ(Prompts_->SaveRequests.size(), 1u);
    EXPECT_EQ(Prompts_->SaveRequests[0].FileName, PathOf("start"));
    // The file exists, but the path chosen is the chart's own, so no beep and no question follow.
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save"}));
    EXPECT_EQ(ReadBytes("start.gra"), QByteArray::fromStdString(GraphFileText(Frame_->Doc())));
    EXPECT_EQ(Graph->Caption(), "Graph   -   START.GRA");
}

// A file with a count of zero series is valid, unlike an empty one: its settings are taken over
// without a message, and there is just no graph to show.
TEST_F(GraphTest, GraphFileWithoutSeriesOpensNoGraphWindow) {
    WriteBytes("empty.gra", QByteArray::fromStdString(ChartFile({}, "Nothing")));
    TMDIMainF& Frame = MakeGraphFrame();
    Frame.OpenFile(PathOf("empty.gra"), 2);
    ProcessEvents();
    EXPECT_TRUE(Frame.SeriesList().empty());
    EXPECT_EQ(FrameGraph(), nullptr);
    EXPECT_EQ(Doc().GraphSettings.TitTop1, "Nothing");
    EXPECT_TRUE(Prompts_->Messages.empty());
}

class ExampleChartTest : public GraphTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExampleChartTest, OpensWithoutAMessageAndShowsEverySeries) {
    // TESSEL_EXAMPLES_DIR must be defined by the build as a string literal, because it is joined
    // to the slash at compile time.
    const QString Name = QStringLiteral(TESSEL_EXAMPLES_DIR "/") + GetParam();
    TMDIMainF& Frame = MakeGraphFrame();
    Frame.OpenFile(Name, 2);
    ProcessEvents();
    EXPECT_TRUE(Prompts_->Messages.empty());
    TGraphF* Graph = GraphWindow();
    ASSERT_NE(Graph, nullptr);
    ASSERT_GE(Frame.SeriesList().size(), 2u);
    const QImage Shown = Graph->Image1->grab().toImage();
    for (const Series* S : Frame.SeriesRecords()) {
        EXPECT_FALSE(S->Look.Title.empty());
        // The expected colour follows from the series number, so each series is looked for in a
        // colour worked out from its own record.
        const TColor Colour = ScreenColor(S->SeriesNumber);
        const QRgb Wanted = qRgb(RedOf(Colour), GreenOf(Colour), BlueOf(Colour));
        int Seen = 0;
        // A match counts as 1. Only pixels of exactly this colour count, not blended ones, and
        // more than 50 are required so that a few stray pixels do not pass.
        for (int Y = 0; Y < Shown.height(); ++Y)
            for (int X = 0; X < Shown.width(); ++X)
                Seen += Shown.pixel(X, Y) == Wanted;
        EXPECT_GT(Seen, 50) << "series " << S->SeriesNumber;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleChartTest,
                         ::testing::Values("climate.gra", "decay.gra", "fits.gra", "pendulum.gra"));

} // namespace
} // namespace tessel::ui::test

// Whole-program stories: the program's own windows and dialogs, driven
// through the menu bar and the keyboard as a user drives them, with the
// scripted prompts answering the file dialogs and questions.

#include "core/colors.h"
#include "core/graph_settings.h"
#include "core/series.h"
#include "device/qt_canvas.h"
#include "dialog_test_support.h"
#include "test_document.h"
#include "ui/fit_dialog.h"
#include "ui/graph_window.h"
#include "ui/log_scale_dialog.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/scale_dialog.h"
#include "ui/series_menus.h"
#include "ui/series_table_model.h"
#include "ui/spread_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRect>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessel::ui::test {
namespace {

// The input helpers here end with ProcessEvents, so a test can check the outcome on its next line
// without waiting. They are static and work on the frame or window passed in, while the scripted
// answers and the record of what was asked live in Prompts_.
class StoryTest : public UiTest {
protected:
    // The program as it starts: every window and dialog its own.
    TMDIMainF& StartProgram() { return MakeFrame(ProgramWindowHooks()); }

    // An entry of a menu of the frame's menu bar, as the active window has
    // merged it; the step fails when the bar does not offer it.
    static QAction* MenuEntry(const TMDIMainF& Frame, const QString& Menu, const QString& Entry) {
        // Menu titles are compared as they stand, ampersands included, so a test has to spell
        // "&File" as the program does. A title that matches but lacks the entry does not end the
        // search, because a later menu may carry the same title.
        for (QAction* Title : Frame.menuBar()->actions()) {
            if (Title->text() != Menu || !Title->menu()) continue;
            if (QAction* Action = ActionNamed(Title->menu(), Entry)) return Action;
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded by hand and null is returned; the caller has to check for it.
        ADD_FAILURE() << "the menu bar offers no " << Menu.toStdString() << " / "
                      << Entry.toStdString();
        return nullptr;
    }

    // Chooses that entry and lets the program finish what it started.
    static void Choose(const TMDIMainF& Frame, const QString& Menu, const QString& Entry) {
        // A missing entry has already been recorded as a failure by MenuEntry, so the null is just
        // skipped and the story runs on to its next check.
        if (QAction* Action = MenuEntry(Frame, Menu, Entry)) Action->trigger();
        ProcessEvents();
    }

    // Chooses an entry that shows a modal dialog of type Dialog and runs
    // Steps in it while it is up.
    template <class Dialog>
    static void ChooseWithDialog(const TMDIMainF& Frame, const QString& Menu, const QString& Entry,
                                 const std::function<void(Dialog&)>& Steps) {
        // The flag is shared with the callback, which runs later from inside the dialog's event
        // loop; shared ownership keeps it alive whether or not the callback ever runs.
        auto Seen = std::make_shared<bool>(false);
        // The callback has to be in place before the entry is chosen, since a modal dialog holds
        // up the caller until it closes. The Steps passed in this class's stories each end with a
        // click on OKBtn or CancelBtn for that reason.
        WhenModalShown([Seen, Steps](QWidget* Modal) {
            // The cast gives null for a dialog of another class. The ASSERT then leaves just this
            // lambda, so the flag stays false and the check after Choose fails as well.
            auto* Shown = qobject_cast<Dialog*>(Modal);
            ASSERT_NE(Shown, nullptr) << "another dialog came up";
            *Seen = true;
            Steps(*Shown);
        });
        Choose(Frame, Menu, Entry);
        EXPECT_TRUE(*Seen) << "the dialog never came up";
    }

    static void Activate(TMDIMainF& Frame, TSpreadF& Window) {
        // The menu bar offers what the active window has merged into it, and commands such as Save
        // Data act on the active series, so a story activates the window before it chooses from
        // the menus.
        Frame.MdiArea()->setActiveSubWindow(&Window);
        ProcessEvents();
    }

    static TSpreadF* ActiveSeriesWindow(const TMDIMainF& Frame) {
        // Null when no window is active or when the active one is of another kind, such as the
        // graph, so callers check the result before using it.
        return qobject_cast<TSpreadF*>(Frame.MdiArea()->activeSubWindow());
    }

    // The series windows in series-number order.
    static std::vector<TSpreadF*> SeriesWindows(const TMDIMainF& Frame) {
        std::vector<TSpreadF*> Windows;
        for (TSeriesForm* Window : Frame.SeriesList())
            Windows.push_back(qobject_cast<TSpreadF*>(Window));
        return Windows;
    }

    // What a data cell of the grid shows.
    static QString Shown(const TSpreadF& W, int Col, int Row) {
        return W.StringGrid1->CellModel().CellIndex(Col, Row).data().toString();
    }

    static QStringList Column(const TSpreadF& W, int Col) {
        // Rows count from 1, and blank rows at the end are included. A two-line data file gives
        // exactly two texts, while a grid made for typing has spare rows, so those callers cut the
        // list with mid.
        QStringList Texts;
        for (int Row = 1; Row <= W.StringGrid1->CellModel().rowCount(); ++Row)
            Texts << Shown(W, Col, Row);
        return Texts;
    }

    // The widget the keyboard goes to: the editor while it is open.
    static QWidget* Keyboard(TSpreadF& W) {
        // The editor comes and goes as keys arrive, so the target is looked up again for each key
        // and is not kept.
        if (QLineEdit* Editor = W.StringGrid1->Editor()) return Editor;
        return W.StringGrid1;
    }

    static void Key(TSpreadF& W, Qt::Key K) {
        QTest::keyClick(Keyboard(W), K);
        ProcessEvents();
    }

    static void Type(TSpreadF& W, const char* Text) {
        // Keyboard is asked once per character because the first one may open the editor, and the
        // rest must then go there and not to the grid. Text has to be plain ASCII, as each char is
        // sent as one key.
        for (const char* C = Text; *C; ++C)
            QTest::keyClick(Keyboard(W), *C);
        ProcessEvents();
    }

    static void ClickCell(TSpreadF& W, int Col, int Row) {
        TSeriesGrid& Grid = *W.StringGrid1;
        // visualRect answers in viewport coordinates, so the click is sent to the viewport and not
        // to the grid around it, where headers would shift the point. The cell has to be scrolled
        // into view.
        const QRect Cell = Grid.visualRect(Grid.CellModel().CellIndex(Col, Row));
        QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, Cell.center());
        ProcessEvents();
    }

    static QStringList Lines(const QByteArray& Bytes) {
        // Splitting "a\r\nb\r\n" gives "a", "b" and an empty piece after the last line end; one
        // such piece is dropped, so a real blank last line still counts. A line ended by a bare
        // "\n" is not split and shows up as a mismatch.
        QStringList All = QString::fromLatin1(Bytes).split(QStringLiteral("\r\n"));
        if (!All.isEmpty() && All.back().isEmpty()) All.pop_back();
        return All;
    }
};

// The smallest rectangle holding every pixel of Colour; empty when none has it.
QRect PixelsOf(const QImage& Picture, const QColor& Colour) {
    // A default QRect is null, and uniting it with a pixel gives just that pixel, so the first
    // match needs no special case. Colours must match exactly; pixels blended by smoothing do not
    // count.
    QRect Box;
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            if (Picture.pixelColor(X, Y) == Colour) Box |= QRect(X, Y, 1, 1);
    return Box;
}

// How many pixels of Colour lie in Area.
int CountInside(const QImage& Picture, const QColor& Colour, const QRect& Area) {
    int Count = 0;
    // QRect's bottom and right are the last row and column inside it, hence <= and not <. An empty
    // Area runs no loop and gives 0.
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            Count += Picture.pixelColor(X, Y) == Colour;
    return Count;
}

// Clear All empties the series list and the frame half way through, so the cells compared after
// reopening show what story.gra kept and not what was left in a window.
TEST_F(StoryTest, TypedSeriesIsViewedSavedClearedAndOpenedAgain) {
    TMDIMainF& Frame = StartProgram();
    Choose(Frame, "&File", "&New  Data");
    TSpreadF* Typed = ActiveSeriesWindow(Frame);
    ASSERT_NE(Typed, nullptr);
    EXPECT_EQ(Typed->Caption(), "Series Number: 1");

    // X, Tab, Y, Enter; Tab again leads on to the next row's X.
    const std::vector<std::pair<const char*, const char*>> Points = {
        {"1", "2.5"}, {"2", "4"}, {"3.5", "-1.25"}, {"6", "8"}};
    for (const auto& [X, Y] : Points) {
        Type(*Typed, X);
        Key(*Typed, Qt::Key_Tab);
        Type(*Typed, Y);
        Key(*Typed, Qt::Key_Return);
        Key(*Typed, Qt::Key_Tab);
    }
    const QStringList TypedX = {"1", "2", "3.5", "6"};
    const QStringList TypedY = {"2.5", "4", "-1.25", "8"};
    // Five rows are compared for four points: the blank fifth shows that the last Tab moved on
    // without putting anything into the next row.
    EXPECT_EQ(Column(*Typed, Series::ColX).mid(0, 5), TypedX + QStringList{""});
    EXPECT_EQ(Column(*Typed, Series::ColY).mid(0, 5), TypedY + QStringList{""});
    // A refused entry beeps, so zero beeps means that each number was taken as typed.
    EXPECT_EQ(Prompts_->Beeps, 0);

    Choose(Frame, "&Graph", "&View");
    TGraphF* Graph = GraphWindow();
    ASSERT_NE(Graph, nullptr);
    EXPECT_TRUE(Graph->isVisible());
    EXPECT_EQ(Graph->Caption(), "Graph");
    EXPECT_EQ(Frame.MdiArea()->activeSubWindow(), Graph);
    {
        // With multi-scaled axes the white in the picture is the plot's frame;
        // the series is drawn in its colour across the plot inside it.
        const QImage Picture = Graph->Image1->grab().toImage();
        const QColor Colour = ToQColor(ScreenColor(1));
        const QRect Plot = PixelsOf(Picture, QColor(Qt::white));
        ASSERT_FALSE(Plot.isEmpty());
        // Taking one pixel off each side leaves out the outermost lines of the white frame, so the
        // count covers the inside of the plot.
        EXPECT_GT(CountInside(Picture, Colour, Plot.adjusted(1, 1, -1, -1)), 100);
        // The product is taken before the division: a plot 500 pixels wide asks for more than 4500
        // / 10 = 450, whereas 9 / 10 worked out first would be 0 in integers.
        EXPECT_GT(PixelsOf(Picture, Colour).width(), Plot.width() * 9 / 10);
    }

    // Answers are queued before the command that asks for them, because the file dialog is
    // answered while the menu entry is still running.
    Prompts_->ChooseSave(PathOf("story.gra"));
    Choose(Frame, "&File", "&Save Graph");
    ASSERT_EQ(Prompts_->SaveRequests.size(), 1u);
    EXPECT_EQ(Prompts_->SaveRequests[0].FileName, "NoName");
    EXPECT_FALSE(ReadBytes("story.gra").isEmpty());
    EXPECT_EQ(Graph->Caption(), "Graph   -   STORY.GRA");

    // The graph file holds it all: Clear All has nothing to ask about.
    Choose(Frame, "&Window", "Clear  &All");
    EXPECT_TRUE(Prompts_->Messages.empty());
    EXPECT_TRUE(Frame.SeriesList().empty());
    EXPECT_EQ(FrameGraph(), nullptr);
    EXPECT_TRUE(Frame.MdiArea()->subWindowList().isEmpty());
    // Clear All also takes back the graph's file name; otherwise the next save would propose
    // story.gra for a graph that has nothing to do with it.
    EXPECT_EQ(Doc().GraphFileName, "NoName.gra");

    // The second argument goes with the kind of file: these stories pass 1 with data files and 2
    // with graph files.
    Prompts_->ChooseOpen(PathOf("story.gra"), 2);
    Choose(Frame, "&File", "&Open");
    // Nothing was open, so nothing was asked.
    EXPECT_TRUE(Prompts_->Messages.empty());
    const std::vector<TSpreadF*> Opened = SeriesWindows(Frame);
    ASSERT_EQ(Opened.size(), 1u);
    ASSERT_NE(Opened[0], nullptr);
    EXPECT_EQ(Opened[0]->Caption(), "Series Number: 1");
    // Four points come back in a grid of ten rows, so the reopened series has blank rows to type
    // on in.
    EXPECT_EQ(Opened[0]->StringGrid1->CellModel().rowCount(), 10);
    EXPECT_EQ(Column(*Opened[0], Series::ColX).mid(0, 5), TypedX + QStringList{""});
    EXPECT_EQ(Column(*Opened[0], Series::ColY).mid(0, 5), TypedY + QStringList{""});
    TGraphF* Reopened = GraphWindow();
    ASSERT_NE(Reopened, nullptr);
    EXPECT_TRUE(Reopened->isVisible());
    EXPECT_EQ(Reopened->Caption(), "Graph   -   STORY.GRA");
    EXPECT_FALSE(PixelsOf(Reopened->Image1->grab().toImage(), ToQColor(ScreenColor(1))).isEmpty());
    EXPECT_EQ(Prompts_->Beeps, 0);
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
}

// The name is relative to the folder the program starts in, but the save happens after the current
// folder has changed back. It works only if the full path was worked out while the file was being
// opened.
TEST_F(StoryTest, StartedWithARelativeDataFileNameTheProgramOpensItAndSavesItBackAtOnce) {
    // The first column is X and each further column is the Y of one series, so the file gives
    // series 1 with Y 2, 4 and series 2 with Y 10, 7, both over X 1, 2.
    WriteBytes("two.prn", "1 2 10\r\n"
                          "2 4 7\r\n");
    const QString Outer = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(PathOf("")));
    // The frame is built by hand because the file name has to be set before show, and StartProgram
    // has no place for it.
    Frame_ = std::make_unique<TMDIMainF>(Doc(), ProgramWindowHooks());
    Frame_->SetStartupFile(QStringLiteral("two.prn")); // tessel two.prn
    Frame_->show();
    ProcessEvents();
    // The current folder belongs to the whole process. It is put back before the first check on
    // the windows, since a failed ASSERT returns at once and would leave later tests in this
    // test's folder.
    QDir::setCurrent(Outer);
    const std::vector<TSpreadF*> Windows = SeriesWindows(*Frame_);
    ASSERT_EQ(Windows.size(), 2u);
    ASSERT_NE(Windows[1], nullptr);
    EXPECT_EQ(Windows[0]->Caption(), "Series Number: 1   -   TWO.PRN");
    EXPECT_EQ(Column(*Windows[1], Series::ColY), QStringList({"10", "7"}));
    EXPECT_TRUE(Prompts_->Events.empty());

    // The last series names the file where it lies: saving it asks nothing.
    Activate(*Frame_, *Windows[1]);
    Prompts_->ChooseSave(PathOf("two.prn"));
    Choose(*Frame_, "&File", "&Save Data");
    ASSERT_EQ(Prompts_->SaveRequests.size(), 1u);
    // The proposed name is the full path without its extension, although the captions show just
    // the file name in capitals.
    EXPECT_EQ(Prompts_->SaveRequests[0].FileName, PathOf("two"));
    // An overwrite question would add its own events after "save", so a single event shows that
    // the file was recognised as the series' own.
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save"}));
    // Saving writes the active series alone: X and the Y of series 2. The column 2, 4 of series 1
    // is no longer in the file, and 10 is written as 1.0E+0001.
    EXPECT_EQ(Lines(ReadBytes("two.prn")),
              QStringList({" 1.00000000000000E+0000  1.00000000000000E+0001",
                           " 2.00000000000000E+0000  7.00000000000000E+0000"}));
}

TEST_F(StoryTest, FitOfOneSeriesOfADataFileComesBackWithTheGraphFile) {
    WriteBytes("two.prn", "1 2.1 10\r\n"
                          "2 3.9 7\r\n"
                          "3 7.2 5\r\n"
                          "4 11.8 2\r\n"
                          "5 18.1 1\r\n");
    TMDIMainF& Frame = StartProgram();
    Prompts_->ChooseOpen(PathOf("two.prn"), 1);
    Choose(Frame, "&File", "&Open");
    std::vector<TSpreadF*> Windows = SeriesWindows(Frame);
    ASSERT_EQ(Windows.size(), 2u);
    ASSERT_NE(Windows[0], nullptr);
    ASSERT_NE(Windows[1], nullptr);
    EXPECT_EQ(Windows[0]->Caption(), "Series Number: 1   -   TWO.PRN");
    EXPECT_EQ(Windows[1]->Caption(), "Series Number: 2   -   TWO.PRN");
    EXPECT_EQ(Column(*Windows[0], Series::ColY),
              QStringList({"2.1", "3.9", "7.2", "11.8", "18.1"}));
    EXPECT_EQ(Column(*Windows[1], Series::ColY), QStringList({"10", "7", "5", "2", "1"}));

    Activate(Frame, *Windows[0]);
    ChooseWithDialog<TFitF>(Frame, "&Regression", "&Select  YFit", [](TFitF& F) {
        // Checking the text first ties the item number to the curve, so a reordered list fails
        // here and does not quietly fit something else.
        EXPECT_EQ(F.Item(2)->text(), "2nd Order Polynomial");
        Click(F.Item(2));
        Click(F.OKBtn);
    });
    // The fitted texts are kept as a copy, so the checks after saving and after reopening compare
    // with the first result and need no figures worked out by hand.
    const QStringList Fitted = Column(*Windows[0], Series::ColYFit);
    ASSERT_EQ(Fitted.size(), 5);
    for (const QString& Text : Fitted)
        EXPECT_FALSE(Text.isEmpty());
    // Five empty texts: the fit went to the active series and left the other series of the same
    // file alone.
    EXPECT_EQ(Column(*Windows[1], Series::ColYFit), QStringList(5, QString()));

    Prompts_->ChooseSave(PathOf("first.prn"));
    Choose(Frame, "&File", "&Save Data");
    EXPECT_EQ(Windows[0]->Caption(), "Series Number: 1   -   FIRST.PRN");
    const QStringList Written = Lines(ReadBytes("first.prn"));
    ASSERT_EQ(Written.size(), 5);
    EXPECT_EQ(Written[0], " 1.00000000000000E+0000  2.10000000000000E+0000");
    EXPECT_EQ(Written[4], " 5.00000000000000E+0000  1.81000000000000E+0001");
    EXPECT_EQ(Column(*Windows[0], Series::ColYFit), Fitted) << "saving keeps the fit";

    Activate(Frame, *Windows[0]);
    Prompts_->ChooseSave(PathOf("fits.gra"));
    // With a series window active the entry reads "Save &Graph"; in the first story, with the
    // graph active, it was "&Save Graph".
    Choose(Frame, "&File", "Save &Graph");
    ASSERT_NE(GraphWindow(), nullptr);
    EXPECT_EQ(GraphWindow()->Caption(), "Graph   -   FITS.GRA");
    EXPECT_FALSE(ReadBytes("fits.gra").isEmpty());

    // Every series is in fits.gra: Close All has nothing to ask about.
    Choose(Frame, "&Window", "C&lose All");
    EXPECT_TRUE(Prompts_->Messages.empty());
    EXPECT_TRUE(Frame.SeriesList().empty());
    EXPECT_EQ(FrameGraph(), nullptr);

    Prompts_->ChooseOpen(PathOf("fits.gra"), 2);
    Choose(Frame, "&File", "&Open");
    EXPECT_TRUE(Prompts_->Messages.empty());
    // Close All emptied the series list, so the old pointers must not be used again; the list is
    // read afresh from the reopened windows.
    Windows = SeriesWindows(Frame);
    ASSERT_EQ(Windows.size(), 2u);
    ASSERT_NE(Windows[0], nullptr);
    ASSERT_NE(Windows[1], nullptr);
    EXPECT_EQ(Column(*Windows[0], Series::ColY),
              QStringList({"2.1", "3.9", "7.2", "11.8", "18.1"}));
    EXPECT_EQ(Column(*Windows[0], Series::ColYFit), Fitted);
    EXPECT_TRUE(Windows[0]->SeriesRecord().FitPresent);
    EXPECT_EQ(Column(*Windows[1], Series::ColY), QStringList({"10", "7", "5", "2", "1"}));
    EXPECT_EQ(Column(*Windows[1], Series::ColYFit), QStringList(5, QString()));
    EXPECT_FALSE(Windows[1]->SeriesRecord().FitPresent);
    ASSERT_NE(GraphWindow(), nullptr);
    EXPECT_EQ(GraphWindow()->Caption(), "Graph   -   FITS.GRA");
    EXPECT_EQ(Prompts_->Beeps, 0);
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
}

TEST_F(StoryTest, NumbersAtTheEdgeOfWhatFilesHoldComeBackFromTheGraphFileAndLargerAreRefused) {
    TMDIMainF& Frame = StartProgram();
    Choose(Frame, "&File", "&New  Data");
    TSpreadF* Typed = ActiveSeriesWindow(Frame);
    ASSERT_NE(Typed, nullptr);
    // A file gives back 1E4931 as an empty cell: the cell refuses it.
    Type(*Typed, "1e4931");
    Key(*Typed, Qt::Key_Return);
    // The refused number leaves the cell empty and the cursor where it was, so the next number
    // typed goes into the same X cell.
    EXPECT_EQ(Shown(*Typed, Series::ColX, 1), "");
    EXPECT_EQ(Prompts_->Beeps, 1);
    Type(*Typed, "9.99999e4930");
    Key(*Typed, Qt::Key_Tab);
    // The limit is not the same on both sides of zero: 1e4931 was refused as X, while -1e4931 is
    // taken here as Y and has to come back from the file.
    Type(*Typed, "-1e4931");
    Key(*Typed, Qt::Key_Return);
    Key(*Typed, Qt::Key_Tab);
    Type(*Typed, "2");
    Key(*Typed, Qt::Key_Tab);
    // This is far below the smallest normal 80-bit extended number, about 3.4E-4932, so it is held
    // with fewer digits; the six digits shown still have to survive the file.
    Type(*Typed, "1e-4940");
    Key(*Typed, Qt::Key_Return);
    const QStringList TypedX = {"9.99999E+4930", "2"};
    const QStringList TypedY = {"-1.00000E+4931", "1.00000E-4940"};
    EXPECT_EQ(Column(*Typed, Series::ColX).mid(0, 2), TypedX);
    EXPECT_EQ(Column(*Typed, Series::ColY).mid(0, 2), TypedY);

    Prompts_->ChooseSave(PathOf("edge.gra"));
    Choose(Frame, "&File", "Save &Graph");
    Choose(Frame, "&Window", "Clear  &All");
    ASSERT_TRUE(Frame.SeriesList().empty());
    Prompts_->ChooseOpen(PathOf("edge.gra"), 2);
    Choose(Frame, "&File", "&Open");
    const std::vector<TSpreadF*> Opened = SeriesWindows(Frame);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Column(*Opened[0], Series::ColX).mid(0, 3), TypedX + QStringList{""});
    EXPECT_EQ(Column(*Opened[0], Series::ColY).mid(0, 3), TypedY + QStringList{""});
    // The one beep is still the one for the refused 1e4931; neither the other numbers nor the
    // reading of the file added another.
    EXPECT_EQ(Prompts_->Beeps, 1);
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
}

TEST_F(StoryTest, AGraphFileThatFailsPartWayShowsTheSeriesReadInTheMenuMarks) {
    TMDIMainF& Frame = StartProgram();
    Choose(Frame, "&File", "&New  Data");
    TSpreadF* Typed = ActiveSeriesWindow(Frame);
    ASSERT_NE(Typed, nullptr);
    Type(*Typed, "1");
    Key(*Typed, Qt::Key_Tab);
    Type(*Typed, "2");
    Key(*Typed, Qt::Key_Return);
    auto* Menus = Typed->findChild<TSeriesMenus*>();
    ASSERT_NE(Menus, nullptr);
    // Each of the three entries moves the series away from a default, so marks left at their
    // defaults after opening would show up below.
    Menus->Hide1->trigger();
    Menus->Right1->trigger();
    Menus->Red1->trigger();
    Prompts_->ChooseSave(PathOf("marks.gra"));
    Choose(Frame, "&File", "Save &Graph");
    // The same file claiming a second series, where the settings follow.
    QByteArray Damaged = ReadBytes("marks.gra");
    // The file begins with the number of series on a line of its own; without this check the next
    // line might change something else.
    ASSERT_TRUE(Damaged.startsWith("1\r\n"));
    // One digit replaces another, so all that follows keeps its place: the first series reads
    // well, and the reader then meets the settings where it expects a second series.
    Damaged[0] = '2';
    WriteBytes("damaged.gra", Damaged);

    Prompts_->ChooseOpen(PathOf("damaged.gra"), 2);
    Choose(Frame, "&File", "&Open");
    // The typed series was saved in marks.gra, so opening another file asks nothing about it and
    // the format error is the one message.
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text,
              "The file " + PathOf("damaged.gra") + " has an incompatible format.");
    TSpreadF* Opened = ActiveSeriesWindow(Frame);
    ASSERT_NE(Opened, nullptr);
    const Series& S = Opened->SeriesRecord();
    // The record is checked first, with ASSERT, because the menu marks prove nothing unless the
    // changed look was really read from the damaged file.
    ASSERT_FALSE(S.Look.ShowPoints);
    ASSERT_FALSE(S.Look.LeftAxis);
    ASSERT_EQ(S.Look.PrintColorCode, PrintRed);
    Menus = Opened->findChild<TSeriesMenus*>();
    ASSERT_NE(Menus, nullptr);
    // Some choices have two menu entries, such as Hide1 and Hide2, and both must carry the mark,
    // whichever of them was used.
    for (QAction* Marked : {Menus->Hide1, Menus->Hide2, Menus->Right1, Menus->Right2, Menus->Red1})
        EXPECT_TRUE(Marked->isChecked()) << Marked->text().toStdString();
    for (QAction* Unmarked :
         {Menus->Show1, Menus->Show2, Menus->Left1, Menus->Left2, Menus->Black1, Menus->Default1})
        EXPECT_FALSE(Unmarked->isChecked()) << Unmarked->text().toStdString();
}

TEST_F(StoryTest, LogarithmicAxesOverWholeDecadesStayThroughRedrawsAndTheGraphFile) {
    // The decimal logarithms of these powers of ten come out a hair below or
    // above their exponents.
    WriteBytes("decades.prn", "1e114 1e57 1e-4076\r\n"
                              "1e117 1e59 1e-4074\r\n");
    TMDIMainF& Frame = StartProgram();
    Prompts_->ChooseOpen(PathOf("decades.prn"), 1);
    Choose(Frame, "&File", "&Open");
    const std::vector<TSpreadF*> Windows = SeriesWindows(Frame);
    ASSERT_EQ(Windows.size(), 2u);
    Activate(Frame, *Windows[1]);
    auto* Menus = Windows[1]->findChild<TSeriesMenus*>();
    ASSERT_NE(Menus, nullptr);
    // Moving series 2 to the right axis gives each axis its own range: 1e57 to 1e59 on the left
    // and 1e-4076 to 1e-4074 on the right.
    Menus->Right1->trigger();
    ChooseWithDialog<TLogScaleF>(Frame, "&Graph", "&Log Scale", [](TLogScaleF& D) {
        ChooseItem(D.LogBox, TLogScaleF::LogItemBoth);
        Click(D.OKBtn);
    });
    Choose(Frame, "&Graph", "&View");
    ASSERT_NE(GraphWindow(), nullptr);
    // The settings are read anew on each call. The logarithm is taken before the conversion to
    // double, since 1e-4076 would become 0 as a double while its logarithm, -4076, fits easily.
    const auto Ranges = [] {
        const TGraphSettings& G = Doc().GraphSettings;
        return std::vector<double>{double(std::log10(G.MinX)),  double(std::log10(G.MaxX)),
                                   double(std::log10(G.MinYL)), double(std::log10(G.MaxYL)),
                                   double(std::log10(G.MinYR)), double(std::log10(G.MaxYR))};
    };
    // Rounding errors in the logarithms are far below 1E-9, whereas an axis widened by a decade
    // too many is off by 1, so the two cannot be confused.
    const auto Near = [](const std::vector<double>& A, const std::vector<double>& B) {
        for (std::size_t I = 0; I < A.size(); ++I)
            if (std::fabs(A[I] - B[I]) > 1E-9) return false;
        return true;
    };
    const std::vector<double> Decades = {114, 117, 57, 59, -4076, -4074};
    EXPECT_TRUE(Near(Ranges(), Decades)) << testing::PrintToString(Ranges());
    // Arranging the windows redraws the graph. If each redraw rounded the limits outwards again,
    // 114 could slip to 113 and the axes would grow every time.
    Choose(Frame, "&Window", "Tile &Vert.");
    Choose(Frame, "&Window", "&Cascade");
    EXPECT_TRUE(Near(Ranges(), Decades)) << testing::PrintToString(Ranges());

    Prompts_->ChooseSave(PathOf("decades.gra"));
    Choose(Frame, "&File", "&Save Graph");
    Prompts_->ChooseOpen(PathOf("decades.gra"), 2);
    Choose(Frame, "&File", "&Open");
    // Opening replaces the series that were there; two and not four shows that the old ones were
    // closed.
    ASSERT_EQ(Frame.SeriesList().size(), 2u);
    EXPECT_TRUE(Near(Ranges(), Decades)) << testing::PrintToString(Ranges());
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
}

TEST_F(StoryTest, AFitItsPointsNoLongerAllowIsGoneAfterTheExplorerAndFillsInNoY) {
    TMDIMainF& Frame = StartProgram();
    Choose(Frame, "&File", "&New  Data");
    TSpreadF* W = ActiveSeriesWindow(Frame);
    ASSERT_NE(W, nullptr);
    // The reference stays good because the window lives through the whole test, so each check sees
    // the record as it is at that moment.
    const Series& S = W->SeriesRecord();
    // Two points are just enough for a curve with two constants; emptying one Y later leaves a
    // single point, which no longer allows the fit.
    for (const auto& [X, Y] :
         std::vector<std::pair<const char*, const char*>>{{"1", "2"}, {"2", "3"}}) {
        Type(*W, X);
        Key(*W, Qt::Key_Tab);
        Type(*W, Y);
        Key(*W, Qt::Key_Return);
        Key(*W, Qt::Key_Tab);
    }
    ChooseWithDialog<TFitF>(Frame, "&Regression", "&Select  YFit", [](TFitF& F) {
        Click(F.Item(FitExponential));
        Click(F.OKBtn);
    });
    ASSERT_EQ(S.FitObj.FitType, FitExponential);
    ASSERT_TRUE(S.FitPresent);
    // Emptying a cell by editing keeps the fit, now over one point only.
    ClickCell(*W, Series::ColY, 2);
    Key(*W, Qt::Key_Backspace);
    Key(*W, Qt::Key_Return);
    ASSERT_EQ(Shown(*W, Series::ColY, 2), "");
    ASSERT_TRUE(S.FitPresent);

    // The explorer cannot fit it again, neither on show nor when cancelled.
    ChooseWithDialog<TFitF>(Frame, "&Regression", "&Select  YFit",
                            [](TFitF& F) { Click(F.CancelBtn); });
    EXPECT_EQ(S.FitObj.FitType, FitNone);
    EXPECT_FALSE(S.FitPresent);
    EXPECT_EQ(Column(*W, Series::ColYFit).mid(0, 3), QStringList(3, QString()));
    // So an X typed into a row without Y is given no Y from a fit that is gone.
    ClickCell(*W, Series::ColX, 3);
    // Row 3 is the first row after the two typed points, so its Y is empty and nothing but a fit
    // could fill it.
    Type(*W, "5");
    Key(*W, Qt::Key_Return);
    EXPECT_EQ(Shown(*W, Series::ColX, 3), "5");
    EXPECT_EQ(Shown(*W, Series::ColY, 3), "");
}

TEST_F(StoryTest, LogarithmicXAxisWidensToWholeDecadesShownInTheScaleDialog) {
    // X runs from 3 to 2000, whose decimal logarithms are about 0.48 and 3.30. Rounded outwards
    // they become 0 and 4, which gives the axis limits 1 and 10000.
    WriteBytes("wide.prn", "3 1\r\n"
                           "40 2\r\n"
                           "500 3\r\n"
                           "2000 4\r\n");
    TMDIMainF& Frame = StartProgram();
    Prompts_->ChooseOpen(PathOf("wide.prn"), 1);
    Choose(Frame, "&File", "&Open");
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    Choose(Frame, "&Graph", "&View");
    TGraphF* Graph = GraphWindow();
    ASSERT_NE(Graph, nullptr);
    ASSERT_EQ(Frame.MdiArea()->activeSubWindow(), Graph);
    const QImage Linear = Graph->Image1->grab().toImage();
    // The X axis starts out multi-scaled, so the later check that the flag is off shows a change
    // made by choosing the logarithmic axis.
    EXPECT_TRUE(Doc().GraphSettings.MultiScaleX);

    ChooseWithDialog<TLogScaleF>(Frame, "&Graph", "&Log Scale", [](TLogScaleF& D) {
        EXPECT_EQ(ChosenItem(D.LogBox), "None");
        EXPECT_EQ(D.LogBox->Item(TLogScaleF::LogItemX)->text(), "X");
        ChooseItem(D.LogBox, TLogScaleF::LogItemX);
        Click(D.OKBtn);
    });
    EXPECT_TRUE(Doc().GraphSettings.LogX);
    EXPECT_FALSE(Doc().GraphSettings.LogY);
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleX);
    EXPECT_NE(Graph->Image1->grab().toImage(), Linear) << "the graph was redrawn";

    ChooseWithDialog<TScaleF>(Frame, "&Graph", "&Scale", [](TScaleF& D) {
        // Reading the limits from the dialog, and then cancelling it, shows that they were set by
        // the logarithmic choice and not by pressing OK here.
        EXPECT_EQ(D.MaxX->text(), "10000");
        EXPECT_EQ(D.MinX->text(), "1");
        Click(D.CancelBtn);
    });
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleX);
    // Powers of ten come through logarithms: exact to extended precision.
    EXPECT_NEAR(double(Doc().GraphSettings.MaxX), 10000, 1E-9);
    EXPECT_NEAR(double(Doc().GraphSettings.MinX), 1, 1E-15);
    EXPECT_EQ(Prompts_->Beeps, 0);
    EXPECT_TRUE(Prompts_->Messages.empty());
}

} // namespace
} // namespace tessel::ui::test

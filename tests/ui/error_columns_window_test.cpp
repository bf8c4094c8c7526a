// The error columns in the series window, as a user works with them: the
// Math and Type entries that add, remove and show them, typing, Delete,
// Copy, Cut and Paste over them, and the column math that carries them
// along with their values.

#include "core/series.h"
#include "core/undo_history.h"
#include "test_document.h"
#include "ui/add_errors_dialog.h"
#include "ui/constant_dialog.h"
#include "ui/program_windows.h"
#include "ui/series_table_model.h"
#include "ui/spread_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessel::ui::test {
namespace {

// Drives a series window through its menus, mouse and keyboard, beside a fake graph window that
// counts redraws. A test opens the pair with NewSeries, puts points in with Fill, gives them
// errors through the dialog with AddErrors and Choose, and reads the result back as texts with
// Column. Row 0 of the grid holds the headers and data starts at row 1; the error columns start at
// 4, after X, Y and Y Fit, with the Y errors ahead of the X errors. Tests that loop over cases
// drop the frame at the end of a case, because NewSeries makes a new one.
class ErrorColumnsWindowTest : public UiTest {
protected:
    // Rows is set on the document before New Data runs, because the new series takes its length
    // from there: NewSeries(3) gives Column three texts to return, filled or empty.
    TSpreadF& NewSeries(int Rows = 6) {
        TWindowHooks Hooks = ProgramWindowHooks();
        // Graph() casts the frame's graph window to FakeGraphWindow, so the hook has to make one.
        // With another kind of window the cast would give null and the Redraws counts could not be
        // read.
        Hooks.NewGraphWindow = [](TMDIMainF& Main) -> TGraphForm* {
            auto* Window = new FakeGraphWindow(Main);
            Window->show();
            return Window;
        };
        TMDIMainF& Frame = MakeFrame(std::move(Hooks));
        // Room for the widest series window.
        Frame.resize(1500, 900);
        Doc().MaxDataIndex = Rows;
        Frame.NewData1Click();
        ProcessEvents();
        auto* W = qobject_cast<TSpreadF*>(Frame.MdiArea()->activeSubWindow());
        EXPECT_NE(W, nullptr);
        Frame.ShowGraph();
        ProcessEvents();
        // Showing the graph can take the activation away from the series window. It is handed back
        // so that the commands and keys that follow meet the series window as the active one.
        Frame.MdiArea()->setActiveSubWindow(W);
        ProcessEvents();
        // Opening the two windows may already have redrawn the graph. Counting from zero here
        // makes a later count of 1 mean one redraw by the command under test.
        Graph()->Redraws = 0;
        return *W;
    }

    // Gives null when there is no graph window or it is not the fake one, so it is usable only
    // after NewSeries has shown the graph.
    static FakeGraphWindow* Graph() { return dynamic_cast<FakeGraphWindow*>(FrameGraph()); }

    // Rows of X and Y texts ("" for an empty cell), as if read from a file.
    static void Fill(TSpreadF& W, const std::vector<std::pair<const char*, const char*>>& Rows) {
        Series& S = W.SeriesRecord();
        int Row = 1;
        for (const auto& [X, Y] : Rows) {
            S.SetCell(Series::ColX, Row, X);
            S.SetCell(Series::ColY, Row, Y);
            ++Row;
        }
        // The texts above went into grid cells; this turns them into the series' data. It has to
        // come before the revision is marked as saved, or the filling itself could count as an
        // unsaved change.
        S.GridToData();
        // From here ChangedSinceSaved() is false until a command changes the series, which lets a
        // test check that Undo leads back to the saved state.
        S.SavedRevision = S.Revision;
        W.GridChanged();
    }

    // Goes by the menu's title first and the entry's caption second, and goes on to the next menu
    // if one with the right title lacks the entry. Both are matched with their ampersands. A miss
    // fails the test and gives null, so a caller must check the result before using it if the
    // entry may be absent.
    static QAction* Entry(TSpreadF& W, const QString& Menu, const QString& Caption) {
        for (QMenu* M : W.findChildren<QMenu*>())
            if (M->title() == Menu)
                if (QAction* Action = ActionNamed(M, Caption)) return Action;
        ADD_FAILURE() << "no entry " << Caption.toStdString();
        return nullptr;
    }

    // Runs Steps on the next modal dialog of type Dialog once Trigger shows it.
    template <class Dialog>
    static void WithDialog(const std::function<void(Dialog&)>& Steps,
                           const std::function<void()>& Trigger) {
        // Shared between this function and the handler, which keeps its own copy. The flag
        // therefore stays valid even if the handler is run or destroyed after this function has
        // returned.
        auto Seen = std::make_shared<bool>(false);
        // The handler is set up before Trigger runs, since a modal dialog can hold Trigger until
        // it is closed. Steps must therefore close the dialog itself, as the callers do by
        // clicking OK.
        WhenModalShown([Seen, Steps](QWidget* Modal) {
            auto* Shown = qobject_cast<Dialog*>(Modal);
            // A failed ASSERT returns from this handler alone. Seen then stays false, so the check
            // at the end fails as well.
            ASSERT_NE(Shown, nullptr) << "another dialog came up";
            *Seen = true;
            Steps(*Shown);
        });
        Trigger();
        ProcessEvents();
        EXPECT_TRUE(*Seen) << "the dialog never came up";
    }

    // Add Y Errors or Add X Errors answered with the choices Choose makes and OK.
    static void AddErrors(TSpreadF& W, const char* Axis,
                          const std::function<void(TAddErrorsF&)>& Choose) {
        // "Y" picks the Y entry and any other text picks the X entry, so a mistyped axis would
        // quietly add X errors.
        QAction* Add = Entry(W, "&Math",
                             QString::fromLatin1(Axis) == "Y" ? QStringLiteral("Add Y &Errors...")
                                                              : QStringLiteral("Add X E&rrors..."));
        ASSERT_NE(Add, nullptr);
        WithDialog<TAddErrorsF>(
            [Choose](TAddErrorsF& D) {
                Choose(D);
                QTest::mouseClick(D.OKBtn, Qt::LeftButton);
            },
            [Add] { Add->trigger(); });
    }

    // The dialog's choices: a fill, its amount and the shape.
    static std::function<void(TAddErrorsF&)>
    Choose(QRadioButton* TAddErrorsF::*Fill, const char* Amount,
           QRadioButton* TAddErrorsF::*Shape = &TAddErrorsF::SymmetricBtn) {
        // Takes its captures by value, because the function is called later, when the dialog is
        // up. Amount is copied as a pointer, so its text must still exist then; string literals
        // do.
        return [=](TAddErrorsF& D) {
            (D.*Shape)->setChecked(true);
            (D.*Fill)->setChecked(true);
            // Set for every fill, also for those that take no amount. This is how a case can leave
            // "junk" in the box and show that the fill ignores it.
            D.AmountEdit->setText(QString::fromLatin1(Amount));
        };
    }

    // Gives one text for each row from 1 to MaxIndex, with "" for an empty cell. If the series has
    // no column of that kind, the result has no texts at all, so it differs from a column of empty
    // cells.
    static std::vector<std::string> Column(const Series& S, ColumnKind Kind) {
        std::vector<std::string> Texts;
        const int Col = S.ColumnOf(Kind);
        for (int Row = 1; Col > 0 && Row <= S.MaxIndex; ++Row)
            Texts.push_back(S.DataCell(Col, Row));
        return Texts;
    }

    // While a cell is being edited the keys belong to its editor, otherwise to the grid. The
    // answer can change with one key press, so it must be asked for again before the next key and
    // not kept.
    static QWidget* Keyboard(TSpreadF& W) {
        if (QLineEdit* Editor = W.StringGrid1->Editor()) return Editor;
        return W.StringGrid1;
    }
    static void Key(TSpreadF& W, Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        QTest::keyClick(Keyboard(W), K, Mods);
        ProcessEvents();
    }
    static void Type(TSpreadF& W, const char* Text) {
        // Keyboard is looked up for each character, because the first one may open the editor that
        // has to receive the rest. An empty text sends no key.
        for (const char* C = Text; *C; ++C)
            QTest::keyClick(Keyboard(W), *C);
        ProcessEvents();
    }
    static void Click(TSpreadF& W, int Col, int Row, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        const QModelIndex Cell = W.StringGrid1->CellModel().CellIndex(Col, Row);
        // The cell must be in view before its rectangle is taken, or the click could land outside
        // the viewport and miss it.
        W.StringGrid1->scrollTo(Cell);
        QTest::mouseClick(W.StringGrid1->viewport(), Qt::LeftButton, Mods,
                          W.StringGrid1->visualRect(Cell).center());
        ProcessEvents();
    }

    // Submenu is an entry of the Math menu that holds a menu of its own, and Caption is looked up
    // in there. K goes into the constant dialog as text, just as a user would type it.
    static void RunWithK(TSpreadF& W, const QString& Submenu, const QString& Caption,
                         const char* K) {
        QAction* Sub = Entry(W, "&Math", Submenu);
        ASSERT_NE(Sub, nullptr);
        QAction* Action = ActionNamed(Sub->menu(), Caption);
        ASSERT_NE(Action, nullptr) << Caption.toStdString();
        WithDialog<TConstantF>(
            [K](TConstantF& C) {
                C.ConstantEdit->setText(QString::fromLatin1(K));
                QTest::mouseClick(C.OKBtn, Qt::LeftButton);
            },
            [Action] { Action->trigger(); });
    }

    using Texts = std::vector<std::string>;
};

// ---- Adding and removing --------------------------------------------------------

TEST_F(ErrorColumnsWindowTest, AddYErrorsFillsTheNewColumnAsChosenInOneStep) {
    // The expected texts follow from Y. Ten percent of |-9| is .9 and of 2.25 is .225. The square
    // root of 4 is 2 and of 2.25 is 1.5, while -9 has none and leaves its cell empty. Rows without
    // a Y, the third and the last, stay empty even for the constant.
    struct Case {
        const char* Name;
        QRadioButton* TAddErrorsF::*Fill;
        const char* Amount;
        Texts DY;
    };
    // Y: 4, -9, empty, 0, 2.25 and a row of X alone.
    const Case Cases[] = {
        {"constant", &TAddErrorsF::ConstantBtn, "0.5", {".5", ".5", "", ".5", ".5", ""}},
        {"percentage of |Y|", &TAddErrorsF::PercentageBtn, "10", {".4", ".9", "", "0", ".225", ""}},
        {"square root, none of a negative count",
         &TAddErrorsF::SquareRootBtn,
         "junk",
         {"2", "", "", "0", "1.5", ""}},
        {"empty, to type", &TAddErrorsF::EmptyBtn, "junk", {"", "", "", "", "", ""}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSpreadF& W = NewSeries();
        Fill(W, {{"1", "4"}, {"2", "-9"}, {"", ""}, {"3", "0"}, {"4", "2.25"}, {"5", ""}});
        Series& S = W.SeriesRecord();
        AddErrors(W, "Y", Choose(C.Fill, C.Amount));
        EXPECT_EQ(Prompts_->Beeps, 0);
        ASSERT_EQ(S.Errors(), (ErrorShapes{ErrorShape::Symmetric, ErrorShape::None}));
        // The grid's model counts one column less than the series does, as it leaves out column 0.
        // With one error column it has 4: X, Y, Y Fit and dY.
        EXPECT_EQ(W.StringGrid1->CellModel().columnCount(), 4);
        // Headers are padded on the left to 15 characters: 12 spaces before dY1 here, and 11
        // before the longer dX1- and dX1+.
        EXPECT_EQ(S.Cell(4, 0), "            dY1");
        EXPECT_EQ(Column(S, ColumnKind::YError), C.DY);
        EXPECT_EQ(Graph()->Redraws, 1);
        EXPECT_EQ(Doc().History.UndoName(), "Add Y Errors");
        EXPECT_TRUE(S.ChangedSinceSaved());
        W.Undo1->trigger();
        ProcessEvents();
        EXPECT_FALSE(S.Errors().Any());
        EXPECT_EQ(W.StringGrid1->CellModel().columnCount(), 3);
        // Undo has to bring back the saved state as well as the cells. A series that is back where
        // it was saved counts as unchanged.
        EXPECT_FALSE(S.ChangedSinceSaved());
        W.Redo1->trigger();
        ProcessEvents();
        EXPECT_EQ(Column(S, ColumnKind::YError), C.DY);
        // Drops the frame with its windows, so that the next case starts with a new frame and a
        // new series.
        Frame_.reset();
    }
}

// The percentage is taken of |X|: 5 percent of -20 is 1 and of 40 is 2. The third row has a Y but
// no X, so its X errors stay empty on both sides.
TEST_F(ErrorColumnsWindowTest, LowerAndUpperXErrorsGetTheFillOnBothSides) {
    TSpreadF& W = NewSeries(3);
    Fill(W, {{"-20", "1"}, {"40", "2"}, {"", "3"}});
    Series& S = W.SeriesRecord();
    AddErrors(W, "X", Choose(&TAddErrorsF::PercentageBtn, "5", &TAddErrorsF::AsymmetricBtn));
    ASSERT_EQ(S.Errors(), (ErrorShapes{ErrorShape::None, ErrorShape::Asymmetric}));
    EXPECT_EQ(S.Cell(4, 0), "           dX1-");
    EXPECT_EQ(S.Cell(5, 0), "           dX1+");
    EXPECT_EQ(Column(S, ColumnKind::XErrorLow), (Texts{"1", "2", ""}));
    EXPECT_EQ(Column(S, ColumnKind::XErrorHigh), (Texts{"1", "2", ""}));
    EXPECT_EQ(Doc().History.UndoName(), "Add X Errors");
}

TEST_F(ErrorColumnsWindowTest, AddingErrorsAgainReplacesThoseOfThatAxisOnly) {
    TSpreadF& W = NewSeries(2);
    Fill(W, {{"1", "10"}, {"2", "20"}});
    Series& S = W.SeriesRecord();
    AddErrors(W, "Y", Choose(&TAddErrorsF::ConstantBtn, "1"));
    AddErrors(W, "X", Choose(&TAddErrorsF::ConstantBtn, "0.25"));
    bool Told = false;
    // Looked up by hand and not through AddErrors, because the dialog's label has to be read while
    // the dialog is up.
    QAction* Add = Entry(W, "&Math", "Add Y &Errors...");
    WithDialog<TAddErrorsF>(
        [&Told](TAddErrorsF& D) {
            // The label is tested relative to the dialog, so the answer does not depend on whether
            // the windows around it are shown.
            Told = D.ReplaceLabel->isVisibleTo(&D) &&
                   D.ReplaceLabel->text() == "Replaces the Y errors of the series.";
            D.AsymmetricBtn->setChecked(true);
            D.ConstantBtn->setChecked(true);
            D.AmountEdit->setText("3");
            QTest::mouseClick(D.OKBtn, Qt::LeftButton);
        },
        [Add] { Add->trigger(); });
    EXPECT_TRUE(Told);
    ASSERT_EQ(S.Errors(), (ErrorShapes{ErrorShape::Asymmetric, ErrorShape::Symmetric}));
    // With asymmetric Y errors the two Y columns take 4 and 5, and the X errors move from column 5
    // to 6. The layout must match the new shapes, and the X values must have moved along with
    // their column.
    EXPECT_EQ(S.Columns(), ColumnLayout(S.Errors()));
    EXPECT_EQ(Column(S, ColumnKind::YErrorLow), (Texts{"3", "3"}));
    EXPECT_EQ(Column(S, ColumnKind::YErrorHigh), (Texts{"3", "3"}));
    EXPECT_EQ(Column(S, ColumnKind::XError), (Texts{".25", ".25"}));
    // The same shape again starts from empty cells.
    S.SetCellValue(S.ColumnOf(ColumnKind::YErrorLow), 1, 7);
    AddErrors(W, "Y", Choose(&TAddErrorsF::EmptyBtn, "", &TAddErrorsF::AsymmetricBtn));
    EXPECT_EQ(Column(S, ColumnKind::YErrorLow), (Texts{"", ""}));
    EXPECT_EQ(Column(S, ColumnKind::XError), (Texts{".25", ".25"}));
}

TEST_F(ErrorColumnsWindowTest, AnAmountThatIsNoErrorIsRefusedWithTheBeep) {
    // The amounts fail in different ways: below zero, not a number, nothing at all, and 1e5000,
    // which is larger than an 80-bit long double can hold (about 1.2e4932).
    for (const char* Amount : {"-1", "abc", "", "1e5000"}) {
        SCOPED_TRACE(Amount);
        TSpreadF& W = NewSeries(2);
        Fill(W, {{"1", "10"}});
        const auto Steps = Doc().History.UndoCount();
        AddErrors(W, "Y", Choose(&TAddErrorsF::ConstantBtn, Amount));
        EXPECT_EQ(Prompts_->Beeps, 1);
        EXPECT_FALSE(W.SeriesRecord().Errors().Any());
        // A refused amount must leave no trace: no error column, no step to undo and no redraw.
        EXPECT_EQ(Doc().History.UndoCount(), Steps);
        EXPECT_EQ(Graph()->Redraws, 0);
        // The count of beeps lasts longer than the frame, so it is set back by hand. Otherwise the
        // second case would find 2 where it expects 1.
        Prompts_->Beeps = 0;
        Frame_.reset();
    }
}

TEST_F(ErrorColumnsWindowTest, RemoveErrorsTakesBothAxesInOneStepAndIsOfferedOnlyWithErrors) {
    TSpreadF& W = NewSeries(2);
    Fill(W, {{"1", "10"}, {"2", "20"}});
    Series& S = W.SeriesRecord();
    QAction* Remove = Entry(W, "&Math", "Re&move Errors");
    // The entry is fetched once and asked again after each change, so its enabled state has to
    // follow the series: off without errors, on once they are added, off after removal and on
    // again after Undo.
    EXPECT_FALSE(Remove->isEnabled());
    AddErrors(W, "Y", Choose(&TAddErrorsF::ConstantBtn, "1"));
    AddErrors(W, "X", Choose(&TAddErrorsF::ConstantBtn, "2"));
    EXPECT_TRUE(Remove->isEnabled());
    Graph()->Redraws = 0;
    Remove->trigger();
    ProcessEvents();
    EXPECT_FALSE(S.Errors().Any());
    // The series keeps column 0, X, Y and Y Fit. The grid's model shows the last three, hence 4
    // here and 3 below.
    EXPECT_EQ(S.ColumnCount(), 4);
    EXPECT_EQ(W.StringGrid1->CellModel().columnCount(), 3);
    EXPECT_FALSE(Remove->isEnabled());
    EXPECT_EQ(Graph()->Redraws, 1);
    EXPECT_EQ(Doc().History.UndoName(), "Remove Errors");
    W.Undo1->trigger();
    ProcessEvents();
    // The errors were added in two steps but removed in one, so a single Undo has to bring back
    // both axes with their values.
    EXPECT_EQ(Column(S, ColumnKind::YError), (Texts{"1", "1"}));
    EXPECT_EQ(Column(S, ColumnKind::XError), (Texts{"2", "2"}));
    EXPECT_TRUE(Remove->isEnabled());
}

TEST_F(ErrorColumnsWindowTest, ErrorBarsShowsAndHidesTheBarsAsOneStep) {
    TSpreadF& W = NewSeries(2);
    Fill(W, {{"1", "10"}});
    Series& S = W.SeriesRecord();
    QAction* Bars = Entry(W, "&Type", "E&rror Bars");
    ASSERT_NE(Bars, nullptr);
    EXPECT_TRUE(Bars->isCheckable());
    EXPECT_FALSE(Bars->isEnabled());
    AddErrors(W, "Y", Choose(&TAddErrorsF::ConstantBtn, "1"));
    // The entry needs errors to act on, so it is disabled until some are added. The bars are on
    // from the start, which is why the entry then shows a check mark without having been used.
    EXPECT_TRUE(Bars->isEnabled());
    EXPECT_TRUE(Bars->isChecked());
    Graph()->Redraws = 0;
    Bars->trigger();
    ProcessEvents();
    EXPECT_FALSE(S.Look.ShowErrorBars);
    EXPECT_FALSE(Bars->isChecked());
    EXPECT_EQ(Graph()->Redraws, 1);
    EXPECT_EQ(Doc().History.UndoName(), "Error Bars");
    W.Undo1->trigger();
    ProcessEvents();
    EXPECT_TRUE(S.Look.ShowErrorBars);
    EXPECT_TRUE(Bars->isChecked());
}

// ---- Typing, Delete, Copy, Cut, Paste ---------------------------------------------

TEST_F(ErrorColumnsWindowTest, AnErrorCellTakesNumbersFromZeroUpAndRefusesTheRestWithTheBeep) {
    // Shown is the text of the cell after Return. A refused entry leaves the .5 that the fill put
    // there. -0 counts as zero and is shown as 0, while -1e-30 is refused: a value below zero is
    // not rounded up to zero, however small. The empty text stands for the Delete key.
    struct Case {
        const char* Typed;
        const char* Shown;
        int Beeps;
    };
    const Case Cases[] = {
        {"0.25", ".25", 0}, {"0", "0", 0},    {"-0", "0", 0},      {"3e2", "300", 0},
        {"-1", ".5", 1},    {"abc", ".5", 1}, {"-1e-30", ".5", 1}, {"", "", 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Typed);
        TSpreadF& W = NewSeries(3);
        Fill(W, {{"1", "10"}, {"2", "20"}});
        AddErrors(W, "Y", Choose(&TAddErrorsF::ConstantBtn, "0.5"));
        Graph()->Redraws = 0;
        Click(W, 4, 1);
        Type(W, C.Typed);
        // Type sends nothing for an empty text, so without this the last case would only press
        // Return and the cell would keep its .5.
        if (!*C.Typed) Key(W, Qt::Key_Delete);
        Key(W, Qt::Key_Return);
        EXPECT_EQ(W.SeriesRecord().DataCell(4, 1), C.Shown);
        EXPECT_EQ(Prompts_->Beeps, C.Beeps);
        // The row below must keep its error whether the entry was taken or refused.
        EXPECT_EQ(W.SeriesRecord().DataCell(4, 2), ".5");
        Prompts_->Beeps = 0;
        Frame_.reset();
    }
}

TEST_F(ErrorColumnsWindowTest, TypingAnErrorKeepsAFitThatTheErrorsDidNotWeigh) {
    TSpreadF& W = NewSeries(3);
    Fill(W, {{"0", "1"}, {"1", "3"}, {"2", "5"}});
    Series& S = W.SeriesRecord();
    AddErrors(W, "Y", Choose(&TAddErrorsF::EmptyBtn, ""));
    // The points lie on Y = 2X + 1. The fit runs unweighted, so the errors have no part in its
    // result, and typing one must leave the fit in place.
    S.FitObj.FitType = FitLinear;
    S.FitObj.RunFit();
    ASSERT_TRUE(S.FitPresent);
    Click(W, 4, 1);
    Type(W, "0.1");
    Key(W, Qt::Key_Return);
    EXPECT_EQ(S.DataCell(4, 1), ".1");
    EXPECT_TRUE(S.FitPresent);
    // Only the setting changes here, without a new fit. From now on the errors count as input of
    // the fit, so typing the next one has to drop it.
    S.FitObj.Weighted = true;
    Click(W, 4, 2);
    Type(W, "0.2");
    Key(W, Qt::Key_Return);
    EXPECT_EQ(S.DataCell(4, 2), ".2");
    EXPECT_FALSE(S.FitPresent);
}

TEST_F(ErrorColumnsWindowTest, DeleteCopyAndCutReachTheErrorColumns) {
    TSpreadF& W = NewSeries(3);
    Fill(W, {{"1", "10"}, {"2", "20"}, {"3", "30"}});
    Series& S = W.SeriesRecord();
    AddErrors(W, "Y", Choose(&TAddErrorsF::PercentageBtn, "10"));
    AddErrors(W, "X", Choose(&TAddErrorsF::ConstantBtn, "0.5"));
    Click(W, 2, 1);
    // Selects columns 2 to 5 of rows 1 and 2. Y Fit lies within that range and is empty, which
    // gives the two tabs in a row in the copied text.
    Click(W, 5, 2, Qt::ShiftModifier);
    W.Copy1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "10\t\t1\t.5\r\n20\t\t2\t.5\r\n");
    Click(W, 4, 3);
    Click(W, 5, 3, Qt::ShiftModifier);
    W.Cut1->trigger();
    ProcessEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "3\t.5\r\n");
    EXPECT_EQ(S.DataCell(4, 3), "");
    EXPECT_EQ(S.DataCell(5, 3), "");
    EXPECT_EQ(Doc().History.UndoName(), "Cut");
    Click(W, 4, 1);
    Click(W, 4, 2, Qt::ShiftModifier);
    // Delete going down opens the editor, and going up empties the selection.
    QTest::keyClick(Keyboard(W), Qt::Key_Delete);
    ProcessEvents();
    EXPECT_EQ(Column(S, ColumnKind::YError), (Texts{"", "", ""}));
    EXPECT_EQ(Column(S, ColumnKind::XError), (Texts{".5", ".5", ""}));
    EXPECT_EQ(Doc().History.UndoName(), "Delete");
    // The two steps are undone in reverse order: Delete first, which brings back 1 and 2, then
    // Cut, which brings back the 3 and the .5 of the third row.
    W.Undo1->trigger();
    W.Undo1->trigger();
    ProcessEvents();
    EXPECT_EQ(Column(S, ColumnKind::YError), (Texts{"1", "2", "3"}));
    EXPECT_EQ(Column(S, ColumnKind::XError), (Texts{".5", ".5", ".5"}));
}

TEST_F(ErrorColumnsWindowTest, PastedNumbersAfterYGoToTheErrorColumnsInGridOrder) {
    // The error cells hold 7 before the paste, so a 7 in the expected rows is a cell the paste
    // left alone. Y Fit takes no pasted number: what follows Y goes on in column 4. Numbers beyond
    // the last column are dropped, like the 9 in the first case. A negative error is skipped but
    // uses up its column, so in "1 10 -.5 .25" the .25 still reaches dX.
    struct Case {
        const char* Name;
        ErrorShapes Shapes;
        int StartCol;
        const char* Pasted;
        Texts Row1; // the data columns of row 1, Y Fit left out
        Texts Row2;
    };
    const ErrorShapes Both{ErrorShape::Symmetric, ErrorShape::Symmetric};
    const ErrorShapes YOnly{ErrorShape::Symmetric, ErrorShape::None};
    const ErrorShapes LowHigh{ErrorShape::Asymmetric, ErrorShape::None};
    const Case Cases[] = {
        {"x y dy dx",
         Both,
         1,
         "1 10 .5 .25\r\n2 20 .6 .3 9\r\n",
         {"1", "10", ".5", ".25"},
         {"2", "20", ".6", ".3"}},
        {"no dx column", YOnly, 1, "1 10 .5 .25\r\n", {"1", "10", ".5"}, {"", "", "7"}},
        {"lower and upper",
         LowHigh,
         1,
         "1,10,.5,.75\r\n",
         {"1", "10", ".5", ".75"},
         {"", "", "7", "7"}},
        {"a negative error is refused and keeps its place",
         Both,
         1,
         "1 10 -.5 .25\r\n",
         {"1", "10", "7", ".25"},
         {"", "", "7", "7"}},
        {"from Y", Both, 2, "10 .5 .25\r\n", {"", "10", ".5", ".25"}, {"", "", "7", "7"}},
        {"from dX", Both, 5, ".25 9\r\n-1\r\n", {"", "", "7", ".25"}, {"", "", "7", "7"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSpreadF& W = NewSeries(2);
        Series& S = W.SeriesRecord();
        // The shapes and the 7s are set on the series directly, without a command, so they add no
        // undo step of their own.
        S.SetErrorShapes(C.Shapes);
        for (int Col = 4; Col < S.ColumnCount(); ++Col)
            for (int Row = 1; Row <= 2; ++Row)
                S.SetCellValue(Col, Row, 7);
        S.SavedRevision = S.Revision;
        // The series was changed behind the window's back. These notices let the window take up
        // the new columns and their cells before the click, which needs the cell to exist in the
        // grid.
        Doc().Notify(DocumentChange::Record, &S);
        Doc().Notify(DocumentChange::Cells, &S);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(C.Pasted));
        Click(W, C.StartCol, 1);
        Key(W, Qt::Key_V, Qt::ControlModifier);
        for (int Row = 1; Row <= 2; ++Row) {
            Texts Shown;
            for (int Col = Series::ColX; Col < S.ColumnCount(); ++Col)
                if (Col != Series::ColYFit) Shown.push_back(S.DataCell(Col, Row));
            EXPECT_EQ(Shown, Row == 1 ? C.Row1 : C.Row2) << "row " << Row;
        }
        // Pasting is silent about numbers it refuses or drops, unlike typing, which beeps.
        EXPECT_EQ(Prompts_->Beeps, 0);
        EXPECT_EQ(Doc().History.UndoName(), "Paste");
        W.Undo1->trigger();
        ProcessEvents();
        for (int Col = 4; Col < S.ColumnCount(); ++Col)
            EXPECT_EQ(S.DataCell(Col, 1), "7");
        Frame_.reset();
    }
}

// ---- Column math -------------------------------------------------------------------

TEST_F(ErrorColumnsWindowTest, YMathCarriesTheErrorsThroughItsSlope) {
    // An error is multiplied by the size of the slope at the old Y. For Y^2 the slope at 2 is 4,
    // so .5 and 1 become 2 and 4. A falling function swaps the sides: for Y*-2 the new lower error
    // is 2 times the old upper one, and for 1/Y at 2 the upper 1 gives a lower .25. Rounding
    // leaves the errors as they are.
    struct Case {
        const char* Caption;
        const char* K; // none: no constant asked
        Texts Y, Low, High;
    };
    // Y 2 and 100 with lower errors .5 and 10, upper ones 1 and 20.
    const Case Cases[] = {
        {"&1   Y=Y+K", "3", {"5", "103"}, {".5", "10"}, {"1", "20"}},
        {"&3   Y=Y*K", "-2", {"-4", "-200"}, {"2", "40"}, {"1", "20"}},
        {"&4   Y=Y/K", "4", {".5", "25"}, {".125", "2.5"}, {".25", "5"}},
        {"&5   Y=Y^K", "2", {"4", "10000"}, {"2", "2000"}, {"4", "4000"}},
        {"&7   Y=Log10(Y)",
         nullptr,
         {".301029995664", "2"},
         {".108573620476", ".04342944819"},
         {".217147240952", ".086858896381"}},
        {"&8   Y=1/Y", nullptr, {".5", ".01"}, {".25", ".002"}, {".125", ".001"}},
        {"&9   Y=Round(Y)", "0", {"2", "100"}, {".5", "10"}, {"1", "20"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Caption);
        TSpreadF& W = NewSeries(3);
        Fill(W, {{"1", "2"}, {"2", "100"}, {"3", ""}});
        Series& S = W.SeriesRecord();
        AddErrors(W, "Y", Choose(&TAddErrorsF::EmptyBtn, "", &TAddErrorsF::AsymmetricBtn));
        const int Low = S.ColumnOf(ColumnKind::YErrorLow),
                  High = S.ColumnOf(ColumnKind::YErrorHigh);
        S.SetCellValue(Low, 1, 0.5L);
        S.SetCellValue(Low, 2, 10);
        S.SetCellValue(High, 1, 1);
        S.SetCellValue(High, 2, 20);
        S.SetCellValue(High, 3, 9); // no Y: it stays
        if (C.K) {
            // The constant dialog comes up only for commands with a K. For the others WithDialog
            // would fail, as no dialog appears, so they are triggered directly.
            RunWithK(W, "Operate on &Y", C.Caption, C.K);
        } else {
            QAction* Sub = Entry(W, "&Math", "Operate on &Y");
            ActionNamed(Sub->menu(), C.Caption)->trigger();
            ProcessEvents();
        }
        EXPECT_EQ(Column(S, ColumnKind::Y), (Texts{C.Y[0], C.Y[1], ""}));
        // The logarithms show that these texts are rounded to 12 decimals with the trailing zeros
        // cut: 10 / (100 ln 10) is 0.0434294481903... and reads .04342944819.
        EXPECT_EQ(Column(S, ColumnKind::YErrorLow), (Texts{C.Low[0], C.Low[1], ""}));
        EXPECT_EQ(Column(S, ColumnKind::YErrorHigh), (Texts{C.High[0], C.High[1], "9"}));
        EXPECT_EQ(Prompts_->Beeps, 0);
        Frame_.reset();
    }
}

TEST_F(ErrorColumnsWindowTest, YDividedByKKeepsEveryDigitOfTheErrorDividedByK) {
    TSpreadF& W = NewSeries(1);
    Fill(W, {{"1", "1"}});
    Series& S = W.SeriesRecord();
    AddErrors(W, "Y", Choose(&TAddErrorsF::EmptyBtn, ""));
    const Extended Error = 0.3L;
    S.SetCellValue(4, 1, Error);
    RunWithK(W, "Operate on &Y", "&4   Y=Y/K", "3");
    Extended Now = 0;
    // The number itself is read, because the cell's text is rounded and would hide a difference in
    // the last digits.
    ASSERT_TRUE(S.CellNumber(4, 1, Now));
    // Compared exactly, so the error must be divided by 3. Multiplying it by a rounded 1/3 could
    // differ in the last bit.
    EXPECT_EQ(Now, Error / 3);
}

TEST_F(ErrorColumnsWindowTest, XMathTakesTheXErrorsAndLeavesTheYErrors) {
    TSpreadF& W = NewSeries(2);
    Fill(W, {{"2", "5"}, {"3", "6"}});
    Series& S = W.SeriesRecord();
    AddErrors(W, "Y", Choose(&TAddErrorsF::ConstantBtn, "1"));
    AddErrors(W, "X", Choose(&TAddErrorsF::ConstantBtn, "0.5"));
    RunWithK(W, "Operate on &X", "&3   X=X*K", "10");
    EXPECT_EQ(Column(S, ColumnKind::X), (Texts{"20", "30"}));
    // The slope of X*10 is 10, so .5 becomes 5. The Y errors stay at 1, since Y does not change.
    EXPECT_EQ(Column(S, ColumnKind::XError), (Texts{"5", "5"}));
    EXPECT_EQ(Column(S, ColumnKind::YError), (Texts{"1", "1"}));
    EXPECT_EQ(Doc().History.UndoName(), "X=X*K");
    W.Undo1->trigger();
    ProcessEvents();
    EXPECT_EQ(Column(S, ColumnKind::XError), (Texts{".5", ".5"}));
}

TEST_F(ErrorColumnsWindowTest, XAndYCommandsScaleTheYErrorsByTheirSlopeInY) {
    // The factor is the slope of the result in Y, with X held fixed. X-Y has slope -1, so 1 and 3
    // change places. X*Y has slope X: at X = -2 the lower error becomes 2 * 3 = 6 and the upper 2
    // * 1 = 2. X/Y has slope -X/Y^2: at X = -2, Y = 8 that is 1/32, which is positive, so the
    // sides stay and give .03125 and .09375.
    struct Case {
        const char* Caption;
        Texts Y, Low, High;
    };
    // X -2 and 4, Y 8 and 2, lower errors 1, upper ones 3.
    const Case Cases[] = {
        {"&1   Y=X+Y", {"6", "6"}, {"1", "1"}, {"3", "3"}},
        {"&2   Y=X-Y", {"-10", "2"}, {"3", "3"}, {"1", "1"}},
        {"&3   Y=X*Y", {"-16", "8"}, {"6", "4"}, {"2", "12"}},
        {"&4   Y=X/Y", {"-.25", "2"}, {".03125", "3"}, {".09375", "1"}},
        {"&5   Y=Y/X", {"-4", ".5"}, {"1.5", ".25"}, {".5", ".75"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Caption);
        TSpreadF& W = NewSeries(2);
        Fill(W, {{"-2", "8"}, {"4", "2"}});
        Series& S = W.SeriesRecord();
        AddErrors(W, "Y", Choose(&TAddErrorsF::ConstantBtn, "1", &TAddErrorsF::AsymmetricBtn));
        for (int Row : {1, 2})
            S.SetCellValue(S.ColumnOf(ColumnKind::YErrorHigh), Row, 3);
        QAction* Sub = Entry(W, "&Math", "&Operate on X && Y");
        ActionNamed(Sub->menu(), C.Caption)->trigger();
        ProcessEvents();
        EXPECT_EQ(Column(S, ColumnKind::Y), C.Y);
        EXPECT_EQ(Column(S, ColumnKind::YErrorLow), C.Low);
        EXPECT_EQ(Column(S, ColumnKind::YErrorHigh), C.High);
        Frame_.reset();
    }
}

TEST_F(ErrorColumnsWindowTest, SwitchXAndYSwapsTheErrorsShapesCellsAndHeaders) {
    TSpreadF& W = NewSeries(3);
    Fill(W, {{"1", "10"}, {"2", ""}, {"3", "30"}});
    Series& S = W.SeriesRecord();
    AddErrors(W, "Y", Choose(&TAddErrorsF::PercentageBtn, "10"));
    AddErrors(W, "X", Choose(&TAddErrorsF::ConstantBtn, "0.5", &TAddErrorsF::AsymmetricBtn));
    // Makes one upper error differ from its lower one, so that a mix-up of the two sides during
    // the switch would show.
    S.SetCellValue(S.ColumnOf(ColumnKind::XErrorHigh), 2, 0.75L);
    Click(W, 5, 2);
    Entry(W, "&Math", "S&witch X && Y")->trigger();
    ProcessEvents();
    // The shapes change axes with the cells. Before the switch the columns are dY, dX-, dX+ and
    // after it dY-, dY+, dX, so the errors also have to move between columns.
    ASSERT_EQ(S.Errors(), (ErrorShapes{ErrorShape::Asymmetric, ErrorShape::Symmetric}));
    EXPECT_EQ(Column(S, ColumnKind::X), (Texts{"10", "", "30"}));
    EXPECT_EQ(Column(S, ColumnKind::Y), (Texts{"1", "2", "3"}));
    EXPECT_EQ(Column(S, ColumnKind::YErrorLow), (Texts{".5", ".5", ".5"}));
    EXPECT_EQ(Column(S, ColumnKind::YErrorHigh), (Texts{".5", ".75", ".5"}));
    EXPECT_EQ(Column(S, ColumnKind::XError), (Texts{"1", "", "3"}));
    EXPECT_EQ(S.Cell(4, 0), "           dY1-");
    EXPECT_EQ(S.Cell(6, 0), "            dX1");
    EXPECT_EQ(W.StringGrid1->CellModel().columnCount(), 6);
    // The columns changed their kinds, not their number: the current cell stays.
    EXPECT_EQ(W.StringGrid1->Col(), 5);
    EXPECT_EQ(W.StringGrid1->Row(), 2);
    W.Undo1->trigger();
    ProcessEvents();
    ASSERT_EQ(S.Errors(), (ErrorShapes{ErrorShape::Symmetric, ErrorShape::Asymmetric}));
    EXPECT_EQ(Column(S, ColumnKind::YError), (Texts{"1", "", "3"}));
    EXPECT_EQ(Column(S, ColumnKind::XErrorHigh), (Texts{".5", ".75", ".5"}));
}

TEST_F(ErrorColumnsWindowTest, SortKeepsEachErrorWithItsPoint) {
    TSpreadF& W = NewSeries(4);
    Fill(W, {{"3", "30"}, {"1", ""}, {"2", "20"}, {"0", "5"}});
    Series& S = W.SeriesRecord();
    AddErrors(W, "Y", Choose(&TAddErrorsF::PercentageBtn, "10"));
    S.SetCellValue(4, 2, 9); // the half-entered row's error
    Entry(W, "&Math", "Sort X &Ascending")->trigger();
    ProcessEvents();
    // The half-entered row is kept after the points.
    EXPECT_EQ(Column(S, ColumnKind::X), (Texts{"0", "2", "3", "1"}));
    // Row 2 has an X but no Y, so it is no point for the sort and ends up last although its X of 1
    // is not the largest. Its error 9 must go there with it.
    EXPECT_EQ(Column(S, ColumnKind::YError), (Texts{".5", "2", "3", "9"}));
}

TEST_F(ErrorColumnsWindowTest, SelectionMathOnErrorCellsRefusesANegativeResult) {
    TSpreadF& W = NewSeries(2);
    Fill(W, {{"1", "10"}, {"2", "20"}});
    Series& S = W.SeriesRecord();
    AddErrors(W, "Y", Choose(&TAddErrorsF::ConstantBtn, "0.5"));
    S.SetCellValue(4, 2, 4);
    Click(W, 4, 1);
    Click(W, 4, 2, Qt::ShiftModifier);
    RunWithK(W, "Operate on &Selection", "&2  S=S-K", "1");
    // .5 - 1 is below zero, so that cell keeps its .5, while 4 - 1 gives 3. One bad cell does not
    // stop the command for the rest of the selection.
    EXPECT_EQ(Column(S, ColumnKind::YError), (Texts{".5", "3"}));
    EXPECT_EQ(Column(S, ColumnKind::Y), (Texts{"10", "20"}));
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text,
              "Undefined math operation.  Some cells may be incorrect.");
    EXPECT_EQ(Prompts_->Beeps, 1);
}

// ---- The window ----------------------------------------------------------------------

TEST_F(ErrorColumnsWindowTest, TheWindowWidensToShowTheErrorColumns) {
    TSpreadF& W = NewSeries(2);
    Fill(W, {{"1", "10"}});
    EXPECT_EQ(W.width(), 480);
    // At the right edge of the frame, it moves left to widen.
    const int Room = W.mdiArea()->viewport()->width();
    W.move(Room - W.width(), 0);
    AddErrors(W, "Y", Choose(&TAddErrorsF::ConstantBtn, "1"));
    AddErrors(W, "X", Choose(&TAddErrorsF::ConstantBtn, "1"));
    // One error column was added per axis, and each widens the window by 128: 480 + 256 = 736.
    EXPECT_EQ(W.width(), 480 + 2 * 128);
    // The window starts flush with the right edge, so it has to move left by the same 256 for its
    // right side to stay there.
    EXPECT_EQ(W.x() + W.width(), Room);
    const QModelIndex Last = W.StringGrid1->CellModel().CellIndex(5, 1);
    EXPECT_TRUE(W.StringGrid1->viewport()->rect().contains(W.StringGrid1->visualRect(Last)));
    // The current cell stays where it was.
    EXPECT_EQ(W.StringGrid1->Col(), 1);
    EXPECT_EQ(W.StringGrid1->Row(), 1);
}

} // namespace
} // namespace tessel::ui::test

/*
 * Checks the dialog that edits the X, left Y and right Y ranges of the graph, by comparing its
 * boxes with the document's GraphSettings. A test fills the settings, and sometimes adds series,
 * then shows the dialog, types, chooses or clicks, and closes it. Values reach the settings by two
 * routes: typed bounds and the chosen item only with OK, a found range at once on the Find click,
 * so that Cancel does not take it back. Settings must be in place before the dialog is shown,
 * because showing is what loads the boxes.
 */
#include "core/graph_settings.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "dialog_test_support.h"
#include "test_document.h"
#include "ui/scale_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

namespace tessel::ui::test {
namespace {

enum class Axis { Left, Right };

struct Point {
    std::string X, Y;
};

class ScaleDialogTest : public DialogTest {
protected:
    // Main has one such dialog, so a loop that calls this again works on the same object; only the
    // next Show brings its boxes up to date with the settings.
    TScaleF& Dialog() { return TScaleF::Instance(*Main); }

    // A series window holding Points, drawn against the left or right axis.
    Series& AddSeries(const std::vector<Point>& Points, Axis Side) {
        // The window is not deleted here, and the reference returned points into its Record, so it
        // must not be used once the window is gone.
        auto* Window = new FakeSeriesWindow(*Main, Doc().NewSeries(int(Points.size()) + 3));
        Window->show();
        // One test later changes the first series through SeriesRecords().front(), so the list has
        // to be current, with the series added first at its front.
        Main->SortSeriesList();
        Series& S = Window->Record;
        for (std::size_t I = 0; I < Points.size(); ++I) {
            // Rows are counted from 1 and Points from 0, so Points[0] goes to row 1.
            S.SetCell(Series::ColX, int(I) + 1, Points[I].X);
            S.SetCell(Series::ColY, int(I) + 1, Points[I].Y);
        }
        S.Look.LeftAxis = Side == Axis::Left;
        return S;
    }

    // Builds the expected text with FormatCell itself. A comparison with it proves that the box
    // uses the cell format, not what that format looks like; the literal texts in the tests do
    // that.
    static QString Shown(Extended Value) { return QString::fromStdString(FormatCell(Value)); }
};

TEST_F(ScaleDialogTest, ShowsItsComponentsWithTheirTexts) {
    TScaleF& D = Dialog();
    Show(D);
    EXPECT_EQ(D.windowTitle(), "Input Scale Values");
    EXPECT_EQ(D.AutoBox->title(), "Multi-Scale");
    EXPECT_EQ(ItemCaptions(D.AutoBox), QStringList({"X", "Y", "Both", "Disable"}));
    EXPECT_EQ(D.XBox->title(), "X - Axis Scale");
    EXPECT_EQ(D.YLBox->title(), "Y Left  -  Axis Scale");
    EXPECT_EQ(D.YRBox->title(), "Y Right  -  Axis Scale");
    for (QGroupBox* Box : {D.XBox, D.YLBox, D.YRBox}) {
        QStringList Labels;
        // The lists are compared in order, so the Max label must come before the Min label among
        // the children of each box.
        for (const QLabel* Label : Box->findChildren<QLabel*>())
            Labels << Label->text();
        EXPECT_EQ(Labels, QStringList({"Max", "Min"})) << Box->title().toStdString();
    }
    EXPECT_EQ(D.MaxX->parentWidget(), D.XBox);
    EXPECT_EQ(D.MinYL->parentWidget(), D.YLBox);
    EXPECT_EQ(D.FindYRBtn->parentWidget(), D.YRBox);
    for (QPushButton* Find : {D.FindXBtn, D.FindYLBtn, D.FindYRBtn})
        EXPECT_EQ(Find->text(), "Find");
    EXPECT_EQ(D.SetMaxMin1->text(), "Find All");
    EXPECT_EQ(D.OKBtn->text(), "OK");
    EXPECT_EQ(D.CancelBtn->text(), "Cancel");
    EXPECT_EQ(D.HelpBtn->text(), "Help");
    EXPECT_TRUE(D.OKBtn->isDefault());
}

TEST_F(ScaleDialogTest, ShowsDisableAndTheSixBoundsAsCellTexts) {
    TGraphSettings& G = Doc().GraphSettings;
    // With all three flags on, the dialog must still come up with Disable chosen: the item is not
    // derived from the flags.
    G.MultiScaleX = G.MultiScaleYL = G.MultiScaleYR = true;
    G.MaxX = 12;
    G.MinX = -3;
    // The L suffix keeps the division in long double; 1.0 / 3 would be rounded to double first.
    G.MaxYL = 1.0L / 3;
    G.MinYL = 0.5L;
    G.MaxYR = 2.5E12L;
    G.MinYR = -1E-10L;
    TScaleF& D = Dialog();
    Show(D);
    EXPECT_EQ(ChosenItem(D.AutoBox), "Disable");
    EXPECT_EQ(D.MaxX->text(), "12");
    EXPECT_EQ(D.MinX->text(), "-3");
    // Pins the cell format itself: twelve digits and no zero before the point.
    EXPECT_EQ(D.MaxYL->text(), ".333333333333");
    EXPECT_EQ(D.MinYL->text(), Shown(G.MinYL));
    EXPECT_EQ(D.MaxYR->text(), Shown(G.MaxYR));
    EXPECT_EQ(D.MinYR->text(), Shown(G.MinYR));
    EXPECT_EQ(D.focusWidget(), D.MaxX);
    // The text is selected along with the focus, so the first key typed replaces the old bound.
    EXPECT_EQ(D.MaxX->selectedText(), "12");
    // Showing alone changes nothing.
    EXPECT_TRUE(G.MultiScaleX && G.MultiScaleYL && G.MultiScaleYR);

    // A choice made before does not survive the next showing.
    ChooseItem(D.AutoBox, TScaleF::AutoBoth);
    ASSERT_TRUE(PressCancel(D));
    Show(D);
    EXPECT_EQ(ChosenItem(D.AutoBox), "Disable");
}

// With the boxes untouched, OK sets each flag by comparing the two bounds of its axis: equal
// bounds turn multi-scale on, different ones turn it off. A maximum below its minimum counts as
// different, so 1 and 2 for X in the last case give a common range, while 7 and 7 for the right
// axis give multi-scale.
TEST_F(ScaleDialogTest, OkAtOnceGivesCommonRangesExceptWhereTheBoundsAreEqual) {
    struct Case {
        Extended MaxX, MinX, MaxYL, MinYL, MaxYR, MinYR;
        bool MultiX, MultiYL, MultiYR;
    };
    for (const Case& C : std::vector<Case>{
             {0, 0, 0, 0, 0, 0, true, true, true},
             {12, -3, 5, 5, 1, 0, false, true, false},
             {1, 2, 3, 4, 7, 7, false, false, true},
         }) {
        TGraphSettings& G = Doc().GraphSettings;
        // Starts from default settings, so a flag left by the previous case cannot pass for the
        // result of this one.
        G = TGraphSettings{};
        G.MaxX = C.MaxX, G.MinX = C.MinX, G.MaxYL = C.MaxYL, G.MinYL = C.MinYL;
        G.MaxYR = C.MaxYR, G.MinYR = C.MinYR;
        TScaleF& D = Dialog();
        Show(D);
        ASSERT_TRUE(PressOK(D));
        // MaxX is 0, 12 and 1 in the three cases, which is enough to name the failing one.
        EXPECT_EQ(G.MultiScaleX, C.MultiX) << double(C.MaxX);
        EXPECT_EQ(G.MultiScaleYL, C.MultiYL) << double(C.MaxX);
        EXPECT_EQ(G.MultiScaleYR, C.MultiYR) << double(C.MaxX);
        EXPECT_EQ(G.MaxX, C.MaxX);
        EXPECT_EQ(G.MinYL, C.MinYL);
        EXPECT_EQ(G.MaxYR, C.MaxYR);
    }
    EXPECT_EQ(Prompts_->Beeps, 0);
}

// Text that is no number beeps once and leaves the old bound, while an empty box silently reads as
// 0. The flag is then decided from the resulting pair, not from the texts: "abc" over an old 5
// with "5" below it ends as 5 and 5, so multi-scale goes on. 1E99999 is well formed but too large,
// and is treated like "abc".
TEST_F(ScaleDialogTest, TypedXBoundsAreReadUnderTheMultiScaleRules) {
    struct Case {
        QString MaxText, MinText;
        Extended OldMax, OldMin;
        Extended Max, Min;
        bool Multi;
        int Beeps;
    };
    for (const Case& C : std::vector<Case>{
             {"10", "10", 1, 2, 10, 10, true, 0},
             {"abc", "-2", 5, 9, 5, -2, false, 1},
             {"", "-2", 5, 9, 0, -2, false, 0},
             {"", "", 5, 9, 0, 0, true, 0},
             {"3", "7", 0, 0, 3, 7, false, 0},
             {"1E3", ".5", 0, 0, 1000, 0.5L, false, 0},
             {"-2.5e-3", "+4", 0, 0, -0.0025L, 4, false, 0},
             {"abc", "5", 5, 9, 5, 5, true, 1},
             {"12x", "1,5", 6, 7, 6, 7, false, 2},
             {"1E99999", "0", 6, 7, 6, 0, false, 1},
         }) {
        TGraphSettings& G = Doc().GraphSettings;
        G.MaxX = C.OldMax;
        G.MinX = C.OldMin;
        // Set on before each case, so that an expected false shows that OK turned it off.
        G.MultiScaleX = true;
        // The beep count runs on through all cases, so each one looks only at its own difference.
        const int BeepsBefore = Prompts_->Beeps;
        TScaleF& D = Dialog();
        Show(D);
        Type(D.MaxX, C.MaxText);
        Type(D.MinX, C.MinText);
        ASSERT_TRUE(PressOK(D));
        const std::string Row = (C.MaxText + " / " + C.MinText).toStdString();
        EXPECT_EQ(G.MaxX, C.Max) << Row;
        EXPECT_EQ(G.MinX, C.Min) << Row;
        EXPECT_EQ(G.MultiScaleX, C.Multi) << Row;
        EXPECT_EQ(Prompts_->Beeps - BeepsBefore, C.Beeps) << Row;
    }
}

// AutoY stands for both Y axes. For an axis the item does not cover, the boxes are read and the
// bounds compared: 8 against 0 differ, so its flag goes off.
TEST_F(ScaleDialogTest, EachItemMultiScalesItsAxesAndLeavesTheirBoxesUnread) {
    struct Case {
        int Item;
        bool X, YL, YR;
    };
    for (const Case& C : std::vector<Case>{{TScaleF::AutoX, true, false, false},
                                           {TScaleF::AutoY, false, true, true},
                                           {TScaleF::AutoBoth, true, true, true},
                                           {TScaleF::AutoDisable, false, false, false}}) {
        TGraphSettings& G = Doc().GraphSettings;
        G.MaxX = G.MaxYL = G.MaxYR = 1;
        G.MinX = G.MinYL = G.MinYR = 0;
        TScaleF& D = Dialog();
        Show(D);
        // The typed 8 differs from the stored 1, so the value found after OK tells whether the box
        // was read. The minimum stays 0 throughout.
        for (QLineEdit* Box : {D.MaxX, D.MaxYL, D.MaxYR})
            Type(Box, "8");
        ChooseItem(D.AutoBox, C.Item);
        ASSERT_TRUE(PressOK(D));
        const std::string Row = D.AutoBox->Item(C.Item)->text().toStdString();
        EXPECT_EQ(G.MultiScaleX, C.X) << Row;
        EXPECT_EQ(G.MultiScaleYL, C.YL) << Row;
        EXPECT_EQ(G.MultiScaleYR, C.YR) << Row;
        // A multi-scaled axis keeps its stored range; the others take the boxes.
        EXPECT_EQ(G.MaxX, C.X ? 1 : 8) << Row;
        EXPECT_EQ(G.MaxYL, C.YL ? 1 : 8) << Row;
        EXPECT_EQ(G.MaxYR, C.YR ? 1 : 8) << Row;
    }
    EXPECT_EQ(Prompts_->Beeps, 0);
}

// OK reads the text in the box back, even when nobody has typed. One third is shown as
// .333333333333, so confirming the dialog without a change still cuts the stored bound to those
// twelve digits.
TEST_F(ScaleDialogTest, OkStoresTheBoundAsShownNotAsItWas) {
    const Extended Third = 1.0L / 3;
    Doc().GraphSettings.MaxX = Third;
    Doc().GraphSettings.MinX = 0;
    TScaleF& D = Dialog();
    Show(D);
    ASSERT_TRUE(PressOK(D));
    Extended FromText = 0;
    ASSERT_TRUE(ParseNumber(FormatCell(Third), FromText));
    EXPECT_EQ(Doc().GraphSettings.MaxX, FromText);
    // Without this the check above would prove little: it shows that the trip through the text did
    // lose digits.
    EXPECT_NE(Doc().GraphSettings.MaxX, Third);
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleX);
}

TEST_F(ScaleDialogTest, FindWithoutSeriesShowsZeros) {
    TGraphSettings& G = Doc().GraphSettings;
    // No bound is 0 beforehand, so each zero seen later was written by a Find.
    G.MaxX = 7, G.MinX = 8, G.MaxYL = 7, G.MinYL = 8, G.MaxYR = 7, G.MinYR = 8;
    TScaleF& D = Dialog();
    Show(D);
    Click(D.FindXBtn);
    EXPECT_EQ(D.MaxX->text(), "0");
    EXPECT_EQ(D.MinX->text(), "0");
    // Checked while the dialog is still open: Find has stored its result without waiting for OK.
    EXPECT_EQ(G.MaxX, 0);
    EXPECT_EQ(G.MinX, 0);
    // The other axes are left alone until their own Find.
    EXPECT_EQ(D.MaxYL->text(), "7");
    EXPECT_EQ(G.MaxYL, 7);
    Click(D.SetMaxMin1);
    for (QLineEdit* Box : {D.MaxX, D.MinX, D.MaxYL, D.MinYL, D.MaxYR, D.MinYR})
        EXPECT_EQ(Box->text(), "0") << Box->objectName().toStdString();
    EXPECT_EQ(G.MinYR, 0);
}

TEST_F(ScaleDialogTest, FindShowsTheRawExtremesAndCancelKeepsThem) {
    // The largest X, 12, belongs to the right-axis series and the smallest, -3, to the left-axis
    // one, so Find for X has to look at both.
    AddSeries({{"4", "1"}, {"-3", "2"}, {"0.1234567890123456789", "3"}}, Axis::Left);
    AddSeries({{"12", "5"}, {"7", "-1"}}, Axis::Right);
    TGraphSettings& G = Doc().GraphSettings;
    G.MultiScaleX = G.MultiScaleYL = G.MultiScaleYR = true;
    TScaleF& D = Dialog();
    Show(D);
    Click(D.FindXBtn);
    EXPECT_EQ(D.MaxX->text(), "12");
    EXPECT_EQ(D.MinX->text(), "-3");
    EXPECT_EQ(G.MaxX, 12);
    EXPECT_EQ(G.MinX, -3);
    // Find changes no multi-scale flag.
    EXPECT_TRUE(G.MultiScaleX && G.MultiScaleYL && G.MultiScaleYR);
    ASSERT_TRUE(PressCancel(D));
    EXPECT_EQ(G.MaxX, 12);
    EXPECT_EQ(G.MinX, -3);
    EXPECT_TRUE(G.MultiScaleX);

    // A found bound keeps every digit; the box shows it rounded.
    Main->SeriesRecords().front()->SetCell(Series::ColX, 2, "5");
    // The -3 has just been replaced by 5, which makes 0.1234567890123456789 the smallest X. The
    // dialog is shown again and searched anew, as the earlier result is still stored.
    Show(D);
    Click(D.FindXBtn);
    Extended Raw = 0;
    ASSERT_TRUE(ParseNumber("0.1234567890123456789", Raw));
    EXPECT_EQ(G.MinX, Raw);
    EXPECT_EQ(D.MinX->text(), Shown(Raw));
    // Cancel does not read the box back, so the unrounded bound survives; OK would have replaced
    // it with the shown text.
    ASSERT_TRUE(PressCancel(D));
    EXPECT_EQ(G.MinX, Raw);
}

// With both series on the right axis, the left one has nothing to search and gets 0 and 0. The
// right one gets the extremes over both series together: 100 from the second and -4 from the
// first.
TEST_F(ScaleDialogTest, FindForEachYAxisTakesOnlyTheSeriesOnIt) {
    AddSeries({{"1", "-4"}, {"2", "9"}}, Axis::Right);
    AddSeries({{"3", "0.5"}, {"4", "100"}}, Axis::Right);
    TScaleF& D = Dialog();
    Show(D);
    Click(D.FindYLBtn);
    EXPECT_EQ(D.MaxYL->text(), "0");
    EXPECT_EQ(D.MinYL->text(), "0");
    EXPECT_EQ(Doc().GraphSettings.MaxYL, 0);
    Click(D.FindYRBtn);
    EXPECT_EQ(D.MaxYR->text(), "100");
    EXPECT_EQ(D.MinYR->text(), "-4");
    EXPECT_EQ(Doc().GraphSettings.MaxYR, 100);
    EXPECT_EQ(Doc().GraphSettings.MinYR, -4);

    // Added while the dialog is open; the next Find must already count it. X then runs over 1, 2,
    // 3, 4, -8 and 20, whichever axis a series is drawn on.
    AddSeries({{"-8", "6"}, {"20", "7"}}, Axis::Left);
    Click(D.SetMaxMin1);
    EXPECT_EQ(D.MaxX->text(), "20");
    EXPECT_EQ(D.MinX->text(), "-8");
    EXPECT_EQ(D.MaxYL->text(), "7");
    EXPECT_EQ(D.MinYL->text(), "6");
    EXPECT_EQ(D.MaxYR->text(), "100");
    EXPECT_EQ(D.MinYR->text(), "-4");
    EXPECT_EQ(Doc().GraphSettings.MinYL, 6);

    // With Disable, OK then gives every axis the range found.
    ASSERT_TRUE(PressOK(D));
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleX || Doc().GraphSettings.MultiScaleYL ||
                 Doc().GraphSettings.MultiScaleYR);
    EXPECT_EQ(Doc().GraphSettings.MaxX, 20);
    EXPECT_EQ(Doc().GraphSettings.MinYR, -4);
}

TEST_F(ScaleDialogTest, CancelUndoesTypingAndChoicesButNoFind) {
    Doc().GraphSettings.MaxX = 4;
    Doc().GraphSettings.MinX = 1;
    AddSeries({{"2", "3"}, {"6", "5"}}, Axis::Left);
    TScaleF& D = Dialog();
    Show(D);
    // Had this been stored, 99 against the minimum 1 would have turned the X flag off, and so
    // would the AutoY item chosen below.
    Type(D.MaxX, "99");
    Click(D.FindYLBtn);
    ChooseItem(D.AutoBox, TScaleF::AutoY);
    ASSERT_TRUE(PressCancel(D));
    EXPECT_EQ(Doc().GraphSettings.MaxX, 4);
    // The flags are not set in this test, so it counts on a new document having them on.
    EXPECT_TRUE(Doc().GraphSettings.MultiScaleX && Doc().GraphSettings.MultiScaleYL);
    EXPECT_EQ(Doc().GraphSettings.MaxYL, 5);
    EXPECT_EQ(Doc().GraphSettings.MinYL, 3);
}

TEST_F(ScaleDialogTest, ExecuteShowsItModallyAndReportsOk) {
    TScaleF& D = Dialog();
    // Has to be arranged before Execute, which returns only once the dialog is closed.
    WhenModalShown([&](QWidget* Modal) {
        EXPECT_EQ(Modal, &D);
        Type(D.MaxX, "5");
        Type(D.MinX, "-5");
        Click(D.OKBtn);
    });
    EXPECT_TRUE(D.Execute());
    EXPECT_FALSE(Doc().GraphSettings.MultiScaleX);
    EXPECT_EQ(Doc().GraphSettings.MaxX, 5);
    EXPECT_EQ(Doc().GraphSettings.MinX, -5);
    // Escape must work from inside an edit box and count as Cancel, so Execute reports false.
    WhenModalShown([&](QWidget*) { QTest::keyClick(D.MaxX, Qt::Key_Escape); });
    EXPECT_FALSE(D.Execute());
    EXPECT_EQ(&TScaleF::Instance(D.MainF()), &D);
}

} // namespace
} // namespace tessel::ui::test

/*
 * Checks the dialog that edits ten whole-number grid and scale settings. A test puts known values
 * into the document, opens the dialog, types into its boxes and presses OK or Cancel; the document
 * and the number of beeps then show what was accepted. On OK a refused entry beeps and keeps its
 * old value while the other boxes are still stored. An axis marked Log is left out altogether, and
 * Cancel stores nothing.
 */
#include "core/graph_settings.h"
#include "dialog_test_support.h"
#include "test_document.h"
#include "ui/grid_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cstdint>
#include <vector>

namespace tessel::ui::test {
namespace {

class GridDialogTest : public DialogTest {
protected:
    TGridF& Dialog() { return TGridF::Instance(*Main); }

    // Distinct values, so that a box read into the wrong setting shows.
    static void SetDistinctValues() {
        // Each value lies in the range of its own box and no two are alike; YMajor's 11 would even
        // be refused by a minor box, whose limit is 10.
        TGraphSettings& G = Doc().GraphSettings;
        G.XMajor = 5, G.XMinor = 2, G.YMajor = 11, G.YMinor = 3, G.XTicks = 7;
        G.XDec = 1, G.YLTicks = 8, G.YLDec = 4, G.YRTicks = 9, G.YRDec = 6;
    }

    // Setting points into the live document, so reading through it after OK gives the new value.
    struct BoxSetting {
        QLineEdit* Box;
        std::int32_t* Setting;
    };
    std::vector<BoxSetting> XBoxes(TGridF& D) {
        TGraphSettings& G = Doc().GraphSettings;
        return {
            {D.XMajor, &G.XMajor}, {D.XMinor, &G.XMinor}, {D.XTicks, &G.XTicks}, {D.XDec, &G.XDec}};
    }
    std::vector<BoxSetting> YBoxes(TGridF& D) {
        TGraphSettings& G = Doc().GraphSettings;
        return {{D.YMajor, &G.YMajor}, {D.YMinor, &G.YMinor},   {D.YLTicks, &G.YLTicks},
                {D.YLDec, &G.YLDec},   {D.YRTicks, &G.YRTicks}, {D.YRDec, &G.YRDec}};
    }
};

TEST_F(GridDialogTest, ShowsTenLabelledBoxesInFiveGroups) {
    SetDistinctValues();
    TGridF& D = Dialog();
    Show(D);
    EXPECT_EQ(D.windowTitle(), "Input Grid Values");
    struct Expected {
        QLineEdit* Box;
        QString Group, Label, Text;
    };
    for (const Expected& E : std::vector<Expected>{
             {D.XMajor, "X - Axis Grid", "Major [ 1..20 ]", "5"},
             {D.XMinor, "X - Axis Grid", "Minor [ 1..10 ]", "2"},
             {D.YMajor, "Y - Axis Grid", "Major [ 1..20 ]", "11"},
             {D.YMinor, "Y - Axis Grid", "Minor [ 1..10 ]", "3"},
             {D.XTicks, "X - Scale Numbers", "Ticks  [ 1..20 ]", "7"},
             {D.XDec, "X - Scale Numbers", "Decimals  [ 0..8 ]", "1"},
             {D.YLTicks, "Y Left - Scale Numbers", "Ticks  [ 1..20 ]", "8"},
             {D.YLDec, "Y Left - Scale Numbers", "Decimals  [ 0..8 ]", "4"},
             {D.YRTicks, "Y Right - Scale Numbers", "Ticks  [ 1..20 ]", "9"},
             {D.YRDec, "Y Right - Scale Numbers", "Decimals  [ 0..8 ]", "6"},
         }) {
        const std::string Name = E.Box->objectName().toStdString();
        // The box must be a direct child of its group box; the label is then searched inside that
        // group, so one placed in another group fails.
        auto* Group = qobject_cast<QGroupBox*>(E.Box->parentWidget());
        ASSERT_NE(Group, nullptr) << Name;
        EXPECT_EQ(Group->title(), E.Group) << Name;
        QStringList Labels;
        for (const QLabel* Label : Group->findChildren<QLabel*>())
            Labels << Label->text();
        EXPECT_TRUE(Labels.contains(E.Label)) << Name;
        EXPECT_EQ(E.Box->text(), E.Text) << Name;
        EXPECT_TRUE(E.Box->isEnabled()) << Name;
    }
    EXPECT_EQ(D.HelpBtn->text(), "Help");
    // The first box has the focus and its text is selected, so that typing replaces it.
    EXPECT_EQ(D.focusWidget(), D.XMajor);
    EXPECT_EQ(D.XMajor->selectedText(), "5");
}

TEST_F(GridDialogTest, ALogarithmicAxisShowsLogAndOkLeavesItsSettings) {
    struct Case {
        bool LogX, LogY;
        QString Focus;
    };
    // The focus goes to a box of the linear axis, or to OK when both axes are logarithmic and no
    // box is open.
    for (const Case& C : std::vector<Case>{
             {true, false, "YMinor"}, {false, true, "XMajor"}, {true, true, "OKBtn"}}) {
        // Needed in each pass, since the pass before left 1 in the settings of the open boxes.
        SetDistinctValues();
        Doc().GraphSettings.LogX = C.LogX;
        Doc().GraphSettings.LogY = C.LogY;
        TGridF& D = Dialog();
        Show(D);
        const std::string Row = std::string(C.LogX ? "log X " : "") + (C.LogY ? "log Y" : "");
        ASSERT_NE(D.focusWidget(), nullptr) << Row;
        EXPECT_EQ(D.focusWidget()->objectName(), C.Focus) << Row;
        struct Check {
            BoxSetting Where;
            bool Log;
            // Copied before the dialog stores anything, because the value behind Setting changes
            // with the document.
            std::int32_t Old;
        };
        std::vector<Check> Checks;
        for (const BoxSetting& B : XBoxes(D))
            Checks.push_back({B, C.LogX, *B.Setting});
        for (const BoxSetting& B : YBoxes(D))
            Checks.push_back({B, C.LogY, *B.Setting});
        for (const Check& K : Checks) {
            const std::string Name = Row + " " + K.Where.Box->objectName().toStdString();
            // Compared in both directions: a box of a linear axis must not show Log either.
            EXPECT_EQ(K.Where.Box->text() == "Log", K.Log) << Name;
            EXPECT_EQ(K.Where.Box->isEnabled(), !K.Log) << Name;
            // The open boxes take new values.
            if (!K.Log) Type(K.Where.Box, "1");
        }
        ASSERT_TRUE(PressOK(D));
        // The typed 1 fits all ten ranges, decimals included, so an open box has no ground to
        // refuse it.
        for (const Check& K : Checks)
            EXPECT_EQ(*K.Where.Setting, K.Log ? K.Old : 1)
                << Row << " " << K.Where.Box->objectName().toStdString();
        EXPECT_EQ(Prompts_->Beeps, 0) << Row;
    }
}

TEST_F(GridDialogTest, AValueOutOfItsRangeBeepsOnceAndKeepsTheOldOne) {
    struct Case {
        // A pointer to member names the box without a dialog at hand; the loop applies it to the
        // dialog it has just fetched.
        QLineEdit* TGridF::*Box;
        QString Text;
    };
    // Besides values just past a limit, some entries must not be misread as good ones: 4294967297
    // is 2^32 + 1 and would be 1 if cut to 32 bits, and 0x5 would be 5 if read as hexadecimal. A
    // lone blank is refused too, unlike an empty box.
    for (const Case& C : std::vector<Case>{{&TGridF::XMajor, "0"},
                                           {&TGridF::XMajor, "21"},
                                           {&TGridF::YMajor, "21"},
                                           {&TGridF::XMinor, "11"},
                                           {&TGridF::YMinor, "0"},
                                           {&TGridF::XDec, "9"},
                                           {&TGridF::YLDec, "-1"},
                                           {&TGridF::YRDec, "9"},
                                           {&TGridF::XTicks, "21"},
                                           {&TGridF::YLTicks, "0"},
                                           {&TGridF::YRTicks, "abc"},
                                           {&TGridF::YMajor, "1.5"},
                                           {&TGridF::XMinor, " "},
                                           {&TGridF::YLDec, "4294967297"},
                                           {&TGridF::XTicks, "0x5"}}) {
        SetDistinctValues();
        const TGraphSettings Before = Doc().GraphSettings;
        // The beep counter runs on through the loop, so each pass looks at the difference.
        const int BeepsBefore = Prompts_->Beeps;
        TGridF& D = Dialog();
        Show(D);
        QLineEdit* Box = D.*C.Box;
        Type(Box, C.Text);
        ASSERT_TRUE(PressOK(D));
        const std::string Row =
            Box->objectName().toStdString() + " \"" + C.Text.toStdString() + "\"";
        // The whole settings are compared, so a change to a neighbouring value fails as well.
        EXPECT_EQ(Doc().GraphSettings, Before) << Row;
        EXPECT_EQ(Prompts_->Beeps - BeepsBefore, 1) << Row;
    }
}

TEST_F(GridDialogTest, EveryRejectedBoxBeepsAndTheOthersAreStillRead) {
    SetDistinctValues();
    TGridF& D = Dialog();
    Show(D);
    // Three entries are refused: 0 for XMajor, x for XTicks and 99 for YRDec. The others sit on a
    // limit of their range, such as 10 for XMinor and 0 for YLDec, or have blanks around the
    // number, as in YRTicks.
    Type(D.XMajor, "0");
    Type(D.XMinor, "10");
    Type(D.XTicks, "x");
    Type(D.XDec, "8");
    Type(D.YMajor, "20");
    Type(D.YMinor, "1");
    Type(D.YLTicks, "20");
    Type(D.YLDec, "0");
    Type(D.YRTicks, " 12 ");
    Type(D.YRDec, "99");
    ASSERT_TRUE(PressOK(D));
    EXPECT_EQ(Prompts_->Beeps, 3);
    const TGraphSettings& G = Doc().GraphSettings;
    EXPECT_EQ(G.XMajor, 5);
    EXPECT_EQ(G.XMinor, 10);
    EXPECT_EQ(G.XTicks, 7);
    EXPECT_EQ(G.XDec, 8);
    EXPECT_EQ(G.YMajor, 20);
    EXPECT_EQ(G.YMinor, 1);
    EXPECT_EQ(G.YLTicks, 20);
    EXPECT_EQ(G.YLDec, 0);
    EXPECT_EQ(G.YRTicks, 12);
    EXPECT_EQ(G.YRDec, 6);
}

TEST_F(GridDialogTest, AnEmptyBoxGivesOneOrNoDecimals) {
    SetDistinctValues();
    TGridF& D = Dialog();
    Show(D);
    // An empty box is no error: it stands for 1, or for 0 in a decimals box. No starting value
    // equals its expected result, so a box that was not read would show.
    for (QLineEdit* Box : D.findChildren<QLineEdit*>())
        Type(Box, "");
    ASSERT_TRUE(PressOK(D));
    EXPECT_EQ(Prompts_->Beeps, 0);
    const TGraphSettings& G = Doc().GraphSettings;
    for (const std::int32_t One :
         {G.XMajor, G.XMinor, G.YMajor, G.YMinor, G.XTicks, G.YLTicks, G.YRTicks})
        EXPECT_EQ(One, 1);
    for (const std::int32_t None : {G.XDec, G.YLDec, G.YRDec})
        EXPECT_EQ(None, 0);
}

TEST_F(GridDialogTest, LogTypedIntoXMinorSkipsTheFourXBoxes) {
    SetDistinctValues();
    const TGraphSettings Before = Doc().GraphSettings;
    TGridF& D = Dialog();
    Show(D);
    // The word in XMinor decides for the whole X axis: abc and 99 do not beep, and the valid 12
    // for XTicks is not stored either. The Y boxes are read as usual.
    Type(D.XMinor, "Log");
    Type(D.XMajor, "abc");
    Type(D.XTicks, "12");
    Type(D.XDec, "99");
    Type(D.YMinor, "9");
    ASSERT_TRUE(PressOK(D));
    EXPECT_EQ(Prompts_->Beeps, 0);
    EXPECT_EQ(Doc().GraphSettings.XMinor, Before.XMinor);
    EXPECT_EQ(Doc().GraphSettings.XMajor, Before.XMajor);
    EXPECT_EQ(Doc().GraphSettings.XTicks, Before.XTicks);
    EXPECT_EQ(Doc().GraphSettings.XDec, Before.XDec);
    EXPECT_EQ(Doc().GraphSettings.YMinor, 9);
}

TEST_F(GridDialogTest, CancelKeepsEverySetting) {
    SetDistinctValues();
    const TGraphSettings Before = Doc().GraphSettings;
    TGridF& D = Dialog();
    Show(D);
    // 3 is valid in all ten boxes, so it is Cancel and not a range check that keeps the settings.
    for (QLineEdit* Box : D.findChildren<QLineEdit*>())
        Type(Box, "3");
    ASSERT_TRUE(PressCancel(D));
    EXPECT_EQ(Doc().GraphSettings, Before);
    EXPECT_EQ(Prompts_->Beeps, 0);
}

} // namespace
} // namespace tessel::ui::test

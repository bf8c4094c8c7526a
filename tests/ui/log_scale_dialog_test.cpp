/*
 * Checks that the log scale dialog and the document's graph settings agree in both directions.
 * Dialog() fetches the dialog through Instance for the main window, and Show must come before its
 * items are read or chosen. The tests then pick items and press OK or Cancel, and compare LogX,
 * LogY and LogFormatExp in Doc() with what was picked.
 */
#include "core/graph_settings.h"
#include "dialog_test_support.h"
#include "test_document.h"
#include "ui/log_scale_dialog.h"

#include <QPushButton>
#include <vector>

namespace tessel::ui::test {
namespace {

class LogScaleDialogTest : public DialogTest {
protected:
    TLogScaleF& Dialog() { return TLogScaleF::Instance(*Main); }
};

TEST_F(LogScaleDialogTest, ShowsNoneAndExponentialAfterStartUp) {
    TLogScaleF& D = Dialog();
    Show(D);
    EXPECT_EQ(D.windowTitle(), "Select Log Scale.");
    EXPECT_EQ(D.LogBox->title(), "Log Scale");
    EXPECT_EQ(ItemCaptions(D.LogBox), QStringList({"X", "Y", "Both", "None"}));
    EXPECT_EQ(D.FormatBox->title(), "Format Log Scale");
    EXPECT_EQ(ItemCaptions(D.FormatBox), QStringList({"Exponential", "Decimal"}));
    EXPECT_EQ(D.HelpBtn->text(), "Help");
    EXPECT_EQ(ChosenItem(D.LogBox), "None");
    EXPECT_EQ(ChosenItem(D.FormatBox), "Exponential");

    // Both picks differ from the items shown at start, so the values checked after OK can only
    // come from these choices.
    ChooseItem(D.LogBox, TLogScaleF::LogItemY);
    ChooseItem(D.FormatBox, TLogScaleF::FormatDecimal);
    ASSERT_TRUE(PressOK(D));
    EXPECT_TRUE(Doc().GraphSettings.LogY);
    EXPECT_FALSE(Doc().GraphSettings.LogX);
    EXPECT_FALSE(Doc().GraphSettings.LogFormatExp);
}

TEST_F(LogScaleDialogTest, ShowsTheSettingsAsTheyAre) {
    struct Case {
        bool LogX, LogY, Exp;
        QString Log, Format;
    };
    // The rows cover the four combinations of LogX and LogY; two true flags show as the single
    // item Both.
    for (const Case& C : std::vector<Case>{{false, false, true, "None", "Exponential"},
                                           {true, false, false, "X", "Decimal"},
                                           {false, true, true, "Y", "Exponential"},
                                           {true, true, false, "Both", "Decimal"}}) {
        Doc().GraphSettings.LogX = C.LogX;
        Doc().GraphSettings.LogY = C.LogY;
        Doc().GraphSettings.LogFormatExp = C.Exp;
        TLogScaleF& D = Dialog();
        Show(D);
        EXPECT_EQ(ChosenItem(D.LogBox), C.Log);
        EXPECT_EQ(ChosenItem(D.FormatBox), C.Format);
        ASSERT_TRUE(PressCancel(D));
    }
}

TEST_F(LogScaleDialogTest, OkStoresTheChosenItems) {
    struct Case {
        int Log, Format;
        bool LogX, LogY, Exp;
    };
    // The rows share one document, so OK must clear flags as well as set them: None follows Both
    // and has to turn two true values into false.
    for (const Case& C : std::vector<Case>{
             {TLogScaleF::LogItemX, TLogScaleF::FormatDecimal, true, false, false},
             {TLogScaleF::LogItemBoth, TLogScaleF::FormatExponential, true, true, true},
             {TLogScaleF::LogItemNone, TLogScaleF::FormatDecimal, false, false, false},
             {TLogScaleF::LogItemY, TLogScaleF::FormatExponential, false, true, true}}) {
        TLogScaleF& D = Dialog();
        Show(D);
        ChooseItem(D.LogBox, C.Log);
        ChooseItem(D.FormatBox, C.Format);
        ASSERT_TRUE(PressOK(D));
        // Names the failing row by its captions, for example "Both Exponential".
        const std::string Row =
            (D.LogBox->Item(C.Log)->text() + " " + D.FormatBox->Item(C.Format)->text())
                .toStdString();
        EXPECT_EQ(Doc().GraphSettings.LogX, C.LogX) << Row;
        EXPECT_EQ(Doc().GraphSettings.LogY, C.LogY) << Row;
        EXPECT_EQ(Doc().GraphSettings.LogFormatExp, C.Exp) << Row;
    }
}

TEST_F(LogScaleDialogTest, CancelKeepsTheSettings) {
    Doc().GraphSettings.LogX = true;
    // A copy, taken after LogX is set, so that storing Y by mistake would change both axis flags.
    const TGraphSettings Before = Doc().GraphSettings;
    TLogScaleF& D = Dialog();
    Show(D);
    ChooseItem(D.LogBox, TLogScaleF::LogItemY);
    ChooseItem(D.FormatBox, TLogScaleF::FormatDecimal);
    ASSERT_TRUE(PressCancel(D));
    EXPECT_EQ(Doc().GraphSettings, Before);
}

} // namespace
} // namespace tessel::ui::test

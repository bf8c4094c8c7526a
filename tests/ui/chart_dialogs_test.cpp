/*
 * Runs one set of checks over a table of seven chart dialogs, so a dialog is covered once it has a
 * row in DialogCases. The tests build the table afresh, get the dialog of a row through its Make
 * function for the fixture's frame, show it, compare it with the row and reject it before the next
 * row's turn. The redraw test differs: it runs the dialogs modally, with the closing click
 * arranged beforehand, and counts redraws on the fake graph window.
 */
#include "dialog_test_support.h"
#include "ui/grid_dialog.h"
#include "ui/help_window.h"
#include "ui/log_scale_dialog.h"
#include "ui/prefer_dialog.h"
#include "ui/program_state.h"
#include "ui/scale_dialog.h"
#include "ui/title_dialogs.h"

#include <QPushButton>
#include <functional>
#include <vector>

namespace tessel::ui::test {
namespace {

// What one dialog is expected to look like. Make takes the frame as an argument because the
// fixture makes a new one for each test. Inset is a distance in pixels, used both from the frame's
// left edge and from its bottom edge.
struct DialogCase {
    const char* Name;
    std::function<TChartDialog&(TMDIMainF&)> Make;
    QString Caption;
    int HelpTopic;
    int Inset;
    int FontPixels;
    bool Bold;
    const char* HelpBtn;
};

std::vector<DialogCase> DialogCases() {
    return {
        {"ScaleF", [](TMDIMainF& M) -> TChartDialog& { return TScaleF::Instance(M); },
         "Input Scale Values", 1500, 5, 13, true, "HelpBtn"},
        {"LogScaleF", [](TMDIMainF& M) -> TChartDialog& { return TLogScaleF::Instance(M); },
         "Select Log Scale.", 1000, 30, 13, true, "HelpBtn"},
        {"GridF", [](TMDIMainF& M) -> TChartDialog& { return TGridF::Instance(M); },
         "Input Grid Values", 700, 30, 13, true, "HelpBtn"},
        {"TitleTF", [](TMDIMainF& M) -> TChartDialog& { return TTitleTF::Instance(M); },
         "Input Top of Page Titles", 900, 30, 14, false, "HelpBtn"},
        {"TitleXF", [](TMDIMainF& M) -> TChartDialog& { return TTitleXF::Instance(M); },
         "Input X Axis Titles", 900, 30, 14, false, "HelpBtn"},
        {"TitleYF", [](TMDIMainF& M) -> TChartDialog& { return TTitleYF::Instance(M); },
         "Input Y Axis Titles", 900, 30, 14, false, "HelpBtn"},
        {"PreferF", [](TMDIMainF& M) -> TChartDialog& { return TPreferF::Instance(M); },
         "Set Perferences", 1200, 30, 13, true, "HelpBtn"},
    };
}

class ChartDialogsTest : public DialogTest {};

TEST_F(ChartDialogsTest, EachIsAFixedDialogOnTopInItsFont) {
    for (const DialogCase& C : DialogCases()) {
        TChartDialog& D = C.Make(*Main);
        Show(D);
        EXPECT_EQ(D.objectName(), C.Name);
        EXPECT_EQ(D.windowTitle(), C.Caption) << C.Name;
        EXPECT_TRUE(D.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << C.Name;
        // Equal smallest and largest sizes leave the user no way to resize the dialog.
        EXPECT_EQ(D.minimumSize(), D.maximumSize()) << C.Name;
        EXPECT_EQ(D.font().family(), "MS Sans Serif") << C.Name;
        EXPECT_EQ(D.font().pixelSize(), C.FontPixels) << C.Name;
        EXPECT_EQ(D.font().bold(), C.Bold) << C.Name;
        EXPECT_TRUE(D.OKBtn->isDefault()) << C.Name;
        EXPECT_EQ(D.OKBtn->text(), "OK") << C.Name;
        EXPECT_EQ(D.CancelBtn->text(), "Cancel") << C.Name;
        D.reject();
    }
}

TEST_F(ChartDialogsTest, EachPlacesItselfAtTheLowerLeftOfTheFrame) {
    // Two places, because a position worked out once and kept would pass at the first and fail at
    // the second.
    for (const QPoint FramePlace : {QPoint(40, 30), QPoint(200, 160)}) {
        Main->move(FramePlace);
        ProcessEvents();
        const QRect Frame = Main->frameGeometry();
        for (const DialogCase& C : DialogCases()) {
            TChartDialog& D = C.Make(*Main);
            Show(D);
            const QRect Box = D.frameGeometry();
            EXPECT_EQ(Box.left(), Frame.left() + C.Inset) << C.Name;
            // The dialog's bottom edge lies Inset above the frame's. With a frame at top 30 and
            // 600 high, a box 200 high and an inset of 30, the top is 30 + 600 - 200 - 30 = 400.
            EXPECT_EQ(Box.top(), Frame.top() + Frame.height() - Box.height() - C.Inset) << C.Name;
            D.reject();
            ProcessEvents();
        }
    }
}

TEST_F(ChartDialogsTest, HelpOpensEachDialogsTopic) {
    for (const DialogCase& C : DialogCases()) {
        TChartDialog& D = C.Make(*Main);
        Show(D);
        EXPECT_EQ(HelpContextOf(&D), C.HelpTopic) << C.Name;
        auto* Help = D.findChild<QPushButton*>(QString::fromLatin1(C.HelpBtn));
        // Fatal, since the lines below use the button; it ends the test for the remaining dialogs
        // too.
        ASSERT_NE(Help, nullptr) << C.Name;
        EXPECT_EQ(Help->text(), "Help") << C.Name;
        Click(Help);
        ProcessEvents();
        ASSERT_NE(HelpWindow(), nullptr) << C.Name;
        EXPECT_EQ(HelpWindow()->Topic(), C.HelpTopic) << C.Name;
        EXPECT_TRUE(D.isVisible()) << C.Name;
        // Closed on each pass, so that a help window left by one dialog can't satisfy the check
        // for the next.
        CloseHelpWindow();
        D.reject();
    }
}

TEST_F(ChartDialogsTest, TheMenusEntryRedrawsAfterOkAndCancelAlike) {
    Main->NewData1Click();
    Main->ShowGraph();
    auto* Graph = dynamic_cast<FakeGraphWindow*>(FrameGraph());
    ASSERT_NE(Graph, nullptr);
    for (const DialogCase& C : DialogCases()) {
        if (std::string(C.Name) == "PreferF") continue; // the frame's Prefer command redraws for it
        TChartDialog& D = C.Make(*Main);
        for (QPushButton* Button : {D.OKBtn, D.CancelBtn}) {
            // Read anew for each button: exactly one redraw must follow, neither none nor two.
            const int Redraws = Graph->Redraws;
            // The click has to be arranged first, as ExecuteAndRedraw comes back only after the
            // modal dialog has closed.
            WhenModalShown([Button](QWidget*) { Click(Button); });
            D.ExecuteAndRedraw();
            EXPECT_EQ(Graph->Redraws, Redraws + 1) << C.Name;
            EXPECT_EQ(D.result(), Button == D.OKBtn ? QDialog::Accepted : QDialog::Rejected)
                << C.Name;
        }
    }
}

} // namespace
} // namespace tessel::ui::test

#include "graph_test_support.h"
#include "ui/graph_export.h"
#include "ui/main_window.h"

#include <QAction>
#include <QMenu>

namespace tessel::ui::test {
namespace {

class PaperColoursTest : public GraphTest {
protected:
    TMDIMainF* Frame = nullptr;
    TGraphF* Graph = nullptr;

    void SetUp() override {
        GraphTest::SetUp();
        SetNewChartsOnPaper(false);
        Frame = &MakeGraphFrame();
        UseFixedAxes();
        AddSeries(*Frame, {{"0", "3"}, {"10", "3"}, {"5", "8"}});
        Graph = ShowAndDrawGraph(*Frame);
        ASSERT_NE(Graph, nullptr);
    }
    void TearDown() override {
        SetNewChartsOnPaper(false);
        GraphTest::TearDown();
    }

    // The window's background, at its top left corner.
    QRgb Background() const {
        ProcessEvents();
        return GraphWindow()->Image1->Picture().pixel(0, 0) | 0xFF000000;
    }
    // The Graph menu's check mark, as the menu shows it when opened.
    static bool Checked(TGraphF* Window) {
        QAction* Item = ActionNamed(Window->Settings2, "&Paper Colours");
        emit Window->Settings2->aboutToShow();
        return Item->isChecked();
    }

    static constexpr QRgb White = 0xFFFFFFFF, Black = 0xFF000000;
};

// The switch draws this chart on white in the window, is a step of its
// history, and is kept in its graph file: opened again, the chart is on
// white; a new chart is in screen colours.
TEST_F(PaperColoursTest, TheSwitchIsTheChartsOwnAndKeptInItsFile) {
    EXPECT_EQ(Background(), Black);
    EXPECT_FALSE(Checked(Graph));
    ActionNamed(Graph->Settings2, "&Paper Colours")->trigger();
    EXPECT_TRUE(Doc().GraphSettings.PaperColours);
    EXPECT_EQ(Background(), White);
    Frame->UndoStep();
    EXPECT_FALSE(Doc().GraphSettings.PaperColours);
    EXPECT_EQ(Background(), Black);
    EXPECT_FALSE(Checked(Graph));
    ActionNamed(Graph->Settings2, "&Paper Colours")->trigger();
    EXPECT_EQ(Background(), White);

    Prompts_->ChooseSave(PathOf("paper.gra"));
    Graph->SaveGraph();
    EXPECT_TRUE(ReadBytes("paper.gra").endsWith("#TESSEL-PAPER 1\r\n0\r\n"));

    // Everything is saved: Clear All asks nothing.
    Frame->WindowClearAll1Click();
    EXPECT_FALSE(Doc().GraphSettings.PaperColours);

    Prompts_->ChooseOpen(PathOf("paper.gra"), 2);
    Frame->Open1Click();
    ProcessEvents();
    EXPECT_TRUE(Doc().GraphSettings.PaperColours);
    ASSERT_NE(GraphWindow(), nullptr);
    EXPECT_EQ(Background(), White);
    EXPECT_TRUE(Checked(GraphWindow()));
}

// "Draw new charts on paper colours": a chart begun after it is chosen is
// on white; one opened from a file without the choice is not.
TEST_F(PaperColoursTest, NewChartsStartOnPaperWhenThePreferenceSaysSo) {
    Prompts_->ChooseSave(PathOf("plain.gra"));
    Graph->SaveGraph();
    SetNewChartsOnPaper(true);
    Frame->WindowClearAll1Click();
    EXPECT_TRUE(Doc().GraphSettings.PaperColours);
    AddSeries(*Frame, {{"1", "1"}, {"2", "4"}});
    ASSERT_NE(ShowAndDrawGraph(*Frame), nullptr);
    EXPECT_EQ(Background(), White);

    // The series were put in place, not typed: nothing is unsaved to ask about.
    Prompts_->ChooseOpen(PathOf("plain.gra"), 2);
    Frame->Open1Click();
    ProcessEvents();
    EXPECT_FALSE(Doc().GraphSettings.PaperColours);
    EXPECT_EQ(Background(), Black);
}

} // namespace
} // namespace tessel::ui::test

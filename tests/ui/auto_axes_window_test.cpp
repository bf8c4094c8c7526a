/*
 * Triggers auto axes in two ways, from the graph menu and by opening a graph window with the
 * preference on, then reads the outcome from the shared test document's settings and undo history.
 * The preference is set through a free function, not on a frame or document, so the fixture turns
 * it off after each test.
 */
#include "core/document.h"
#include "core/graph_settings.h"
#include "series_menus_fixture.h"
#include "test_document.h"
#include "ui/auto_axes_command.h"

#include <QAction>
#include <QMenu>

namespace tessel::ui::test {
namespace {

class AutoAxesWindowTest : public SeriesMenusTest {
protected:
    void TearDown() override {
        SetAutoAxesForNewCharts(false);
        SeriesMenusTest::TearDown();
    }
};

TEST_F(AutoAxesWindowTest, TheGraphMenuSetsRoundCommonAxes) {
    TMDIMainF& Frame = MakeSeriesFrame();
    MenuSeriesWindow& W = AddSeries(Frame, {{"0", "-3"}, {"9", "12"}});
    FakeGraphWindow& Graph = OpenGraph(Frame);
    ASSERT_EQ(W.Menus->AutoAxes1->text(), "&Auto Axes");
    EXPECT_TRUE(W.Menus->Graph1->actions().contains(W.Menus->AutoAxes1));
    W.Menus->AutoAxes1->trigger();
    const TGraphSettings& G = Doc().GraphSettings;
    // The Y data run from -3 to 12 and the axis from -4 to 12, a span of 16 that 8 divides into
    // steps of 2. The X ends stay at the data's 0 and 9.
    EXPECT_FALSE(G.MultiScaleX || G.MultiScaleYL);
    EXPECT_EQ(G.MinX, 0);
    EXPECT_EQ(G.MaxX, 9);
    EXPECT_EQ(G.MinYL, -4);
    EXPECT_EQ(G.MaxYL, 12);
    EXPECT_EQ(G.YLTicks, 8);
    EXPECT_EQ(Graph.Redraws, 1);
    EXPECT_EQ(Doc().History.UndoName(), "Auto Axes");
}

// With the preference on, a new chart's first graph window shows it with
// auto axes as one step; axes the user has set, and a graph file's, are left
// as they are.
TEST_F(AutoAxesWindowTest, NewChartsGetAutoAxesWhenThePreferenceIsOn) {
    struct Case {
        const char* Name;
        bool Preference;
        bool Touched;
        const char* GraphFile;
        bool Expected;
    };
    for (const Case& C :
         std::vector<Case>{{"off", false, false, NoNameGraph, false},
                           {"on", true, false, NoNameGraph, true},
                           {"set by the user", true, true, NoNameGraph, false},
                           {"from a graph file", true, false, "/data/a.gra", false}}) {
        SCOPED_TRACE(C.Name);
        // Without a new document, the axes set in the "on" round would still be there in the next.
        NewTestDocument();
        SetAutoAxesForNewCharts(C.Preference);
        TMDIMainF& Frame = MakeSeriesFrame();
        AddSeries(Frame, {{"0", "1"}, {"9", "7"}});
        if (C.Touched) Doc().GraphSettings.MaxX = 50;
        Doc().GraphFileName = C.GraphFile;
        // Emptied last, so that an undo step found after OpenGraph can only come from opening the
        // window.
        Doc().History.Clear();
        OpenGraph(Frame);
        EXPECT_EQ(!Doc().GraphSettings.MultiScaleX, C.Expected);
        EXPECT_EQ(Doc().History.CanUndo(), C.Expected);
        Frame_.reset();
    }
}

} // namespace
} // namespace tessel::ui::test

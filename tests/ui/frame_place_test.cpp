/*
 * Checks the size and place of the main window on a first start and after a restart, and how tiled
 * windows follow the frame. The restart test passes the place from one frame to the next through
 * the user settings, which the fixture empties around each test.
 */
#include "ui/frame_place.h"
#include "ui/text_window.h"
#include "ui/user_settings.h"
#include "ui_test_support.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>

namespace tessel::ui::test {
namespace {

class FramePlaceTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UserSettings().clear();
    }
    void TearDown() override {
        UserSettings().clear();
        UiTest::TearDown();
    }
};

TEST_F(FramePlaceTest, AFirstStartIsCentredAtFourFifthsOfTheScreen) {
    struct Case {
        QRect Available, Expected;
    };
    // The third case worked out: four fifths of 1280 by 1024 is 1024 by 819, the margins are 128
    // and 102, and the screen's own left edge is added, so x is 1920 + 128 = 2048.
    const Case Cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(192, 108, 1536, 864)},
        {QRect(0, 30, 1920, 1050), QRect(192, 135, 1536, 840)}, // a panel on top
        {QRect(1920, 0, 1280, 1024), QRect(2048, 102, 1024, 819)},
        {QRect(0, 0, 640, 480), QRect(64, 48, 512, 384)},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FirstStartPlace(C.Available), C.Expected) << C.Available.x();
}

TEST_F(FramePlaceTest, TheFrameComesBackWhereItWasClosed) {
    {
        TMDIMainF& Frame = MakeFrame();
        Frame.KeepPlaceAcrossRuns();
        const QRect Available = Frame.screen()->availableGeometry();
        EXPECT_EQ(Frame.size(), FirstStartPlace(Available).size());
        Frame.setGeometry(130, 90, 700, 500);
        ProcessEvents();
        Frame.close();
        // The first frame is gone before the second is made, so the place can come back only
        // through the settings.
        Frame_.reset();
    }
    TMDIMainF& Again = MakeFrame();
    EXPECT_NE(Again.geometry(), QRect(130, 90, 700, 500));
    Again.KeepPlaceAcrossRuns();
    EXPECT_EQ(Again.geometry(), QRect(130, 90, 700, 500));
}

TEST_F(FramePlaceTest, TiledWindowsFollowTheFrameUntilOneIsMoved) {
    TMDIMainF& Frame = MakeFrame();
    TTextF* A = Frame.NewTextWindow();
    TTextF* B = Frame.NewTextWindow();
    ProcessEvents();
    Frame.WindowTileHoz1Click();
    Frame.resize(Frame.width() + 200, Frame.height() + 100);
    ProcessEvents();
    const QSize Area = Frame.MdiArea()->viewport()->size();
    EXPECT_EQ(A->width() + B->width(), Area.width() / 2 * 2);
    EXPECT_EQ(A->height(), Area.height());

    // Moving one window by hand ends the tiling, so the next resize must leave B alone.
    B->move(B->x() - 40, 20);
    const QRect Moved = B->geometry();
    Frame.resize(Frame.width() - 150, Frame.height() - 50);
    ProcessEvents();
    EXPECT_EQ(B->geometry(), Moved);
}

} // namespace
} // namespace tessel::ui::test

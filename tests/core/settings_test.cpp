/*
 * Pins down the values a new document starts with, what a reset of the graph settings puts back
 * and what it leaves alone, and the colour numbers' values on screen and in print. The settings
 * tests work on the fixture's document; the colour test needs none.
 */
#include "core/colors.h"
#include "core/graph_settings.h"
#include "test_support.h"

namespace tessel {
namespace {

using SettingsTest = test::CoreTest;

TEST_F(SettingsTest, DefaultsAtStartUp) {
    const TGraphSettings& G = Doc().GraphSettings;
    for (Extended Bound : {G.MaxX, G.MinX, G.MaxYL, G.MinYL, G.MaxYR, G.MinYR})
        EXPECT_EQ(Bound, 0);
    EXPECT_TRUE(G.MultiScaleX && G.MultiScaleYL && G.MultiScaleYR);
    EXPECT_FALSE(G.LogX || G.LogY);
    for (int Count : {G.XMajor, G.XMinor, G.YMajor, G.YMinor, G.XTicks, G.YLTicks, G.YRTicks})
        EXPECT_EQ(Count, 1);
    EXPECT_EQ(G.XDec, 2);
    EXPECT_EQ(G.YLDec, 2);
    EXPECT_EQ(G.YRDec, 2);
    for (const std::string* T :
         {&G.TitTop1, &G.TitTop2, &G.TitTop3, &G.TitX1, &G.TitX2, &G.TitX3, &G.TitYL, &G.TitYR})
        EXPECT_TRUE(T->empty());
    EXPECT_TRUE(G.LogFormatExp);
    EXPECT_EQ(Doc().MaxDataIndex, 10);
    EXPECT_EQ(Doc().BarWidth, 1);
    EXPECT_EQ(Doc().GraphFileName, "NoName.gra");
    EXPECT_EQ(Doc().ConstantK, 0);
}

// Every value set here differs from its default, so a field that was wrongly reset or wrongly kept
// shows up.
TEST_F(SettingsTest, ResetKeepsLogFormatPreferencesConstantAndFileName) {
    TGraphSettings& G = Doc().GraphSettings;
    G.MaxX = 5;
    G.MinYR = -3;
    G.MultiScaleYL = false;
    G.LogX = G.LogY = true;
    G.XMajor = 7;
    G.YRDec = 0;
    G.TitTop2 = "  title  ";
    G.TitYR = "right";
    G.LogFormatExp = false; // "Decimal"
    Doc().MaxDataIndex = 500;
    Doc().BarWidth = 4;
    Doc().ConstantK = 2.5L;
    Doc().GraphFileName = "chart.gra";

    Doc().ResetGraphSettings();

    // The expected state is a fresh object with the one kept preference changed. Comparing whole
    // objects means that fields not set above must be at their defaults too. G is a reference into
    // the document, so it shows the state after the reset.
    TGraphSettings Expected;
    Expected.LogFormatExp = false;
    EXPECT_EQ(G, Expected);
    EXPECT_EQ(Doc().MaxDataIndex, 500);
    EXPECT_EQ(Doc().BarWidth, 4);
    EXPECT_EQ(Doc().ConstantK, 2.5L);
    EXPECT_EQ(Doc().GraphFileName, "chart.gra");
}

TEST(Colors, TablesAndFallbacks) {
    EXPECT_EQ(ScreenColor(4), RGB(255, 255, 255));
    EXPECT_EQ(PrintColor(4), RGB(0, 0, 0));
    EXPECT_EQ(ScreenColor(22), RGB(255, 255, 255));
    EXPECT_EQ(ScreenColor(7777), RGB(255, 255, 255));
    EXPECT_EQ(PrintColor(-1), RGB(0, 0, 0));
    EXPECT_EQ(PrintColor(7777), RGB(0, 0, 0));
    EXPECT_EQ(PrintColor(11), PrintColor(5));
    EXPECT_EQ(ScreenColor(11), RGB(255, 0, 127));
    EXPECT_EQ(ScreenColor(1), RGB(0, 255, 0));
    EXPECT_EQ(ScreenColor(21), RGB(0, 127, 255));
    EXPECT_EQ(PrintColor(21), RGB(0, 127, 127));
    EXPECT_EQ(PrintColor(14), RGB(0, 0, 255));
    // Red sits in the low byte.
    EXPECT_EQ(ScreenColor(3), 0x0000FFu);
    // RGB puts blue in the third byte: 255 << 16 is 0xFF0000, which would be red if read in the
    // RRGGBB order of web colours.
    EXPECT_EQ(ScreenColor(17), 0xFF0000u);
}

} // namespace
} // namespace tessel

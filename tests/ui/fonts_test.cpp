/*
 * Checks how the program finds, sizes and prints its fonts. A QFont keeps the name it was asked
 * for, while QFontInfo names the family really matched, so the substitution test reads the second
 * and needs the Liberation fonts installed where it runs.
 */
#include "ui/fonts.h"
#include "ui/program_state.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace tessel::ui::test {
namespace {

TEST(FontsTest, TheProgramsFontNamesFindTheirLiberationStandIns) {
    struct Case {
        const char* Asked;
        const char* Shown;
    };
    for (const Case& C : std::vector<Case>{{"MS Sans Serif", "Liberation Sans"},
                                           {"Arial", "Liberation Sans"},
                                           {"Arial Narrow", "Liberation Sans Narrow"},
                                           {"Times New Roman", "Liberation Serif"}}) {
        const QFont Font = FontByName(QString::fromLatin1(C.Asked), 13, FontWeight::Regular);
        EXPECT_EQ(QFontInfo(Font).family(), C.Shown) << C.Asked;
    }
}

// Regular is checked beside Bold, so a font that came out bold at every weight would fail. The
// points follow from 17 * 72 / 96 = 12.75.
TEST(FontsTest, FontsAreMadeAtTheirPixelHeightAndWeight) {
    const QFont Font = FontByName("Arial", 17, FontWeight::Bold);
    EXPECT_EQ(Font.family(), "Arial");
    EXPECT_EQ(Font.pixelSize(), 17);
    EXPECT_TRUE(Font.bold());
    EXPECT_FALSE(FontByName("Arial", 17, FontWeight::Regular).bold());
    // 17 pixels at 96 per inch are 12.75 points on paper.
    EXPECT_DOUBLE_EQ(PrinterFontFor(Font).pointSizeF(), 12.75);
    EXPECT_TRUE(PrinterFontFor(Font).bold());
}

TEST(FontsTest, OnlyInstalledFamiliesCountAsPresent) {
    EXPECT_TRUE(FontFamilyInstalled("Liberation Sans"));
    // The lookup ignores case.
    EXPECT_TRUE(FontFamilyInstalled("liberation serif"));
    EXPECT_FALSE(FontFamilyInstalled(GraphFontName));
    // A family that is only substituted is not installed.
    EXPECT_FALSE(FontFamilyInstalled("MS Sans Serif"));
}

TEST(FontsTest, TheScreenChartUsesTheFallbackWithoutTheFirstChoice) {
    // The flag tells whether the first choice is there, so both outcomes can be checked on one
    // machine.
    EXPECT_EQ(ScreenGraphFontName(false), "Times New Roman");
    EXPECT_EQ(ScreenGraphFontName(true), "Abadi MT Condensed Extra Bold");
}

} // namespace
} // namespace tessel::ui::test

#include "core/pasted_commas.h"

#include <gtest/gtest.h>
#include <string>

namespace tessel {
namespace {

constexpr DecimalSeparator Point = DecimalSeparator::Point;
constexpr DecimalSeparator Comma = DecimalSeparator::Comma;

TEST(PastedCommasTest, HowTheCommasOfPastedTextAreRead) {
    struct Case {
        std::string Text;
        DecimalSeparator Locale;
        CommaReading Expected;
    };
    const Case Cases[] = {
        // Text without tabs keeps the comma between numbers, in any locale.
        {"3,5", Point, CommaReading::Separator},
        {"3,5", Comma, CommaReading::Separator},
        {"0,5 11,5\r\n", Comma, CommaReading::Separator},
        // One line without a tab is enough.
        {"0,5\t11,5\r\n2,5 3\r\n", Comma, CommaReading::Separator},
        {"1\t2\r\n", Point, CommaReading::None},
        {"", Point, CommaReading::None},
        // A spreadsheet's copy: commas followed by other than three digits.
        {"0,5\t11,5\r\n", Point, CommaReading::Decimal},
        {"6,7953\t1\r\n", Point, CommaReading::Decimal},
        {"1,000\t2,50\r\n", Point, CommaReading::Decimal},
        {"1,0000\t2\r\n", Point, CommaReading::Decimal},
        {"1\t2,5", Point, CommaReading::Decimal},
        {"x=1,5\ty=2", Point, CommaReading::Decimal},
        // Blank lines have no fields to look at.
        {"0,5\t1\r\n\r\n \r\n2\t3,25\n", Point, CommaReading::Decimal},
        // Three digits after every comma: thousands, unless the locale
        // writes decimal commas.
        {"1,000\t2,500\r\n", Point, CommaReading::Thousands},
        {"1,000\t2,500\r\n", Comma, CommaReading::Decimal},
        {"1,000,000\t-3\r\n-12,345\t7\r\n", Point, CommaReading::Thousands},
        {"1,234.5\t2", Point, CommaReading::Thousands},
        {"999,999\t1", Point, CommaReading::Thousands},
        // Digits that cannot lead a group of thousands.
        {"0,500\t1", Point, CommaReading::Decimal},
        {"1234,567\t1", Point, CommaReading::Decimal},
        {"1.234,567\t1", Point, CommaReading::Decimal},
        // A comma that is not between two digits is a separator.
        {"a, b\t1\r\n", Point, CommaReading::Separator},
        {"1,\t2", Point, CommaReading::Separator},
        {",5\t2", Comma, CommaReading::Separator},
        {"1\t2,", Point, CommaReading::Separator},
        {"1,000\t2, 5", Point, CommaReading::Separator},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ReadPastedCommas(C.Text, C.Locale), C.Expected)
            << C.Text << (C.Locale == Comma ? " (decimal comma locale)" : "");
}

TEST(PastedCommasTest, TheStatusBarTexts) {
    EXPECT_EQ(CommaReadingMessage(CommaReading::None), "");
    EXPECT_EQ(CommaReadingMessage(CommaReading::Separator),
              "Commas read as separators between numbers.");
    EXPECT_EQ(CommaReadingMessage(CommaReading::Decimal), "Commas read as decimal commas.");
    EXPECT_EQ(CommaReadingMessage(CommaReading::Thousands), "Commas read as thousands separators.");
    EXPECT_EQ(WithoutThousandsSeparators("1,000\t2,500,000\r\n"), "1000\t2500000\r\n");
}

} // namespace
} // namespace tessel

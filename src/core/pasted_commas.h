#pragma once

#include "table_file.h"

#include <string>
#include <string_view>

namespace tessel {

// How Paste reads the commas of the clipboard's text.
enum class CommaReading {
    None,      // the text holds no comma
    Separator, // a comma separates numbers: "3,5" gives 3 and 5
    Decimal,   // a decimal comma: "0,5" is a half
    Thousands, // a comma groups thousands: "1,000" is a thousand
};

// A spreadsheet copies its cells as lines of tab-separated fields, and writes
// its numbers as the user's locale does; any other text keeps the comma as a
// separator. So the commas of Text belong to its numbers only when every line
// that holds anything has a tab and every comma stands between two digits.
// They are then decimal commas when the locale writes decimal commas
// (LocaleDecimal), or when one of them cannot group thousands: it is followed
// by other than exactly three digits, or the digits before the first comma of
// a number are more than three, start with a zero or follow a point. Otherwise
// they group thousands.
CommaReading ReadPastedCommas(std::string_view Text, DecimalSeparator LocaleDecimal);

// What the status bar says of the reading; empty for None.
std::string CommaReadingMessage(CommaReading Reading);

// Text with its commas taken out, as a thousands reading of it has the numbers.
std::string WithoutThousandsSeparators(std::string_view Text);

} // namespace tessel

#pragma once

#include "extended.h"
#include "table_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessel {

// Thousands separators in tables read with a decimal point: "1,000" and
// "2,000.5" are a thousand and two thousand and a half.

// Number as Field (blanks around it passed over) writes it without its
// commas, when it has commas and every one of them groups thousands: an
// optional sign, one to three digits not starting with a zero, then groups
// of a comma and exactly three digits, then perhaps a point and digits and
// an exponent. False, leaving Number alone, otherwise.
bool WithoutGroupingCommas(std::string_view Field, std::string& Number);

// A table whose commas read as decimal commas as well as thousands
// separators: every comma of its numbers could group thousands, and nothing
// tells: no number has two of them or a point after one, no column where
// one stands holds a number with a point, and none holds a comma that could
// only be decimal. Field is the first such number, read both ways.
struct CommaDoubt {
    std::string Field;
    Extended AsThousands = 0;
    Extended AsDecimal = 0;
};

// The doubt of the first rows of Text as Format splits them (its decimal
// separator aside), if there is one.
std::optional<CommaDoubt> FindCommaDoubt(std::string_view Text, const TableFormat& Format);

// What the dialog and the batch tool say of it.
inline constexpr std::string_view CommaDoubtMessage =
    "Commas could be decimal commas or thousands separators";

} // namespace tessel

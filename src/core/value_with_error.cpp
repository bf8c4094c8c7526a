#include "value_with_error.h"

#include "number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tessel {

namespace {

// The significant digits of an extended value, and a few more.
constexpr int MostDigits = 21;

// The digits and decimal exponent of |X| rounded to Precision + 1
// significant digits: 0.0523 with precision 1 gives "52" and -2.
struct Decimal {
    std::string Digits;
    int Exponent = 0;
};

Decimal ScientificDigits(Extended X, int Precision) {
    std::array<char, 64> Buffer{};
    const auto Result = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), std::fabs(X),
                                      std::chars_format::scientific, Precision);
    const std::string Text(Buffer.data(), Result.ptr);
    const std::size_t E = Text.find('e');
    Decimal D;
    for (std::size_t I = 0; I < E; ++I)
        if (Text[I] != '.') D.Digits += Text[I];
    D.Exponent = std::atoi(Text.c_str() + E + 1);
    return D;
}

// |X| rounded to a whole multiple of 10^Place, as the digits of that
// multiple ("0" when it rounds to nothing).
std::string DigitsAtPlace(Extended X, int Place) {
    if (X == 0) return "0";
    const int Exponent = ScientificDigits(X, 30).Exponent;
    const int Precision = Exponent - Place;
    if (Precision < -1) return "0";
    if (Precision == -1) {
        // |X| lies below 10^Place: it rounds to one such unit or to none.
        return ScientificDigits(X, 30).Digits[0] >= '5' ? "1" : "0";
    }
    const Decimal D = ScientificDigits(X, Precision);
    // Rounding up to the next power of ten gives one digit more at Place.
    return D.Exponent == Exponent ? D.Digits : D.Digits + "0";
}

// Digits (a multiple of 10^Place) as a decimal text: "3861" at -3 is
// "3.861", "52" at -3 "0.052", "12" at 2 "1200".
std::string PlacedDigits(const std::string& Digits, int Place) {
    if (Place >= 0) return Digits == "0" ? Digits : Digits + std::string(std::size_t(Place), '0');
    const std::size_t Decimals = std::size_t(-Place);
    std::string Padded = Digits;
    if (Padded.size() <= Decimals) Padded.insert(0, Decimals + 1 - Padded.size(), '0');
    Padded.insert(Padded.size() - Decimals, ".");
    return Padded;
}

// The decimal exponent of the leading digit of Digits * 10^Place.
int LeadingExponent(const std::string& Digits, int Place) {
    return int(Digits.size()) - 1 + Place;
}

} // namespace

std::string ValueWithError(Extended Value, std::optional<Extended> Error) {
    const std::string Sign = PlusMinus;
    if (!Error || !std::isfinite(*Error) || *Error < 0 || !std::isfinite(Value))
        return CellNumberText(Value) + " " + Sign + " undefined";
    if (*Error == 0) return CellNumberText(Value) + " " + Sign + " 0";

    // The error's two significant digits fix the place both are rounded to.
    const Decimal E = ScientificDigits(*Error, 1);
    const int Place = E.Exponent - 1;
    const std::string ErrorDigits = E.Digits;
    // Past the digits an extended value holds, rounding to the error's place
    // would show digits of its binary expansion rather than of the value.
    if (Value != 0 && ScientificDigits(Value, 30).Exponent - Place >= MostDigits)
        return CellNumberText(Value) + " " + Sign + " " + ErrorDigits.substr(0, 1) + "." +
               ErrorDigits.substr(1) + (E.Exponent < 0 ? "E-" : "E+") +
               std::to_string(std::abs(E.Exponent));
    const std::string ValueDigits = DigitsAtPlace(Value, Place);
    const bool Negative = Value < 0 && ValueDigits != "0";

    int Largest = LeadingExponent(ErrorDigits, Place);
    if (ValueDigits != "0") Largest = std::max(Largest, LeadingExponent(ValueDigits, Place));
    const std::string Minus = Negative ? "-" : "";
    if (Largest >= -4 && Largest <= 5)
        return Minus + PlacedDigits(ValueDigits, Place) + " " + Sign + " " +
               PlacedDigits(ErrorDigits, Place);
    const int Shift = Place - Largest;
    const std::string Power = (Largest < 0 ? "E-" : "E+") + std::to_string(std::abs(Largest));
    return "(" + Minus + PlacedDigits(ValueDigits, Shift) + " " + Sign + " " +
           PlacedDigits(ErrorDigits, Shift) + ")" + Power;
}

} // namespace tessel

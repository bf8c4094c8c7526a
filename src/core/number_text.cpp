#include "number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tessel {

namespace {

constexpr int CellWidth = 14;

using Decimal = DecimalDigits;

// Exact powers of ten: 10^27 = 2^27 * 5^27 and 5^27 < 2^64.
constexpr int MaxExactPower = 27;
const std::array<Extended, MaxExactPower + 1>& PowersOfTen() {
    static const auto Table = [] {
        std::array<Extended, MaxExactPower + 1> T{};
        Extended P = 1;
        for (int I = 0; I <= MaxExactPower; ++I, P *= 10)
            T[std::size_t(I)] = P;
        return T;
    }();
    return Table;
}

Decimal SlowDecimal(Extended Value, int Significant) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%+.*Le", Significant - 1, Value);
    Decimal D;
    D.Negative = Value < 0; // minus zero is written as zero
    // Only the digits count: under a user's locale printf may write a comma
    // (or something longer) for the point.
    const char* P = Buffer + 1;
    for (; *P != 'e'; ++P)
        if (*P >= '0' && *P <= '9') D.Digits.push_back(*P);
    D.Exponent = std::atoi(P + 1);
    return D;
}

// The usual case without printf: scale by an exact power of ten (one
// rounding, relative error below 2^-64) and round to an integer, unless the
// scaled value lies so close to a half that the scaling error could decide.
bool FastDecimal(Extended Value, int Significant, Decimal& D) {
    const Extended Magnitude = std::fabs(Value);
    if (Magnitude == 0 || !std::isfinite(Magnitude)) return false;
    const auto& Pow = PowersOfTen();
    // From the binary exponent: at most one below the decimal exponent.
    int E2 = 0;
    std::frexp(Magnitude, &E2);
    int E10 = ((E2 - 1) * 78913) >> 18; // floor((E2 - 1) * log10(2))
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        const int Shift = Significant - 1 - E10;
        if (Shift > MaxExactPower || Shift < -MaxExactPower) return false;
        const Extended Scaled =
            Shift >= 0 ? Magnitude * Pow[std::size_t(Shift)] : Magnitude / Pow[std::size_t(-Shift)];
        const Extended Low = Pow[std::size_t(Significant - 1)],
                       High = Pow[std::size_t(Significant)];
        if (Scaled < Low) { // the logarithm's estimate was one too high
            --E10;
            continue;
        }
        if (Scaled >= High) {
            ++E10;
            continue;
        }
        auto Integer = static_cast<unsigned long long>(Scaled); // below 10^18: exact floor
        const Extended Fraction = Scaled - Extended(Integer);
        if (std::fabs(Fraction - 0.5L) < 1E-3L) return false;
        if (Fraction > 0.5L) ++Integer;
        int Exponent = E10;
        if (Integer == static_cast<unsigned long long>(High)) {
            Integer = static_cast<unsigned long long>(Low);
            ++Exponent;
        }
        char Buffer[32];
        const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Integer).ptr;
        D.Negative = Value < 0;
        D.Digits.assign(Buffer, End);
        D.Exponent = Exponent;
        return true;
    }
    return false;
}

Decimal ToDecimal(Extended Value, int Significant) {
    Decimal D;
    if (FastDecimal(Value, Significant, D)) return D;
    return SlowDecimal(Value, Significant);
}

// "E", sign and the exponent in exactly four digits.
std::string ExponentText(int Exponent) {
    const int Magnitude = std::abs(Exponent);
    return {'E',
            Exponent < 0 ? '-' : '+',
            char('0' + Magnitude / 1000 % 10),
            char('0' + Magnitude / 100 % 10),
            char('0' + Magnitude / 10 % 10),
            char('0' + Magnitude % 10)};
}

// Sign position, one digit, ".", the other digits and the exponent.
std::string ScientificText(const Decimal& D) {
    std::string Text;
    Text.push_back(D.Negative ? '-' : ' ');
    Text.push_back(D.Digits[0]);
    Text.push_back('.');
    Text.append(D.Digits, 1, std::string::npos);
    Text += ExponentText(D.Exponent);
    return Text;
}

std::string NonFiniteText(Extended Value) {
    if (std::isnan(Value)) return "NAN";
    return Value < 0 ? "-INF" : "INF";
}

// The number rounded to 12 significant digits and written with 12 digits
// after the point ("123.456000000000"); digits that the rounding leaves
// beyond the twelfth decimal are rounded off once more, half up.
std::string FixedText(Extended Value) {
    const Decimal D = ToDecimal(Value, 12);
    constexpr int Decimals = 12;
    // Digit string of the number times 10^Decimals, with Lead digits before the point.
    std::string Integer;  // digits before the point
    std::string Fraction; // all digits after the point
    if (D.Exponent >= 0) {
        const std::size_t Lead = static_cast<std::size_t>(D.Exponent) + 1;
        Integer = D.Digits.substr(0, std::min(Lead, D.Digits.size()));
        if (Integer.size() < Lead) Integer.append(Lead - Integer.size(), '0');
        if (Lead < D.Digits.size()) Fraction = D.Digits.substr(Lead);
    } else {
        Integer = "0";
        Fraction.assign(static_cast<std::size_t>(-D.Exponent - 1), '0');
        Fraction += D.Digits;
    }
    if (Fraction.size() > static_cast<std::size_t>(Decimals)) {
        const bool RoundUp = Fraction[Decimals] >= '5';
        Fraction.resize(Decimals);
        if (RoundUp) {
            std::string All = Integer + Fraction;
            int K = static_cast<int>(All.size()) - 1;
            while (K >= 0 && All[K] == '9')
                All[K--] = '0';
            if (K >= 0)
                ++All[K];
            else
                All.insert(All.begin(), '1');
            Integer = All.substr(0, All.size() - Decimals);
            Fraction = All.substr(All.size() - Decimals);
        }
    }
    Fraction.resize(Decimals, '0');
    return (D.Negative ? "-" : "") + Integer + "." + Fraction;
}

} // namespace

DecimalDigits RoundToDigits(Extended Value, int Significant) {
    return ToDecimal(Value, Significant);
}

std::string FormatCell(Extended Value) {
    if (Value == 0) return "0";
    if (!std::isfinite(Value)) return NonFiniteText(Value);
    const Extended Magnitude = std::fabs(Value);
    if (Magnitude <= 2E-9L || Magnitude >= 2E9L) {
        std::string Text = ScientificText(ToDecimal(Value, 6));
        if (Text[0] == ' ') Text.erase(0, 1);
        return Text;
    }
    if (Value == std::trunc(Value)) {
        // Below 2E9 in magnitude: a 64-bit integer holds it exactly.
        char Buffer[32];
        const auto End =
            std::to_chars(Buffer, Buffer + sizeof Buffer, static_cast<long long>(Value)).ptr;
        return std::string(Buffer, End);
    }
    std::string Text = FixedText(Value);
    const std::size_t P = Text.find('.') + 1; // position of the point, from 1
    Text.resize(P >= CellWidth ? P - 1 : std::min<std::size_t>(Text.size(), CellWidth));
    while (Text.size() > P && Text.back() == '0')
        Text.pop_back();
    if (Text.size() == P) Text.pop_back();
    if (!Text.empty() && Text[0] == '0') Text.erase(0, 1);
    if (Text.size() >= 2 && Text[0] == '-' && Text[1] == '0') Text.erase(1, 1);
    return Text;
}

std::string ExactDigitsText(Extended Value) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.20Le", Value);
    return Text;
}

std::string CellNumberText(Extended Value) {
    const std::string Text = FormatCell(Value);
    const std::size_t First = Text.find_first_not_of(' ');
    if (First == std::string::npos) return {};
    return Text.substr(First, Text.find_last_not_of(' ') - First + 1);
}

std::string FormatRealField(Extended Value) {
    if (!std::isfinite(Value)) {
        // Not a number a file can hold; it reads back as an empty value.
        std::string Text = NonFiniteText(Value);
        return std::string(23 - Text.size(), ' ') + Text;
    }
    return ScientificText(ToDecimal(Value, 15));
}

} // namespace tessel

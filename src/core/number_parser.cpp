#include "number_parser.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace tessel {

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// from_chars reports subnormal and zero results of tiny inputs as out of
// range without a value; strtold in the C locale gives the rounded value.
Extended ConvertTiny(std::string_view Unsigned) {
    static locale_t CLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    std::string Copy(Unsigned);
    return strtold_l(Copy.c_str(), nullptr, CLocale);
}

} // namespace

bool ParseNumber(std::string_view Text, Extended& Value) {
    std::size_t I = 0;
    const std::size_t Len = Text.size();
    while (I < Len && Text[I] == ' ')
        ++I;
    bool Negative = false;
    if (I < Len && (Text[I] == '+' || Text[I] == '-')) {
        Negative = Text[I] == '-';
        ++I;
    }
    const std::size_t Start = I;
    if (I == Len) return false; // nothing at all, or a sign alone

    // Mantissa: digits with at most one point; something must follow the point.
    int MantissaDigits = 0;
    int FirstNonZero = -1; // index among mantissa digits of the first non-zero digit
    int DigitsBeforePoint = 0;
    bool SeenPoint = false;
    for (; I < Len; ++I) {
        const char C = Text[I];
        if (IsDigit(C)) {
            if (FirstNonZero < 0 && C != '0') FirstNonZero = MantissaDigits;
            ++MantissaDigits;
            if (!SeenPoint) ++DigitsBeforePoint;
        } else if (C == '.' && !SeenPoint) {
            SeenPoint = true;
            if (I + 1 == Len) return false; // the point ends the text
        } else {
            break;
        }
    }

    long Exponent = 0;
    if (I < Len) {
        if (Text[I] != 'E' && Text[I] != 'e') return false;
        ++I;
        bool ExpNegative = false;
        if (I < Len && (Text[I] == '+' || Text[I] == '-')) {
            ExpNegative = Text[I] == '-';
            ++I;
        }
        if (I == Len) return false; // an exponent needs at least one digit
        for (; I < Len; ++I) {
            if (!IsDigit(Text[I])) return false; // something follows the number
            if (Exponent < 100000) Exponent = Exponent * 10 + (Text[I] - '0');
        }
        if (ExpNegative) Exponent = -Exponent;
    }

    if (MantissaDigits == 0) {
        Value = 0; // "e5", ".e5": a missing digit part counts as 0
        return true;
    }
    if (FirstNonZero < 0) {
        Value = Negative ? -0.0L : 0.0L;
        return true;
    }

    // The usual short decimal: an integer of up to 19 digits is exact, and so
    // is a power of ten up to 10^27, so one multiplication or division gives
    // the correctly rounded value.
    {
        unsigned long long Integer = 0;
        int Significant = 0, DigitsAfterPoint = 0;
        bool AfterPoint = false, Fits = true;
        for (std::size_t K = Start; K < Len && Fits; ++K) {
            const char C = Text[K];
            if (C == '.') {
                AfterPoint = true;
                continue;
            }
            if (!IsDigit(C)) break;
            if (AfterPoint) ++DigitsAfterPoint;
            if (Significant == 0 && C == '0') continue;
            if (++Significant > 19) Fits = false;
            Integer = Integer * 10 + unsigned(C - '0');
        }
        const long Scale = Exponent - DigitsAfterPoint;
        if (Fits && Scale >= -27 && Scale <= 27) {
            static const auto Powers = [] {
                std::array<Extended, 28> P{};
                Extended V = 1;
                for (auto& Item : P) {
                    Item = V;
                    V *= 10;
                }
                return P;
            }();
            const Extended Digits = Extended(Integer);
            const Extended Result = Scale >= 0 ? Digits * Powers[std::size_t(Scale)]
                                               : Digits / Powers[std::size_t(-Scale)];
            Value = Negative ? -Result : Result;
            return true;
        }
    }

    const std::string_view Unsigned = Text.substr(Start, Len - Start);
    Extended Result = 0;
    const auto [Ptr, Ec] = std::from_chars(Unsigned.data(), Unsigned.data() + Unsigned.size(),
                                           Result, std::chars_format::general);
    if (Ec == std::errc::result_out_of_range) {
        // Decimal exponent of the leading digit decides between overflow and underflow.
        const long Magnitude = Exponent + (DigitsBeforePoint - FirstNonZero - 1);
        if (Magnitude > 0) return false;
        Result = ConvertTiny(Unsigned);
    } else if (Ec != std::errc() || Ptr != Unsigned.data() + Unsigned.size()) {
        return false;
    }
    Value = Negative ? -Result : Result;
    return true;
}

} // namespace tessel

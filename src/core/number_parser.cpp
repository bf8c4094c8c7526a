#include "number_parser.h"

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace tessel {

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// from_chars reports subnormal and zero results of tiny inputs as out of
// range without a value; strtold in the C locale gives the rounded value, or
// infinity beyond the range.
Extended ConvertOutOfRange(std::string_view Unsigned) {
    static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    std::string Copy(Unsigned);
    return strtold_l(Copy.c_str(), nullptr, CLocale);
}

// The powers of ten that an extended number holds exactly.
const std::array<Extended, 28>& ExactPowers() {
    static const auto Powers = [] {
        std::array<Extended, 28> P{};
        Extended V = 1;
        for (auto& Item : P) {
            Item = V;
            V *= 10;
        }
        return P;
    }();
    return Powers;
}

// Whether the 8 bytes at P are all digits, and if so their value: the
// first byte is the lowest of a word loaded on this machine.
static_assert(std::endian::native == std::endian::little);
bool EightDigits(const char* P, std::uint32_t& Value) {
    std::uint64_t V;
    std::memcpy(&V, P, sizeof V);
    // Each byte 0x30..0x39: its high half is 3, and adding 6 keeps it so.
    if (((V & 0xF0F0F0F0F0F0F0F0u) | (((V + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) !=
        0x3333333333333333u)
        return false;
    V -= 0x3030303030303030u;
    // The first digit is the lowest byte: pairs, then fours, then eight.
    V = (V * 10) + (V >> 8);
    V = (((V & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
         (((V >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
        32;
    Value = std::uint32_t(V);
    return true;
}

} // namespace

const char* ParseShortDecimalAt(const char* P, const char* End, Extended& Value) {
    bool Negative = false;
    if (P < End && (*P == '+' || *P == '-')) Negative = *P++ == '-';
    unsigned long long Integer = 0;
    int Significant = 0, AfterPoint = 0;
    bool AnyDigit = false, SeenPoint = false;
    for (; P < End; ++P) {
        // Once a significant digit is met, eight digits at a time while they
        // still fit: the same value as one at a time.
        std::uint32_t Eight = 0;
        while (Significant > 0 && Significant <= 11 && End - P >= 8 && EightDigits(P, Eight)) {
            Integer = Integer * 100000000u + Eight;
            Significant += 8;
            if (SeenPoint) AfterPoint += 8;
            P += 8;
        }
        if (P == End) break;
        const char C = *P;
        if (C >= '0' && C <= '9') {
            AnyDigit = true;
            if (SeenPoint) ++AfterPoint;
            if (Significant == 0 && C == '0') continue;
            if (++Significant > 19) return nullptr;
            Integer = Integer * 10 + unsigned(C - '0');
        } else if (C == '.' && !SeenPoint) {
            SeenPoint = true;
            // A point that ends the text or the token.
            if (P + 1 == End || static_cast<unsigned char>(P[1]) <= ' ') return nullptr;
        } else {
            break;
        }
    }
    if (!AnyDigit) return nullptr;
    int Exponent = 0;
    if (P < End && (*P == 'E' || *P == 'e')) {
        ++P;
        bool ExpNegative = false;
        if (P < End && (*P == '+' || *P == '-')) ExpNegative = *P++ == '-';
        const char* const Digits = P;
        for (; P < End && *P >= '0' && *P <= '9'; ++P) {
            if (P - Digits == 6) return nullptr;
            Exponent = Exponent * 10 + (*P - '0');
        }
        if (P == Digits) return nullptr;
        if (ExpNegative) Exponent = -Exponent;
    }
    const int Scale = Exponent - AfterPoint;
    if (Scale < -27 || Scale > 27) return nullptr;
    const Extended Digits = Extended(Integer);
    const Extended Result = Scale >= 0 ? Digits * ExactPowers()[std::size_t(Scale)]
                                       : Digits / ExactPowers()[std::size_t(-Scale)];
    Value = Negative ? -Result : Result;
    return P;
}

namespace {

// The usual short decimal as a whole text, with leading blanks; false for
// anything else, which the full reader below then takes.
bool ParseShortDecimal(std::string_view Text, Extended& Value) {
    const char* P = Text.data();
    const char* const End = P + Text.size();
    while (P < End && *P == ' ')
        ++P;
    Extended Read = 0;
    // An empty text may have no characters at all: null is never its end.
    const char* const NumberEnd = ParseShortDecimalAt(P, End, Read);
    if (NumberEnd == nullptr || NumberEnd != End) return false;
    Value = Read;
    return true;
}

} // namespace

bool ParseNumber(std::string_view Text, Extended& Value) {
    if (ParseShortDecimal(Text, Value)) return true;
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
    // Flags rather than counts: a text may hold more digits than an int counts.
    bool AnyDigit = false, AnyNonZero = false;
    bool SeenPoint = false;
    for (; I < Len; ++I) {
        const char C = Text[I];
        if (IsDigit(C)) {
            AnyDigit = true;
            if (C != '0') AnyNonZero = true;
        } else if (C == '.' && !SeenPoint) {
            SeenPoint = true;
            if (I + 1 == Len) return false; // the point ends the text
        } else {
            break;
        }
    }

    long Exponent = 0;
    bool ExponentCut = false; // digits beyond any exponent of the range were passed over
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
            if (Exponent < 100000)
                Exponent = Exponent * 10 + (Text[I] - '0');
            else
                ExponentCut = true;
        }
        if (ExpNegative) Exponent = -Exponent;
    }

    if (!AnyDigit) {
        Value = 0; // "e5", ".e5": a missing digit part counts as 0
        return true;
    }
    if (!AnyNonZero) {
        Value = Negative ? -0.0L : 0.0L;
        return true;
    }

    // The usual short decimal: an integer of up to 19 digits is exact, and so
    // is a power of ten up to 10^27, so one multiplication or division gives
    // the correctly rounded value.
    {
        unsigned long long Integer = 0;
        int Significant = 0;
        long long DigitsAfterPoint = 0;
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
        const long long Scale = Exponent - DigitsAfterPoint;
        if (Fits && !ExponentCut && Scale >= -27 && Scale <= 27) {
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
        // Whether it is too large or too small: the exponent written need not
        // tell, since it saturates and any number of zeros may lead.
        Result = ConvertOutOfRange(Unsigned);
        if (std::isinf(Result)) return false;
    } else if (Ec != std::errc() || Ptr != Unsigned.data() + Unsigned.size()) {
        return false;
    }
    Value = Negative ? -Result : Result;
    return true;
}

} // namespace tessel

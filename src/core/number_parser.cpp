#include "number_parser.h"

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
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
constexpr std::array<Extended, 28> ExactPowers = [] {
    std::array<Extended, 28> P{};
    Extended V = 1;
    for (auto& Item : P) {
        Item = V;
        V *= 10;
    }
    return P;
}();

constexpr std::array<std::uint64_t, 9> IntegerPowers = {1,      10,      100,      1000,     10000,
                                                        100000, 1000000, 10000000, 100000000};

// The most significant digits the integer of a short decimal holds: every
// one of them fits a 64-bit integer and an extended significand exactly.
constexpr int MostDigits = 19;

// Eight bytes of text as a word whose lowest byte is the first, less '0' in
// each byte: a digit byte holds its value 0..9.
static_assert(std::endian::native == std::endian::little);
std::uint64_t DigitWord(const char* P) {
    std::uint64_t V;
    std::memcpy(&V, P, sizeof V);
    return V - 0x3030303030303030u;
}

// The top bit of every byte of a digit word that is no digit, and of the
// bytes after the first such: its top bit, or the top bit of it plus 0x76,
// is set, and a borrow or carry there reaches only the bytes after it.
std::uint64_t NotDigits(std::uint64_t D) {
    return (D | (D + 0x7676767676767676u)) & 0x8080808080808080u;
}

// The number the eight digits of a digit word make, the first the most
// significant: pairs, then fours, then eight. Zero bytes at the bottom are
// leading zeros.
std::uint32_t EightDigitsValue(std::uint64_t D) {
    D = (D * 10) + (D >> 8);
    D = (((D & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
         (((D >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
        32;
    return std::uint32_t(D);
}

// Takes the digits from P on into Integer, eight at a time where eight bytes
// are there to look at, and counts them in Count; stops at the first byte
// that is no digit, or returns null once there are more than MostDigits.
[[gnu::always_inline]] inline const char* TakeDigits(const char* P, const char* End,
                                                     std::uint64_t& Integer, int& Count) {
    while (End - P >= 8) {
        const std::uint64_t D = DigitWord(P);
        const std::uint64_t Not = NotDigits(D);
        const int Taken = Not == 0 ? 8 : std::countr_zero(Not) >> 3;
        if (Taken == 0) return P;
        Count += Taken;
        if (Count > MostDigits) return nullptr;
        // The digits taken move to the top bytes, zeros below them.
        Integer =
            Integer * IntegerPowers[std::size_t(Taken)] + EightDigitsValue(D << (64 - 8 * Taken));
        P += Taken;
        if (Taken < 8) return P;
    }
    for (; P < End && *P >= '0' && *P <= '9'; ++P) {
        if (++Count > MostDigits) return nullptr;
        Integer = Integer * 10 + unsigned(*P - '0');
    }
    return P;
}

// The field as this program writes it, d.ddddddddddddddE+dddd after the
// sign, read in whole words: false, with nothing changed, for anything else.
// It reads as digits, a point and an exponent read one by one.
[[gnu::always_inline]] inline bool ProgramField(const char*& P, const char* End,
                                                std::uint64_t& Integer, int& Exponent) {
    constexpr std::ptrdiff_t Length = 22;
    if (End - P < Length || P[1] != '.' || (P[16] != 'E' && P[16] != 'e') ||
        (P[17] != '+' && P[17] != '-') ||
        (End - P > Length && P[Length] >= '0' && P[Length] <= '9'))
        return false;
    const unsigned First = unsigned(static_cast<unsigned char>(P[0])) - '0';
    // Fourteen digits after the point: eight, then six below 'E' and the
    // sign. The four of the exponent are the top of the word at P + 14, its
    // bottom made zeros first: the sign below them would borrow from them.
    const std::uint64_t A = DigitWord(P + 2), B = DigitWord(P + 10);
    std::uint64_t Raw;
    std::memcpy(&Raw, P + 14, sizeof Raw);
    const std::uint64_t E = (Raw & 0xFFFFFFFF00000000u) - 0x3030303000000000u;
    if (First > 9 || NotDigits(A) != 0 || (NotDigits(B) & 0x0000808080808080u) != 0 ||
        (NotDigits(E) & 0x8080808000000000u) != 0)
        return false;
    Integer = First * 100000000000000u + std::uint64_t(EightDigitsValue(A)) * 1000000u +
              EightDigitsValue(B << 16);
    const int Power = int(EightDigitsValue(E));
    Exponent = P[17] == '-' ? -Power : Power;
    P += Length;
    return true;
}

// Integer times 10^Scale, negated where Negative, into Value when one
// multiplication or division of exact numbers gives it, and End; null for
// anything else.
[[gnu::always_inline]] inline const char* ScaledValue(const char* End, bool Negative,
                                                      std::uint64_t Integer, std::ptrdiff_t Scale,
                                                      Extended& Value) {
    if (Integer == 0) {
        Value = Negative ? -0.0L : 0.0L;
        return End;
    }
    if (Scale < -27 || Scale > 27) {
        // The same number with its trailing zeros in the power, or as many
        // of them as fit in the integer: both exact.
        while (Integer % 10 == 0) {
            Integer /= 10;
            ++Scale;
        }
        // The empty-value marker as the files hold it.
        if (Integer == 1 && Scale == 4932) {
            Value = Negative ? -EmptyValue : EmptyValue;
            return End;
        }
        while (Scale > 27 && Integer <= std::numeric_limits<std::uint64_t>::max() / 10) {
            Integer *= 10;
            --Scale;
        }
        if (Scale < -27 || Scale > 27) return nullptr;
    }
    const Extended Digits = Extended(Integer);
    const Extended Result = Scale >= 0 ? Digits * ExactPowers[std::size_t(Scale)]
                                       : Digits / ExactPowers[std::size_t(-Scale)];
    Value = Negative ? -Result : Result;
    return End;
}

} // namespace

const char* ParseShortDecimalAt(const char* P, const char* End, Extended& Value) {
    bool Negative = false;
    if (P < End && (*P == '+' || *P == '-')) Negative = *P++ == '-';
    std::uint64_t Integer = 0;
    int Exponent = 0;
    std::ptrdiff_t AfterPoint = 0;
    if (ProgramField(P, End, Integer, Exponent)) {
        AfterPoint = 14;
        return ScaledValue(P, Negative, Integer, Exponent - AfterPoint, Value);
    }
    int Count = 0;
    const char* const First = P;
    while (P < End && *P == '0')
        ++P;
    P = TakeDigits(P, End, Integer, Count);
    if (P == nullptr) return nullptr;
    bool AnyDigit = P != First;
    if (P < End && *P == '.') {
        ++P;
        // A point that ends the text or the token.
        if (P == End || static_cast<unsigned char>(*P) <= ' ') return nullptr;
        const char* const Fraction = P;
        if (Count == 0)
            while (P < End && *P == '0')
                ++P;
        P = TakeDigits(P, End, Integer, Count);
        if (P == nullptr) return nullptr;
        AfterPoint = P - Fraction;
        AnyDigit = AnyDigit || AfterPoint > 0;
    }
    if (!AnyDigit) return nullptr;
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
    return ScaledValue(P, Negative, Integer, Exponent - AfterPoint, Value);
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
            const Extended Digits = Extended(Integer);
            const Extended Result = Scale >= 0 ? Digits * ExactPowers[std::size_t(Scale)]
                                               : Digits / ExactPowers[std::size_t(-Scale)];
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

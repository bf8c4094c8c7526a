/*
 * Turns axis values into scale-number texts and decides how many decimals an axis can afford or
 * whether it needs exponent notation. The format rules run first and lower the caller's decimals
 * in place; TickValue then gives the values and LinearNumberText writes them in the chosen form.
 * Both number writers ask for more digits than they show and round the decimal string themselves,
 * so a carry can lengthen a number or raise its exponent.
 */
#include "axis_numbers.h"

#include "checked_math.h"
#include "core/number_text.h"
#include "core/numeric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace tessel {

Extended TickValue(int I, Extended Min, Extended Max, int Ticks) {
    return Extended(I) * (Max - Min) / Extended(Ticks) + Min;
}

std::string ShortenExponent(const std::string& Text) {
    const std::size_t N = Text.size();
    if (N < 6) return Text;
    const std::size_t First = N - 4;
    std::string Short = Text;
    // " 1.2E+0003" becomes " 1.2E+3", E+0120 becomes E+120, and E+0000 goes altogether, leaving "
    // 1.2".
    if (Text[First] != '0') return Short;
    if (Text[First + 1] != '0')
        Short.erase(First, 1);
    else if (Text[First + 2] != '0')
        Short.erase(First, 2);
    else if (Text[First + 3] != '0')
        Short.erase(First, 3);
    else
        Short.erase(N - 6, 6);
    return Short;
}

namespace {

// Digits beyond the last one kept, enough to tell a true half from any value
// an extended number can hold next to it.
constexpr int GuardDigits = 40;
// No scale can show more decimals than this; a file may ask for any number.
constexpr int MaxDecimals = 5000;

// Adds one unit in the last place of a string of decimal digits; true when
// the carry runs out of the front (all nines).
bool Increment(std::string& Digits) {
    for (auto It = Digits.rbegin(); It != Digits.rend(); ++It) {
        if (*It != '9') {
            ++*It;
            return false;
        }
        *It = '0';
    }
    return true;
}

std::string Written(Extended Value, std::chars_format Format, int Precision) {
    int BinaryExponent = 0;
    std::frexp(Value, &BinaryExponent);
    // The binary exponent times log10 of 2 (30103 / 100000) estimates the whole digits: 1000 has
    // exponent 10, which gives 3, and the 16 spare characters cover the fourth digit, the point
    // and an exponent.
    const std::size_t Size =
        std::size_t(std::max(BinaryExponent, 0)) * 30103 / 100000 + std::size_t(Precision) + 16;
    std::string Buffer(Size, '\0');
    const auto Result =
        std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Value, Format, Precision);
    Buffer.resize(std::size_t(Result.ptr - Buffer.data()));
    return Buffer;
}

} // namespace

std::string FixedNumberText(Extended Value, int Decimals) {
    Decimals = std::clamp(Decimals, 0, MaxDecimals);
    // Value must be finite, as LinearNumberText makes sure, because the steps below rely on a
    // decimal point being there.
    const std::string Exact =
        Written(std::fabs(Value), std::chars_format::fixed, Decimals + GuardDigits);
    const std::size_t Point = Exact.find('.');
    std::string Digits = Exact.substr(0, Point) + Exact.substr(Point + 1, std::size_t(Decimals));
    const std::size_t Whole = Point;
    std::size_t Lead = Whole;
    // At one decimal 9.96 leaves "99" with a 6 after it; the carry turns that into "00", the
    // inserted 1 makes "100", and Lead grows to 2, giving "10.0".
    if (Exact[Point + 1 + std::size_t(Decimals)] >= '5' && Increment(Digits)) {
        Digits.insert(Digits.begin(), '1');
        ++Lead;
    }
    const bool Zero = Digits.find_first_not_of('0') == std::string::npos;
    std::string Text = Value < 0 && !Zero ? "-" : "";
    Text.append(Digits, 0, Lead);
    if (Decimals > 0) {
        Text.push_back('.');
        Text.append(Digits, Lead, std::string::npos);
    }
    return Text;
}

std::string ExponentNumberText(Extended Value) {
    const std::string Exact = Written(std::fabs(Value), std::chars_format::scientific, GuardDigits);
    // "d.ddd...e+XX"
    std::string Digits{Exact[0], Exact[2]};
    int Exponent = std::atoi(Exact.c_str() + Exact.find('e') + 1);
    if (Exact[3] >= '5' && Increment(Digits)) {
        Digits = "10";
        ++Exponent;
    }
    const int Magnitude = std::abs(Exponent);
    std::string Text;
    Text.push_back(Value < 0 ? '-' : ' ');
    Text.push_back(Digits[0]);
    Text.push_back('.');
    Text.push_back(Digits[1]);
    Text.push_back('E');
    Text.push_back(Exponent < 0 ? '-' : '+');
    Text.push_back(char('0' + Magnitude / 1000 % 10));
    Text.push_back(char('0' + Magnitude / 100 % 10));
    Text.push_back(char('0' + Magnitude / 10 % 10));
    Text.push_back(char('0' + Magnitude % 10));
    return Text;
}

std::optional<std::string> LinearNumberText(Extended Value, int Decimals, bool ExponentMode) {
    if (!std::isfinite(Value)) return std::nullopt;
    if (ExponentMode) return ShortenExponent(ExponentNumberText(Value));
    return FixedNumberText(Value, Decimals);
}

std::string LogNumberText(int Power, bool LogFormatExp, LogNumberSide Side) {
    if (!LogFormatExp) return FormatCell(tessel::Power(10, Extended(Power)));
    if (Power == 0) return "1";
    // Power 3 gives "1E+ 3" on the X or right axis and "1E+3" on the left; a negative power brings
    // its own minus, as in "1E -3".
    const char* Blank = Side == LogNumberSide::Left ? "" : " ";
    if (Power < 0) return std::string("1E") + Blank + std::to_string(Power);
    return std::string("1E+") + Blank + std::to_string(Power);
}

int NumberDigits(Extended Value) {
    Extended Magnitude = std::fabs(Value);
    if (Magnitude == 0) Magnitude = 1;
    // For values from 1 up this is one less than the count of whole digits: 250 gives 2. A small
    // value such as 0.004 gives -2, which leaves more room for decimals.
    return TruncToInt(Log10(Magnitude));
}

namespace {

// Magnitudes of the two ends, 0 counting as 1.
struct Ends {
    Extended Q, S;
    Ends(Extended Max, Extended Min) : Q(std::fabs(Max)), S(std::fabs(Min)) {
        // A zero end would otherwise fall under the tiny-value limits and force exponent notation.
        if (Q == 0) Q = 1;
        if (S == 0) S = 1;
    }
};

// Every X number takes its digits, its decimals and two more characters.
bool FitXBudget(Extended End, std::int32_t& XDec, std::int32_t XTicks, bool& Tested) {
    const std::int64_t Digits = NumberDigits(End);
    // End 250 with 4 decimals and 16 ticks needs (2 + 4 + 2) x 16 = 128 characters, so XDec falls
    // to 80 / 16 - 2 - 2 = 1. End 2500 with 20 ticks gives 80 / 20 - 3 - 2 = -1: not even whole
    // numbers fit, and XDec stays as it is.
    if ((Digits + XDec + 2) * XTicks <= 80) return false;
    Tested = true;
    const std::int64_t N = 80 / std::int64_t(XTicks) - Digits - 2;
    if (N < 0) return true;
    XDec = ClampToInt(N);
    return false;
}

bool FitYDigits(Extended End, std::int32_t& Decimals) {
    const std::int64_t Digits = NumberDigits(End);
    // 12345 counts as 4, so 6 decimals are lowered to 5; a result below 0 asks for exponent
    // notation instead.
    if (Digits + Decimals <= 9) return false;
    const std::int64_t N = 9 - Digits;
    if (N < 0) return true;
    Decimals = ClampToInt(N);
    return false;
}

} // namespace

bool XNumberFormat(Extended MaxX, Extended MinX, std::int32_t& XDec, std::int32_t& XTicks,
                   bool CutTicks) {
    const Ends E(MaxX, MinX);
    bool Tested = false;
    bool ExponentMode = FitXBudget(E.Q, XDec, XTicks, Tested);
    // The second end is tried when the first kept within the budget; once either exceeds it, the
    // size limits below are skipped.
    if (!Tested) ExponentMode = FitXBudget(E.S, XDec, XTicks, Tested);
    if (!Tested) {
        if (E.Q > 1E9L || E.S > 1E9L)
            ExponentMode = true;
        else if (E.Q < 1E-9L || E.S < 1E-9L)
            ExponentMode = true;
    }
    if (ExponentMode && CutTicks && XTicks > 10) XTicks = 10;
    return ExponentMode;
}

bool YNumberFormat(Extended Max, Extended Min, std::int32_t& Decimals) {
    const Ends E(Max, Min);
    bool ExponentMode = FitYDigits(E.Q, Decimals);
    // Both ends are tested, the second with decimals the first may already have lowered, so the
    // stricter end decides.
    if (FitYDigits(E.S, Decimals)) ExponentMode = true;
    if (E.Q > 1E10L || E.S > 1E10L) ExponentMode = true;
    if (E.Q < 1E-10L || E.S < 1E-10L) ExponentMode = true;
    return ExponentMode;
}

} // namespace tessel

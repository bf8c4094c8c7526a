// The program's decimal reader against the C library's correctly rounded
// strtold (C locale), and the two number formats read back by it.

#include "core/extended.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "fuzz_support.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace {

using tessel::Extended;

enum class Expected { NotNumber, Zero, Number };

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// The reader's grammar written out once more: blanks, a sign, digits with at
// most one point that something follows, an optional exponent, nothing else.
Expected Grammar(std::string_view T, std::size_t& NumberStart) {
    std::size_t I = 0;
    while (I < T.size() && T[I] == ' ')
        ++I;
    NumberStart = I;
    if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
    if (I == T.size()) return Expected::NotNumber;
    bool Digits = false, Point = false;
    for (; I < T.size(); ++I) {
        if (IsDigit(T[I])) {
            Digits = true;
        } else if (T[I] == '.' && !Point) {
            Point = true;
            if (I + 1 == T.size()) return Expected::NotNumber;
        } else {
            break;
        }
    }
    if (I < T.size()) {
        if (T[I] != 'E' && T[I] != 'e') return Expected::NotNumber;
        ++I;
        if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
        if (I == T.size()) return Expected::NotNumber;
        for (; I < T.size(); ++I)
            if (!IsDigit(T[I])) return Expected::NotNumber;
    }
    return Digits ? Expected::Number : Expected::Zero;
}

locale_t CLocale() {
    static const locale_t L = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return L;
}

// A finite value of the program's format must read back; Field is the file
// format's 23 characters, which must be stable after one round.
void CheckFormats(Extended V) {
    using namespace tessel;
    const std::string Cell = FormatCell(V);
    Extended FromCell = 0;
    TESSEL_FUZZ_CHECK(Cell.size() <= 14);
    TESSEL_FUZZ_CHECK(ParseNumber(Cell, FromCell));
    TESSEL_FUZZ_CHECK(std::fabs(FromCell - V) <= std::fabs(V) * 1E-5L + 1E-11L);

    const std::string Field = FormatRealField(V);
    Extended FromField = 0;
    TESSEL_FUZZ_CHECK(Field.size() == 23);
    TESSEL_FUZZ_CHECK(ParseNumber(Field, FromField));
    if (std::fabs(V) >= std::numeric_limits<Extended>::min()) {
        TESSEL_FUZZ_CHECK(std::fabs(FromField - V) <= std::fabs(V) * 1E-14L);
        TESSEL_FUZZ_CHECK(FormatRealField(FromField) == Field);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace tessel;
    const std::string_view Text = fuzz::AsText(Data, Size);
    constexpr Extended Untouched = 12345.6789L;
    Extended Value = Untouched;
    const std::size_t HeldBefore = fuzz::HeldBytes();
    fuzz::ResetPeakHeldBytes();
    const bool Ok = ParseNumber(Text, Value);
    TESSEL_FUZZ_CHECK(fuzz::PeakHeldBytes() - HeldBefore <= Size + 1024);

    std::size_t Start = 0;
    const Expected Want = Grammar(Text, Start);
    if (Want == Expected::NotNumber) {
        TESSEL_FUZZ_CHECK(!Ok);
    } else if (Want == Expected::Zero) {
        TESSEL_FUZZ_CHECK(Ok && tessel::SameValueBits(Value, 0.0L));
    } else {
        const std::string Number(Text.substr(Start));
        char* End = nullptr;
        errno = 0;
        const Extended Reference = strtold_l(Number.c_str(), &End, CLocale());
        TESSEL_FUZZ_CHECK(End == Number.c_str() + Number.size());
        if (std::isinf(Reference)) {
            TESSEL_FUZZ_CHECK(!Ok); // beyond the extended range
        } else {
            TESSEL_FUZZ_CHECK(Ok && tessel::SameValueBits(Value, Reference));
        }
    }
    if (!Ok) {
        TESSEL_FUZZ_CHECK(tessel::SameValueBits(Value, Untouched));
        return 0;
    }
    CheckFormats(Value);
    return 0;
}

// The quick reading of short decimals against the C library's correctly
// rounded strtold, on millions of fields of every shape the files hold.
// TESSEL_NUMBER_CASES sets how many (a few million unless told).
#include "core/document.h"
#include "core/extended.h"
#include "core/graph_file.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/series.h"
#include "test_support.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <locale.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessel {
namespace {

Extended Strtold(const std::string& Text) {
    static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtold_l(Text.c_str(), nullptr, CLocale);
}

long Cases(long Usual) {
    const char* Told = std::getenv("TESSEL_NUMBER_CASES");
    return Told != nullptr ? std::atol(Told) : Usual;
}

// Numbers written as this program and others write them, and the shapes at
// the edges of the quick reading: 15 to 20 significant digits, exponents at
// the ends of the exact powers and of the extended range, subnormals, exact
// ties between two extended values, zeros and the empty-value marker.
class Fields {
public:
    explicit Fields(std::uint64_t Seed) : Rng_(Seed) {}

    std::string Next() {
        // Fields far out cost strtold most: fewer of them.
        const int Kind = Pick(0, 39);
        if (Kind < 12) return ProgramField(Pick(-30, 46));
        if (Kind < 18) return Digits(Pick(1, 24), Pick(-45, 45));
        if (Kind < 22) return Digits(Pick(17, 21), Pick(-50, 50));
        if (Kind < 26) return Tie();
        if (Kind < 32) return OtherProgram();
        if (Kind < 34) return Marker();
        if (Kind < 36) return ProgramField(Pick(-13, 41)) + (Pick(0, 1) == 0 ? "" : "0");
        if (Kind == 38) return ProgramField(Pick(-4951, 4932));
        if (Kind == 39)
            return Digits(Pick(1, 20), Pick(0, 1) == 0 ? Pick(-4970, -4920) : Pick(4900, 4935));
        return Digits(Pick(1, 8), Pick(-9, 9));
    }

private:
    int Pick(int From, int To) { return std::uniform_int_distribution<int>(From, To)(Rng_); }
    char Digit() { return char('0' + Pick(0, 9)); }
    std::string Sign() {
        const int S = Pick(0, 3);
        return S == 0 ? "-" : S == 1 ? "+" : "";
    }

    // " d.ddddddddddddddE+eeee" less its leading blank, as the writer gives it.
    std::string ProgramField(int Exponent) {
        std::string T = Pick(0, 1) == 0 ? "-" : "";
        if (Pick(0, 30) == 0) {
            T += "0.00000000000000E+0000";
            return T;
        }
        T += char('1' + Pick(0, 8));
        T += '.';
        for (int K = 0; K < 14; ++K)
            T += Pick(0, 5) == 0 ? '0' : Digit();
        T += Exponent < 0 ? "E-" : "E+";
        const std::string Power = std::to_string(std::abs(Exponent));
        return T + std::string(4 - std::min<std::size_t>(4, Power.size()), '0') + Power;
    }

    // Count digits, perhaps with leading zeros and a point, then an exponent.
    std::string Digits(int Count, int Exponent) {
        std::string T = Sign();
        const int Point = Pick(0, 2) == 0 ? -1 : Pick(0, Count - 1);
        for (int K = 0; K < Count; ++K) {
            if (K == Point) T += '.';
            T += K == 0 && Pick(0, 4) == 0 ? '0' : Digit();
        }
        if (Pick(0, 5) != 0) T += (Pick(0, 1) == 0 ? "e" : "E") + std::to_string(Exponent);
        return T;
    }

    // M times 10^S where M 5^S is odd and has 65 bits: exactly halfway
    // between two extended values, so that only the rounding to even decides.
    std::string Tie() {
        for (;;) {
            const int S = Pick(1, 27);
            const long double Low = std::ldexp(1.0L, 64) / std::pow(5.0L, S);
            const long double High = std::min(2 * Low, 1e19L);
            if (High - Low < 2) continue;
            std::uniform_int_distribution<unsigned long long> M(
                static_cast<unsigned long long>(std::ceil(Low)),
                static_cast<unsigned long long>(High) - 1);
            const unsigned long long Odd = M(Rng_) | 1;
            if (Odd >= High) continue;
            return Sign() + std::to_string(Odd) + "e" + std::to_string(S);
        }
    }

    // The shortest text of a double, or a few digits of it, as other programs
    // write them: "12.5", "-0.001", "3e5".
    std::string OtherProgram() {
        const int Form = Pick(0, 3);
        const double V = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(Rng_),
                                    Form == 3 ? Pick(-30, 20) : Pick(-60, 60));
        std::array<char, 64> B{};
        if (Form == 0) return {B.data(), std::to_chars(B.data(), B.data() + 64, V).ptr};
        if (Form == 1)
            return {B.data(),
                    std::to_chars(B.data(), B.data() + 64, V, std::chars_format::scientific).ptr};
        std::snprintf(B.data(), B.size(), Form == 2 ? "%.*g" : "%.*f", Pick(1, 17), V);
        return B.data();
    }

    std::string Marker() {
        static const char* const Texts[] = {"1.00000000000000E+4932",
                                            "-1.00000000000000E+4932",
                                            "1E4932",
                                            "10e4931",
                                            "0.1E4933",
                                            "1.18973149535723176502E+4932",
                                            "1.18973149535723176e4932",
                                            "1.1897314953572317651e4932",
                                            "9.99999999999999E+4930",
                                            "1.0E+4932",
                                            "0.00000000000000E+4932",
                                            "-0E-9999",
                                            "3.6451995318824746025e-4951",
                                            "1.8225997659412373012e-4951",
                                            "3.36210314311209350626e-4932"};
        return Texts[Pick(0, std::size(Texts) - 1)];
    }

    std::mt19937_64 Rng_;
};

// Every field reads as strtold reads it, alone or followed by more, and a
// field beyond the range is refused; the quick reading never looks past
// the end it is given.
TEST(ShortDecimal, AgreesWithStrtoldOnMillionsOfFields) {
    Fields Make(26);
    const long Count = Cases(2000000);
    long Quick = 0;
    std::string Buffer;
    for (long I = 0; I < Count; ++I) {
        const std::string Text = Make.Next();
        const Extended Reference = Strtold(Text);
        Extended Value = 12345;
        const bool Read = ParseNumber(Text, Value);
        if (std::isinf(Reference)) {
            ASSERT_FALSE(Read) << Text;
            continue;
        }
        ASSERT_TRUE(Read) << Text;
        ASSERT_TRUE(SameValueBits(Value, Reference))
            << Text << ' ' << test::Bits(Value) << ' ' << test::Bits(Reference);

        // In a buffer that goes on with digits: only the End given counts.
        Buffer = Text + "987654321";
        const char* const End = Buffer.data() + Text.size();
        Extended Short = 12345;
        const char* Stop = ParseShortDecimalAt(Buffer.data(), End, Short);
        if (Stop != nullptr) {
            ++Quick;
            ASSERT_EQ(Stop, End) << Text;
            ASSERT_TRUE(SameValueBits(Short, Reference))
                << Text << ' ' << test::Bits(Short) << ' ' << test::Bits(Reference);
        } else {
            ASSERT_EQ(Short, 12345) << Text;
        }
        // Followed by a blank and another field, as on a point line.
        Buffer = Text + " 1.5";
        Short = 12345;
        Stop = ParseShortDecimalAt(Buffer.data(), Buffer.data() + Buffer.size(), Short);
        if (Stop != nullptr) {
            ASSERT_EQ(Stop, Buffer.data() + Text.size()) << Text;
            ASSERT_TRUE(SameValueBits(Short, Reference))
                << Text << ' ' << test::Bits(Short) << ' ' << test::Bits(Reference);
        }
    }
    // Most fields are short decimals: the quick reading takes them.
    EXPECT_GT(Quick, Count / 2);
}

// The program's own field with any one byte changed, cut short or run on:
// the quick reading takes a number up to where it stops, as strtold reads
// that much, and the whole text reads as the full reader reads it.
TEST(ShortDecimal, ProgramFieldsWithOneByteChangedReadAsTheirText) {
    const std::string Fields[] = {"1.23456789012345E+0003", "-9.87654321098765e-0012",
                                  "0.00000000000000E+0000", "1.00000000000000E+4932",
                                  "5.00000000000001E+0041", "7.99999999999999E-0013"};
    const std::string Bytes = "0159.+-eEx/: \r";
    int Checked = 0;
    for (const std::string& Field : Fields)
        for (std::size_t At = 0; At <= Field.size(); ++At)
            for (const char B : Bytes) {
                std::string Text = Field;
                if (At < Text.size())
                    Text[At] = B;
                else
                    Text += B;
                for (const std::string& T : {Text, Text.substr(0, At)}) {
                    Extended Quick = 12345, Full = 12345;
                    const char* Stop = ParseShortDecimalAt(T.data(), T.data() + T.size(), Quick);
                    const bool Whole = ParseNumber(T, Full);
                    if (Stop != nullptr) {
                        const std::string Read(T.data(), Stop);
                        ASSERT_TRUE(SameValueBits(Quick, Strtold(Read))) << T;
                        ASSERT_EQ(Whole, Stop == T.data() + T.size()) << T;
                    }
                    if (Whole) {
                        ASSERT_TRUE(SameValueBits(Full, Strtold(T))) << T;
                    }
                    ++Checked;
                }
            }
    EXPECT_GT(Checked, 1000);
}

// The empty-value marker stays the marker however it is written.
TEST(ShortDecimal, EmptyValueMarkerIsTheMarker) {
    for (const std::string& Text :
         std::vector<std::string>{"1.00000000000000E+4932", "1E4932", "0.1e4933", "1000E4929",
                                  std::string(EmptyRealField.substr(1))}) {
        Extended V = 0;
        const char* End = ParseShortDecimalAt(Text.data(), Text.data() + Text.size(), V);
        ASSERT_EQ(End, Text.data() + Text.size()) << Text;
        EXPECT_TRUE(SameValueBits(V, EmptyValue)) << Text;
        EXPECT_TRUE(SameValueBits(V, Strtold(Text))) << Text;
        EXPECT_FALSE(V < EmptyThreshold) << Text;
    }
}

// A graph file of such fields, read in pieces on several threads: every
// cell holds strtold's value of its field, or is empty from the marker on.
TEST(ShortDecimal, GraphFilePointsReadAsStrtoldReadsThem) {
    Fields Make(7);
    const int Rows = 150000;
    std::vector<std::string> Texts;
    std::string Points;
    while (int(Texts.size()) < 2 * Rows) {
        std::string Text = Make.Next();
        if (std::isinf(Strtold(Text))) continue;
        Points += Texts.size() % 2 == 0 ? " " : "  ";
        Points += Text;
        if (Texts.size() % 2 == 1) Points += "\r\n";
        Texts.push_back(std::move(Text));
    }
    const TDocument Empty;
    const std::string Settings = GraphFileText(Empty);
    const std::string File = "1\r\n" + std::to_string(Rows) + "\r\n1\r\n" + Points +
                             "0\r\n1\r\n1\r\n\r\n1\r\n0\r\n" +
                             [] {
                                 std::string Zeros;
                                 for (int C = 0; C < 7; ++C)
                                     Zeros += FormatRealField(0) + "\r\n";
                                 return Zeros;
                             }() +
                             "4\r\n0\r\n" + Settings.substr(Settings.find('\n') + 1);
    const std::string Path = (std::filesystem::temp_directory_path() /
                              ("tessel-number-fields-" + std::to_string(::getpid()) + ".gra"))
                                 .string();
    std::ofstream(Path, std::ios::binary) << File;
    TDocument Doc;
    const GraphReadResult R = ReadGraphFile(Doc, Path);
    std::filesystem::remove(Path);
    ASSERT_TRUE(R.Ok) << R.Message;
    ASSERT_EQ(R.Created.size(), 1u);
    const Series& S = *R.Created[0];
    ASSERT_EQ(S.MaxIndex, Rows);
    for (int Row = 1; Row <= Rows; ++Row)
        for (int Col : {Series::ColX, Series::ColY}) {
            const std::string& Text = Texts[std::size_t(2 * (Row - 1) + Col - Series::ColX)];
            const Extended Reference = Strtold(Text);
            const CellContent Cell = S.Content(Col, Row);
            if (Reference > EmptyThreshold) {
                ASSERT_EQ(Cell.Kind, CellKind::Empty) << Text;
            } else {
                ASSERT_EQ(Cell.Kind, CellKind::Number) << Text;
                ASSERT_TRUE(SameValueBits(Cell.Value, Reference)) << Text;
            }
        }
    for (Series* Made : R.Created)
        Doc.CloseSeries(*Made);
}

} // namespace
} // namespace tessel

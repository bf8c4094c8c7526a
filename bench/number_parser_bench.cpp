// Turning the point text of a chart into values, one thread: the program's
// conversion (each field read as the graph and data readers read it) against
// a plain std::from_chars (double) pass over the same fields. The argument is
// the number of points in each of the 21 series.
// Run: build/bin/number_parser_bench
#include "core/extended.h"
#include "core/number_parser.h"
#include "core/number_text.h"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace tessel;

constexpr int SeriesCount = 21;

// The point lines of 21 series of Rows points as Save Graph writes them:
// X counts the points, Y is a sine wave of the series' own height.
std::string ProgramFields(int Rows) {
    std::string Xs;
    for (int R = 1; R <= Rows; ++R)
        Xs += FormatRealField(Extended(R));
    std::string Text;
    Text.reserve(std::size_t(SeriesCount) * std::size_t(Rows) * 49);
    for (int S = 1; S <= SeriesCount; ++S)
        for (int R = 0; R < Rows; ++R) {
            Text.append(Xs, std::size_t(R) * 23, 23);
            Text += ' ';
            Text += FormatRealField(Extended(S * std::sin(R * 0.001) + S * 0.5));
            Text += "\r\n";
        }
    return Text;
}

// The same points as other programs write them: X a whole number, now and
// then in E form; Y with six significant digits, in the shortest form that
// reads back as the double, or in E form, by turns from series to series.
std::string ShortFields(int Rows) {
    std::string Text;
    std::array<char, 64> Buffer{};
    for (int S = 1; S <= SeriesCount; ++S)
        for (int R = 0; R < Rows; ++R) {
            const double X = R + 1;
            const double Y = S * std::sin(R * 0.001) + S * 0.5;
            char* End = R % 10 == 9 ? std::to_chars(Buffer.data(), Buffer.data() + 64, X,
                                                    std::chars_format::scientific)
                                          .ptr
                                    : std::to_chars(Buffer.data(), Buffer.data() + 64, X).ptr;
            Text.append(Buffer.data(), End);
            Text += ' ';
            switch (S % 3) {
            case 0:
                End = Buffer.data() + std::snprintf(Buffer.data(), 64, "%g", Y);
                break;
            case 1:
                End = std::to_chars(Buffer.data(), Buffer.data() + 64, Y).ptr;
                break;
            default:
                End = std::to_chars(Buffer.data(), Buffer.data() + 64, Y,
                                    std::chars_format::scientific)
                          .ptr;
                break;
            }
            Text.append(Buffer.data(), End);
            Text += '\n';
        }
    return Text;
}

const std::string& Fields(bool Program, int Rows) {
    static std::map<std::pair<bool, int>, std::string> Made;
    std::string& Text = Made[{Program, Rows}];
    if (Text.empty()) Text = Program ? ProgramFields(Rows) : ShortFields(Rows);
    return Text;
}

bool IsBlank(char C) {
    return static_cast<unsigned char>(C) <= 32;
}

// The values land in a small ring, as a reader's piece keeps them in cache.
constexpr std::size_t Ring = 4096;

void ProgramPass(benchmark::State& State, bool Program) {
    const std::string& Text = Fields(Program, int(State.range(0)));
    std::array<Extended, Ring> Values{};
    std::size_t Count = 0;
    for (auto _ : State) {
        Count = 0;
        const char* P = Text.data();
        const char* const End = P + Text.size();
        while (P < End) {
            if (IsBlank(*P)) {
                ++P;
                continue;
            }
            Extended V = 0;
            const char* Next = ParseShortDecimalAt(P, End, V);
            if (Next == nullptr || (Next < End && !IsBlank(*Next))) {
                // The readers hand any other field to the full reader.
                Next = P;
                while (Next < End && !IsBlank(*Next))
                    ++Next;
                if (!ParseNumber({P, std::size_t(Next - P)}, V)) State.SkipWithError("no number");
            }
            Values[Count++ % Ring] = V;
            P = Next;
        }
        benchmark::DoNotOptimize(Values.data());
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Text.size()));
    State.SetItemsProcessed(std::int64_t(State.iterations()) * std::int64_t(Count));
}

void FromCharsPass(benchmark::State& State, bool Program) {
    const std::string& Text = Fields(Program, int(State.range(0)));
    std::array<double, Ring> Values{};
    std::size_t Count = 0;
    for (auto _ : State) {
        Count = 0;
        const char* P = Text.data();
        const char* const End = P + Text.size();
        while (P < End) {
            if (IsBlank(*P)) {
                ++P;
                continue;
            }
            double V = 0;
            const auto [Next, Error] = std::from_chars(P, End, V);
            if (Error != std::errc()) State.SkipWithError("no number");
            Values[Count++ % Ring] = V;
            P = Next;
        }
        benchmark::DoNotOptimize(Values.data());
    }
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(Text.size()));
    State.SetItemsProcessed(std::int64_t(State.iterations()) * std::int64_t(Count));
}

void BM_ProgramFieldsExtended(benchmark::State& State) {
    ProgramPass(State, true);
}
void BM_ProgramFieldsFromCharsDouble(benchmark::State& State) {
    FromCharsPass(State, true);
}
void BM_ShortFieldsExtended(benchmark::State& State) {
    ProgramPass(State, false);
}
void BM_ShortFieldsFromCharsDouble(benchmark::State& State) {
    FromCharsPass(State, false);
}

BENCHMARK(BM_ProgramFieldsExtended)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramFieldsFromCharsDouble)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortFieldsExtended)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortFieldsFromCharsDouble)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

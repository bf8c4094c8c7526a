#pragma once

// Graph files of 21 noisy sine waves for the benchmarks, written as Save
// Graph lays them out, in the temporary folder.
#include "core/document.h"
#include "core/graph_file.h"
#include "core/number_text.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace tessel::bench {

inline constexpr int SeriesCount = 21;

inline std::string BenchPath(const std::string& Name) {
    return (std::filesystem::temp_directory_path() /
            ("tessel-render-bench-" + std::to_string(::getpid()) + "-" + Name))
        .string();
}

// A graph file of 21 noisy sine waves of Rows points each, lines without
// markers, written line by line as Save Graph lays it out.
inline std::string MakeGraphFile(int Rows) {
    const std::string Path = BenchPath(std::to_string(Rows) + ".gra");
    std::ofstream Out(Path, std::ios::binary);
    std::mt19937_64 Rng(3);
    std::uniform_real_distribution<double> Noise(0, 0.3);
    Out << SeriesCount << "\r\n";
    for (int S = 1; S <= SeriesCount; ++S) {
        Out << Rows << "\r\n" << S << "\r\n";
        std::string Lines;
        for (int R = 1; R <= Rows; ++R) {
            const Extended X = Extended(R) * 100 / Rows;
            const Extended Y = S + std::sin(X * (0.2L + S * 0.05L)) + Extended(Noise(Rng));
            Lines += FormatRealField(X) + " " + FormatRealField(Y) + "\r\n";
            if (Lines.size() > (1u << 20)) {
                Out << Lines;
                Lines.clear();
            }
        }
        Out << Lines;
        // Left axis, no markers, a line, no title, no fit.
        Out << "0\r\n1\r\n1\r\n\r\n1\r\n0\r\n";
        for (int C = 0; C < 7; ++C)
            Out << FormatRealField(0) << "\r\n";
        Out << "4\r\n0\r\n";
    }
    // The settings of a new chart: a file of no series less its count.
    const TDocument Empty;
    const std::string Settings = GraphFileText(Empty);
    Out << Settings.substr(Settings.find('\n') + 1);
    return Out ? Path : std::string();
}

} // namespace tessel::bench

#include "fit_command.h"

#include "core/data_file.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/series.h"
#include "core/series_numbers.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <ostream>

namespace tessel::batch {

namespace {

constexpr const char* FitUsage =
    "usage: tessel-batch fit [--type N] [--column K] [--at X]... FILE.prn\n";

bool ParseInt(const std::string& Text, int& Value) {
    const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return Ec == std::errc() && Ptr == Text.data() + Text.size();
}

std::string Digits21(Extended Value) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%.20Le", Value);
    return Buffer;
}

// How many of A..F an equation has.
int CoefficientCount(int FitType) {
    return FitType <= FitFifth ? FitType + 1 : 2;
}

const char* RefusalText(FitRefusal Why) {
    switch (Why) {
    case FitRefusal::Domain:
        return "fit refused: a value lies outside the domain of the equation";
    case FitRefusal::TooFewPoints:
        return "fit refused: too few complete points for the equation";
    case FitRefusal::ZeroDeterminant:
        return "fit refused: the determinant of the normal equations is zero";
    case FitRefusal::Overflow:
        return "fit refused: the result overflows";
    case FitRefusal::None:
        break;
    }
    return "fit refused";
}

struct AtValue {
    std::string Text;
    Extended Value;
};

} // namespace

int FitCommand(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err) {
    int Type = FitLinear, Column = 1;
    std::vector<AtValue> Ats;
    std::string FileName;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& A = Args[I];
        const bool HasValue = I + 1 < Args.size();
        if (A == "--type" && HasValue) {
            if (!ParseInt(Args[++I], Type) || Type < FitLinear || Type > FitNaturalLog) {
                Err << "tessel-batch fit: --type must be 1 to 8\n";
                return ExitUsage;
            }
        } else if (A == "--column" && HasValue) {
            if (!ParseInt(Args[++I], Column) || Column < 1) {
                Err << "tessel-batch fit: --column must be 1 or more\n";
                return ExitUsage;
            }
        } else if (A == "--at" && HasValue) {
            AtValue At{Args[++I], 0};
            if (!ParseNumber(At.Text, At.Value)) {
                Err << "tessel-batch fit: --at " << At.Text << " is not a number\n";
                return ExitUsage;
            }
            Ats.push_back(At);
        } else if (FileName.empty() && !A.starts_with("--")) {
            FileName = A;
        } else {
            Err << FitUsage;
            return ExitUsage;
        }
    }
    if (FileName.empty()) {
        Err << FitUsage;
        return ExitUsage;
    }

    std::string Text, Error;
    if (!LoadFileText(FileName, Text, Error)) {
        Err << Error << '\n';
        return ExitUsage;
    }
    const DataFileShape Shape = CountDataText(Text);
    if (Shape.MaxTokens - 1 < Column) {
        Err << "The file " << FileName << " has no Y column " << Column << ".\n";
        return ExitUsage;
    }

    NewSeriesMaxIndex = Shape.Lines;
    auto S = std::make_unique<Series>();
    std::vector<Series*> Targets(std::size_t(Column), nullptr);
    Targets.back() = S.get();
    ReadDataText(Targets, Text, Shape.Lines);
    S->FileName = FileName;
    S->DataToGrid();

    TFitObj& Fit = S->FitObj;
    Fit.FitType = Type;
    S->Style = AddFitStyle(S->Style); // as the fit explorer does
    Fit.RunFit();
    if (!Fit.FitOk) {
        Err << RefusalText(Fit.LastRefusal) << '\n';
        return ExitRefused;
    }

    static constexpr const char* Names[] = {"A", "B", "C", "D", "E", "F"};
    for (int J = 0; J < CoefficientCount(Type); ++J)
        Out << Names[J] << '\t' << FormatCell(Fit.Coef[std::size_t(J)]) << '\t'
            << Digits21(Fit.Coef[std::size_t(J)]) << '\n';
    const Extended R2 = Fit.Coef[TFitObj::R2Index];
    Out << "R^2\t" << FormatCell(R2) << '\t' << Digits21(R2) << '\n';
    for (const AtValue& At : Ats) {
        const Extended Y = Fit.YFIT(At.Value);
        Out << "YFIT\t" << At.Text << '\t' << FormatCell(Y) << '\t' << Digits21(Y) << '\t'
            << (Fit.InDomain ? "in" : "out") << '\n';
    }
    for (int Row = 1; Row <= S->ValidCount; ++Row)
        Out << S->Cell(Series::ColX, Row) << '\t' << S->Cell(Series::ColY, Row) << '\t'
            << S->Cell(Series::ColYFit, Row) << '\n';
    return ExitOk;
}

} // namespace tessel::batch

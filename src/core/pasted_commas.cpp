/*
 * Settles what the commas of a pasted text mean by a chain of tests, each returning as soon as it
 * decides. IsTabTable judges the shape of the whole text, a scan then looks at the neighbours of
 * the commas, and CanGroupThousands takes one run of digits at a time, so a single misfit decides
 * the reading of the whole text.
 */
#include "pasted_commas.h"

#include <algorithm>

namespace tessel {

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
bool IsLineEnd(char C) {
    return C == '\r' || C == '\n';
}

// Every line that holds more than blanks has a tab.
bool IsTabTable(std::string_view Text) {
    bool Filled = false, Tabbed = false, AnyLine = false;
    const auto EndLine = [&] {
        // A line of blanks and tabs alone passes but does not count as content; so does the empty
        // line seen between the \r and \n of one line break.
        if (Filled && !Tabbed) return false;
        AnyLine = AnyLine || Filled;
        Filled = Tabbed = false;
        return true;
    };
    for (const char C : Text) {
        if (IsLineEnd(C)) {
            if (!EndLine()) return false;
        } else if (C == '\t') {
            Tabbed = true;
        } else if (C != ' ') {
            Filled = true;
        }
    }
    // The last line may lack a line end, so it is closed here, before AnyLine is read.
    return EndLine() && AnyLine;
}

// What the commas of one run of digits and commas (starting at Start) say:
// false when they cannot group thousands. Pos ends up past the run.
bool CanGroupThousands(std::string_view Text, std::size_t Start, std::size_t& Pos) {
    const bool AfterPoint = Start > 0 && Text[Start - 1] == '.';
    Pos = Start;
    std::size_t Group = 0, Groups = 0;
    bool Fits = true;
    for (;; ++Pos) {
        const bool End = Pos == Text.size() || (!IsDigit(Text[Pos]) && Text[Pos] != ',');
        if (End || Text[Pos] == ',') {
            if (Groups == 0) {
                if (End) return true; // no comma in this run
                Fits = Fits && Group <= 3 && Text[Start] != '0' && !AfterPoint;
            } else {
                // "12,345" closes groups of 2 and 3 and fits; "12,3456" fails on its last group of
                // 4.
                Fits = Fits && Group == 3;
            }
            if (End) return Fits;
            ++Groups;
            Group = 0;
        } else {
            ++Group;
        }
    }
}

} // namespace

CommaReading ReadPastedCommas(std::string_view Text, DecimalSeparator LocaleDecimal) {
    if (Text.find(',') == std::string_view::npos) return CommaReading::None;
    if (!IsTabTable(Text)) return CommaReading::Separator;
    // The tests for both ends come first, which keeps I - 1 and I + 1 inside Text.
    for (std::size_t I = Text.find(','); I != std::string_view::npos; I = Text.find(',', I + 1))
        if (I == 0 || I + 1 == Text.size() || !IsDigit(Text[I - 1]) || !IsDigit(Text[I + 1]))
            return CommaReading::Separator;
    if (LocaleDecimal == DecimalSeparator::Comma) return CommaReading::Decimal;
    std::size_t Pos = 0;
    while (Pos < Text.size()) {
        if (!IsDigit(Text[Pos])) {
            ++Pos;
            continue;
        }
        // Start is taken by value, so Pos can serve as both arguments; it comes back past a run of
        // at least one digit, so the loop moves on.
        if (!CanGroupThousands(Text, Pos, Pos)) return CommaReading::Decimal;
    }
    return CommaReading::Thousands;
}

std::string CommaReadingMessage(CommaReading Reading) {
    switch (Reading) {
    case CommaReading::None:
        break;
    case CommaReading::Separator:
        return "Commas read as separators between numbers.";
    case CommaReading::Decimal:
        return "Commas read as decimal commas.";
    case CommaReading::Thousands:
        return "Commas read as thousands separators.";
    }
    return {};
}

std::string WithoutThousandsSeparators(std::string_view Text) {
    std::string Result(Text);
    Result.erase(std::remove(Result.begin(), Result.end(), ','), Result.end());
    return Result;
}

} // namespace tessel

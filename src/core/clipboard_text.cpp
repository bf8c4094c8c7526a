#include "clipboard_text.h"

#include "data_file.h"
#include "error_commands.h"
#include "fit_obj.h"
#include "number_parser.h"
#include "number_text.h"
#include "series.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessel {

namespace {

// The selection limited to the data cells; Left > Right or Top > Bottom
// when none is left.
GridRect DataCells(const Series& S, GridRect R) {
    if (R.Left > R.Right) std::swap(R.Left, R.Right);
    if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
    R.Left = std::max(R.Left, int(Series::ColX));
    R.Right = std::min(R.Right, S.ColumnCount() - 1);
    R.Top = std::max(R.Top, 1);
    R.Bottom = std::min(R.Bottom, int(S.MaxIndex));
    return R;
}

bool IsEmpty(const GridRect& R) {
    return R.Left > R.Right || R.Top > R.Bottom;
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
bool StartsToken(char C) {
    return IsDigit(C) || C == '+' || C == '-' || C == '.';
}
// A comma belongs to a number when it is read as a decimal comma or as a
// thousands separator.
bool InToken(char C, CommaReading Commas) {
    return StartsToken(C) || C == 'E' || C == 'e' ||
           (C == ',' && (Commas == CommaReading::Decimal || Commas == CommaReading::Thousands));
}
bool IsLineEnd(char C) {
    return C == '\r' || C == '\n';
}

// Byte length of the first Limit characters of UTF-8 Text. A byte that is not
// a continuation byte (10xxxxxx) starts a character, so text that is not
// valid UTF-8 still gets a sensible cut.
std::size_t CharacterPrefix(std::string_view Text, std::size_t Limit) {
    if (Text.size() <= Limit) return Text.size();
    std::size_t Characters = 0;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if ((static_cast<unsigned char>(Text[I]) & 0xC0) == 0x80) continue;
        if (Characters == Limit) return I;
        ++Characters;
    }
    return Text.size();
}

// A pasted token as a number, its commas read as decimal commas or dropped
// as thousands separators.
bool ParsePastedToken(std::string_view Token, CommaReading Commas, Extended& Value) {
    if (Token.find(',') == std::string_view::npos) return ParseCellNumber(Token, Value);
    std::string Text(Token);
    if (Commas == CommaReading::Decimal)
        std::replace(Text.begin(), Text.end(), ',', '.');
    else
        Text.erase(std::remove(Text.begin(), Text.end(), ','), Text.end());
    return ParseCellNumber(Text, Value);
}

// The position of the next token start or line end, or the end of Text.
std::size_t SkipSeparators(std::string_view Text, std::size_t Pos) {
    while (Pos < Text.size() && !StartsToken(Text[Pos]) && !IsLineEnd(Text[Pos]))
        ++Pos;
    return Pos;
}

} // namespace

std::string CopyCellsText(const Series& S, const GridRect& Selection) {
    const GridRect R = DataCells(S, Selection);
    std::string Text;
    if (IsEmpty(R)) return Text;
    for (int Row = R.Top; Row <= R.Bottom; ++Row) {
        for (int Col = R.Left; Col <= R.Right; ++Col) {
            if (Col > R.Left) Text += '\t';
            Text += S.DataCell(Col, Row);
        }
        Text += "\r\n";
    }
    return Text;
}

std::string CopySeriesText(const Series& S) {
    // Without a fit the Y Fit column holds nothing to take along, unless
    // error columns follow it.
    const int Last = S.Errors().Any() ? S.ColumnCount() - 1
                     : S.FitPresent   ? Series::ColYFit
                                      : Series::ColY;
    return CopyCellsText(S, GridRect{Series::ColX, 1, Last, S.MaxIndex});
}

int FirstRowWithoutX(const Series& S) {
    for (int Row = 1; Row <= S.MaxIndex; ++Row)
        if (S.CellEmpty(Series::ColX, Row) && !S.CellEmpty(Series::ColY, Row)) return Row;
    return 0;
}

CutResult CutCells(Series& S, const GridRect& Selection) {
    CutResult Result;
    const GridRect R = DataCells(S, Selection);
    Result.Text = CopyCellsText(S, R);
    if (!IsEmpty(R)) {
        for (int Row = R.Top; Row <= R.Bottom; ++Row)
            for (int Col = R.Left; Col <= R.Right; ++Col)
                S.ClearCell(Col, Row);
        Result.Selection = {R.Left, R.Top, R.Left, R.Top};
    }
    if (S.FitPresent) S.ClearFit();
    S.GridToData();
    return Result;
}

bool ParseCellNumber(std::string_view Text, Extended& Value) {
    Extended Parsed = 0;
    if (!ParseNumber(Text, Parsed) || !CellCanHold(Parsed)) return false;
    Value = Parsed;
    return true;
}

void StoreCellNumber(Series& S, int Col, int Row, Extended Value) {
    S.SetCellValue(Col, Row, Value);
    // An error changes no point: only a fit weighted by the errors goes.
    if (IsErrorColumn(S.KindOfColumn(Col))) {
        if (S.FitObj.Weighted) S.ClearFit();
        return;
    }
    if (Col != Series::ColX) {
        S.ClearFit();
        return;
    }
    if (!S.CellEmpty(Series::ColY, Row)) {
        S.ClearFit(); // a complete point changed
        return;
    }
    if (S.FitObj.FitType == FitNone) return;
    const Extended Fitted = S.FitObj.YFIT(Value);
    // An exponential curve can leave the extended range far from its data;
    // such a value is no number a cell can hold.
    if (S.FitObj.InDomain && CellCanHold(Fitted)) S.SetCellValue(Series::ColY, Row, Fitted);
}

namespace {

// The columns the numbers of a pasted line go to, from the current column
// rightwards: X, Y and the error columns in grid order; never Y Fit, and
// nothing from it.
std::vector<int> PasteColumns(const Series& S, int CurrentCol) {
    std::vector<int> Cols;
    if (CurrentCol == Series::ColYFit) return Cols;
    for (int Col = CurrentCol; Col < S.ColumnCount(); ++Col)
        if (Col != Series::ColYFit) Cols.push_back(Col);
    return Cols;
}

std::vector<GridRect> WithFitColumn(const Series& S, std::vector<GridRect> Areas) {
    if (S.FitPresent) Areas.push_back({Series::ColYFit, 1, Series::ColYFit, S.MaxIndex});
    return Areas;
}

} // namespace

std::vector<GridRect> StoreCellArea(const Series& S, int Col, int Row) {
    return WithFitColumn(S, {{Col, Row, Col == Series::ColX ? int(Series::ColY) : Col, Row}});
}

std::vector<GridRect> ClearCellsArea(const Series& S, const GridRect& Selection) {
    return WithFitColumn(S, {DataCells(S, Selection)});
}

std::vector<GridRect> PasteArea(const Series& S, int CurrentCol, int CurrentRow,
                                std::string_view Text) {
    // A line per grid row: no more rows than line ends after the first.
    const std::size_t Ends = std::size_t(std::count(Text.begin(), Text.end(), '\n') +
                                         std::count(Text.begin(), Text.end(), '\r'));
    const int Last = int(std::min<std::size_t>(std::size_t(CurrentRow) + Ends, MaxDataRows));
    const std::vector<int> Cols = PasteColumns(S, CurrentCol);
    const int Right = Cols.empty() ? CurrentCol : Cols.back();
    return WithFitColumn(S, {{CurrentCol, CurrentRow, Right, Last}});
}

std::string_view PastedText(std::string_view Clipboard) {
    return Clipboard.substr(0, CharacterPrefix(Clipboard, PasteTextLimit));
}

std::string PasteCutMessage(bool TableOffered) {
    std::string Text = "Paste took the first " + std::to_string(PasteTextLimit) +
                       " characters of the clipboard; the rest was left out.";
    if (TableOffered) Text += " Paste as Table takes all of it.";
    return Text;
}

std::string ColumnsLeftOutMessage(int Columns) {
    return Columns == 1 ? "1 column was left out; Paste as Table takes every column."
                        : std::to_string(Columns) +
                              " columns were left out; Paste as Table takes every column.";
}

PasteResult PasteCells(Series& S, int CurrentCol, int CurrentRow, std::string_view Clipboard,
                       CommaReading Commas) {
    PasteResult Result;
    const std::string_view Text = PastedText(Clipboard);
    // A number that the length limit cuts in two would be stored as another
    // number; it is dropped instead.
    const bool LastTokenCut =
        Text.size() < Clipboard.size() && InToken(Clipboard[Text.size()], Commas);
    if (CurrentCol < Series::ColX || CurrentCol >= S.ColumnCount() || CurrentRow < 1 ||
        CurrentRow > S.MaxIndex)
        return Result;

    const std::vector<int> Cols = PasteColumns(S, CurrentCol);
    // K is the place of the token in its line: it goes to column Cols[K].
    std::size_t K = 0;
    int Row = CurrentRow;
    // Numbers of the line past the last column the paste fills.
    int LeftOut = 0;
    const auto EndLine = [&Result, &LeftOut] {
        Result.ColumnsLeftOut = std::max(Result.ColumnsLeftOut, LeftOut);
        LeftOut = 0;
    };
    std::size_t Pos = SkipSeparators(Text, 0);
    for (;;) {
        const std::size_t Start = Pos;
        while (Pos < Text.size() && InToken(Text[Pos], Commas))
            ++Pos;
        const std::string_view Token = Text.substr(Start, Pos - Start);
        const bool Whole = !(LastTokenCut && Pos == Text.size());
        Extended Value = 0;
        if (Whole && !Token.empty() && ParsePastedToken(Token, Commas, Value)) {
            if (K >= Cols.size()) {
                ++LeftOut;
            } else if (CellTakes(S.KindOfColumn(Cols[K]), Value)) {
                // The series grows to take every pasted line, up to the row limit.
                if (Row > S.MaxIndex) S.SetRowCount(Row);
                S.EditValue = Value;
                StoreCellNumber(S, Cols[K], Row, Value);
                ++Result.CellsStored;
            }
            // A negative error is refused as an unreadable token is: the
            // cell keeps what it had.
        }
        ++K;

        Pos = SkipSeparators(Text, Pos);
        if (Pos == Text.size()) break;
        if (IsLineEnd(Text[Pos])) {
            EndLine();
            // CR LF is one line end; so is a CR or an LF alone.
            if (Text[Pos] == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n') ++Pos;
            ++Pos;
            K = 0;
            Pos = SkipSeparators(Text, Pos);
            if (Pos == Text.size()) break;
            if (++Row > MaxDataRows) {
                Result.RowLimitReached = true;
                break;
            }
        }
    }
    EndLine();
    return Result;
}

} // namespace tessel

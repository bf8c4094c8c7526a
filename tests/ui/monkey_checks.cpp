/*
 * Checks a running program against the rules it must keep and compares charts before and after a
 * save, a reopening or an undo. CheckInvariants walks the frame's windows, lists, menus and
 * settings and returns one message per broken rule it finds, so an empty list means none was
 * found. PictureAfterReopen works out from the open series what a saved graph file must give back,
 * so it has to be taken before the file is opened over them; PictureOf then describes the reopened
 * program, and Differences compares the two. CheckUndoRedo does the same for undo with plain text
 * pictures from ChartPicture. Apart from undoing and redoing, the checks are meant to leave the
 * program as they found it.
 */
#include "monkey_checks.h"

#include "core/clipboard_text.h"
#include "core/document.h"
#include "core/file_names.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/number_parser.h"
#include "core/number_text.h"
#include "core/series.h"
#include "core/series_numbers.h"
#include "test_document.h"
#include "ui/file_names.h"
#include "ui/fit_dialog.h"
#include "ui/graph_form.h"
#include "ui/main_window.h"
#include "ui/program_state.h"
#include "ui/series_menus.h"
#include "ui/series_table_model.h"
#include "ui/spread_window.h"
#include "ui/text_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <set>

namespace tessel::ui::test {

namespace {

// Flags passed here print as 0 or 1, which is how Differences reports them.
std::string Num(long long Value) {
    return std::to_string(Value);
}

// The styles that go with a fit. CheckAcceptedFit wants one of them exactly when a fit type other
// than FitNone was chosen.
bool StyleHasFit(std::int32_t Style) {
    return Style == StyleFit || Style == StyleLineFit || Style == StyleBarFit;
}

// Used for Y Fit cells, which hold computed values; X and Y cells must pass IsCellNumber instead.
// The parsed value itself is thrown away.
bool IsNumber(const std::string& Text) {
    Extended Value = 0;
    return ParseNumber(Text, Value);
}

// A number a data cell may hold: one that files give back.
bool IsCellNumber(const std::string& Text) {
    Extended Value = 0;
    return ParseCellNumber(Text, Value);
}

// The cell a window's editor is open on, where any text may stand.
bool BeingEdited(const TSpreadF& W, int Col, int Row) {
    // The edit position counts only while the editor is active, so a position left over from a
    // closed editor exempts no cell.
    const Series& S = W.SeriesRecord();
    return W.StringGrid1->EditorActive() && S.EditCol == Col && S.EditRow == Row;
}

// The check marks of the active series window's menus, as a user sees them
// on opening the Type menu or the context menu.
void CheckMarks(const TSpreadF& W, std::vector<std::string>& Broken) {
    // A window without these menus is passed over and not reported.
    auto* Menus = W.findChild<TSeriesMenus*>();
    if (!Menus) return;
    const Series& S = W.SeriesRecord();
    const std::string Who = "menus of series " + Num(S.SeriesNumber) + ": ";
    // The signal is sent by hand, without showing a menu, so that whatever updates the marks on
    // opening has run before they are read. The context menu's items are read after the same
    // signal.
    emit Menus->Type1->aboutToShow();
    // Styles count from 1 and menu items from 0: for style 3 only the item at index 2 may be
    // checked, in both menus. One misplaced mark makes two items wrong, so the first mismatch is
    // enough and ends the loop.
    for (int I = 0; I < TSeriesMenus::StyleCount; ++I)
        if (Menus->TypeItems1[std::size_t(I)]->isChecked() != (S.Look.Style == I + 1) ||
            Menus->TypeItems2[std::size_t(I)]->isChecked() != (S.Look.Style == I + 1)) {
            Broken.push_back(Who + "type marks for style " + Num(S.Look.Style));
            break;
        }
    struct Mark {
        const char* Name;
        QAction* Item;
        bool Wanted;
    };
    // Each row pairs an item with the state the series asks for. Show and Hide, and Left and
    // Right, are opposites, so exactly one of each pair is wanted. Entries for both menus share a
    // name, so a message does not tell which menu was wrong.
    const Mark Marks[] = {
        {"Show", Menus->Show1, S.Look.ShowPoints},
        {"Show", Menus->Show2, S.Look.ShowPoints},
        {"Hide", Menus->Hide1, !S.Look.ShowPoints},
        {"Hide", Menus->Hide2, !S.Look.ShowPoints},
        {"Left", Menus->Left1, S.Look.LeftAxis},
        {"Left", Menus->Left2, S.Look.LeftAxis},
        {"Right", Menus->Right1, !S.Look.LeftAxis},
        {"Right", Menus->Right2, !S.Look.LeftAxis},
        {"Default", Menus->Default1, S.Look.PrintColorCode == PrintDefault},
        {"Black", Menus->Black1, S.Look.PrintColorCode == PrintBlack},
        {"Red", Menus->Red1, S.Look.PrintColorCode == PrintRed},
        {"Green", Menus->Green1, S.Look.PrintColorCode == PrintGreen},
        {"Blue", Menus->Blue1, S.Look.PrintColorCode == PrintBlue},
        {"Bands", Menus->ShowBands1, S.Look.ShowBands},
        {"Bands", Menus->ShowBands2, S.Look.ShowBands},
        {"Error Bars", Menus->ErrorBars1, S.Look.ShowErrorBars},
    };
    // Whether the entry can be chosen is a rule apart from whether it is marked: it must be
    // enabled exactly when the series has X or Y errors.
    if (Menus->ErrorBars1->isEnabled() != S.Errors().Any())
        Broken.push_back(Who + "Error Bars offered " + (S.Errors().Any() ? "not " : "") +
                         "for a series " + (S.Errors().Any() ? "with" : "without") + " errors");
    // Only the first wrong mark is reported, since its opposite is often wrong along with it.
    for (const Mark& M : Marks)
        if (M.Item->isChecked() != M.Wanted) {
            Broken.push_back(Who + M.Name + (M.Wanted ? " not marked" : " marked"));
            break;
        }
}

// Both bounds are allowed values, and each setting outside its range gets its own message.
// MaxDataIndex and BarWidth start at 1, so a zero there is a broken rule.
void CheckSettings(const TDocument& Chart, std::vector<std::string>& Broken) {
    const TGraphSettings& G = Chart.GraphSettings;
    struct Range {
        const char* Name;
        std::int32_t Value, Low, High;
    };
    const Range Ranges[] = {
        {"XMajor", G.XMajor, MajorMin, MajorMax},
        {"YMajor", G.YMajor, MajorMin, MajorMax},
        {"XMinor", G.XMinor, MinorMin, MinorMax},
        {"YMinor", G.YMinor, MinorMin, MinorMax},
        {"XTicks", G.XTicks, TicksMin, TicksMax},
        {"YLTicks", G.YLTicks, TicksMin, TicksMax},
        {"YRTicks", G.YRTicks, TicksMin, TicksMax},
        {"XDec", G.XDec, DecMin, DecMax},
        {"YLDec", G.YLDec, DecMin, DecMax},
        {"YRDec", G.YRDec, DecMin, DecMax},
        {"MaxDataIndex", Chart.MaxDataIndex, 1, MaxDataIndexLimit},
        {"BarWidth", Chart.BarWidth, 1, BarWidthLimit},
    };
    for (const Range& R : Ranges)
        if (R.Value < R.Low || R.Value > R.High)
            Broken.push_back(std::string("setting ") + R.Name + " is " + Num(R.Value));
}

// The rules within one series window. Those on captions, sizes and headers each add a message and
// go on; a bad cell ends the whole function, so the rules after it are not looked at in that call.
void CheckSeries(const TSpreadF& W, std::vector<std::string>& Broken) {
    const Series& S = W.SeriesRecord();
    const std::string Who = "series " + Num(S.SeriesNumber) + ": ";
    auto Fail = [&](const std::string& What) { Broken.push_back(Who + What); };

    // A data file names itself in the captions of all the series it gave,
    // and only in the last one's FileName.
    const std::string Caption = "Series Number: " + Num(S.SeriesNumber);
    // With a file name, the caption of series 3 must be exactly "Series Number: 3   -   " and the
    // name as CaptionFileName gives it. Without one, either the bare "Series Number: 3" or that
    // text followed by the dash and any name will do. Searching backwards from position 0 makes
    // rfind a test for how the caption begins.
    if (S.FileName != NoNameData
            ? S.Caption != Caption + "   -   " + CaptionFileName(S.FileName)
            : S.Caption != Caption && S.Caption.rfind(Caption + "   -   ", 0) != 0)
        Fail("caption '" + S.Caption + "' for file " + S.FileName);
    // The window title is the series caption converted by FromFileSystemName, so code that changes
    // one must also update the other.
    if (W.Caption() != FromFileSystemName(S.Caption))
        Fail("window caption '" + W.Caption().toStdString() + "'");
    if (S.Look.Style < StyleLine || S.Look.Style > StyleBarFit) Fail("style " + Num(S.Look.Style));
    const std::int32_t Type = S.FitObj.FitType;
    if (Type < FitNone || Type > FitNaturalLog) Fail("fit type " + Num(Type));
    // FitPresent and FitType say the same thing twice and must change together: a type without the
    // flag, or the flag with FitNone, is broken.
    if (S.FitPresent != (Type != FitNone))
        Fail("fit type " + Num(Type) + " but FitPresent " + (S.FitPresent ? "true" : "false"));
    // Each row has its point, also a row with empty cells, so that row 5 can be looked up as point
    // 4.
    if (const std::size_t Held = S.CurrentPoints().size(); int(Held) != S.MaxIndex)
        Fail("points " + Num(long(Held)));
    // Row 0 of a series holds the headers and is no row of the grid's model, so a series of 10
    // rows needs a model of 10.
    if (W.StringGrid1->CellModel().rowCount() != S.MaxIndex)
        Fail("grid rows " + Num(W.StringGrid1->CellModel().rowCount()));
    if (S.Cell(Series::ColX, 0) != Series::XHeader(S.SeriesNumber) ||
        S.Cell(Series::ColY, 0) != Series::YHeader(S.SeriesNumber))
        Fail("X or Y header changed");

    // The columns are those of the errors, the grid shows them all, and no
    // error cell holds a negative number or text no longer being typed.
    if (S.Columns() != ColumnLayout(S.Errors())) Fail("columns do not match the errors");
    // Series columns count from ColX, which is 1, while the model counts from 0. X, Y, Y Fit and
    // one error column give a ColumnCount of 5 and a model of 4 columns.
    if (W.StringGrid1->CellModel().columnCount() != S.ColumnCount() - 1)
        Fail("grid columns " + Num(W.StringGrid1->CellModel().columnCount()));
    // The columns after Y Fit are the error columns; how many there are depends on which errors
    // the series has.
    for (int Col = Series::ColYFit + 1; Col < S.ColumnCount(); ++Col) {
        if (S.Cell(Col, 0) != ColumnHeader(S.KindOfColumn(Col), S.SeriesNumber))
            Fail("header '" + S.Cell(Col, 0) + "' of column " + Num(Col));
        for (int Row = 1; Row <= S.MaxIndex; ++Row) {
            if (BeingEdited(W, Col, Row)) continue;
            Extended Error = 0;
            const bool Number = S.CellNumber(Col, Row, Error);
            // Writing the test as not (Error >= 0) also catches NaN, which Error < 0 would let
            // through. An empty cell is neither typed text nor a number, so it passes.
            if (S.DataCellKind(Col, Row) == CellKind::Typed || (Number && !(Error >= 0))) {
                Fail("error cell (" + Num(Col) + ", " + Num(Row) + ") holds '" +
                     S.DataCell(Col, Row) + "'");
                return;
            }
        }
    }

    const std::string FitHeader = S.Cell(Series::ColYFit, 0);
    const bool ShowsFit = FitHeader == Series::YFitHeader(S.SeriesNumber);
    // The error header may replace the usual one only while a fit is present; without a fit it
    // would speak of a fit that is not there.
    if (!ShowsFit && !(S.FitPresent && FitHeader == FitErrorHeader))
        Fail("Y Fit header '" + FitHeader + "'");
    // Without a fit all coefficients must be back at zero, so that none of a removed fit lingers.
    // The first one left over is reported.
    if (Type == FitNone)
        for (std::size_t I = 0; I < S.FitObj.Coef.size(); ++I)
            if (S.FitObj.Coef[I] != 0) {
                Fail("no fit but coefficient " + Num(long(I)) + " is " +
                     FormatRealField(S.FitObj.Coef[I]));
                break;
            }
    for (int Row = 1; Row <= S.MaxIndex; ++Row) {
        for (int Col : {Series::ColX, Series::ColY}) {
            const std::string& Text = S.DataCell(Col, Row);
            // X and Y may be empty, and the cell being typed in may hold any text. The Y Fit cell
            // below gets no such exemption.
            if (!Text.empty() && !IsCellNumber(Text) && !BeingEdited(W, Col, Row)) {
                Fail("cell (" + Num(Col) + ", " + Num(Row) + ") holds '" + Text + "'");
                return;
            }
        }
        const std::string& Fitted = S.DataCell(Series::ColYFit, Row);
        if (Fitted.empty()) continue;
        // A fitted value without a fit is broken even when it is a good number, so this is asked
        // before its text is looked at.
        if (!S.FitPresent) {
            Fail("no fit but Y Fit cell " + Num(Row) + " holds '" + Fitted + "'");
            return;
        }
        if (!IsNumber(Fitted)) {
            Fail("Y Fit cell " + Num(Row) + " holds '" + Fitted + "'");
            return;
        }
    }
}

} // namespace

// The windows found in the MDI area are taken as the truth, and the frame's own lists and pointers
// are held against them. Messages are gathered rather than stopping at the first, so one fault may
// show up under several rules.
std::vector<std::string> CheckInvariants(const TMDIMainF& Frame) {
    std::vector<std::string> Broken;
    const TDocument& Chart = Frame.Doc();
    const std::vector<TSeriesForm*>& List = Frame.SeriesList();

    // Writing I + 1 < size keeps an empty list from wrapping round below zero. Equal neighbours
    // count as broken too, so series numbers are also unique.
    for (std::size_t I = 0; I + 1 < List.size(); ++I)
        if (List[I]->SeriesRecord().SeriesNumber >= List[I + 1]->SeriesRecord().SeriesNumber)
            Broken.push_back("SeriesList not in ascending series numbers at " + Num(long(I)));

    std::set<const QMdiSubWindow*> SeriesWindows, TextWindows, GraphWindows;
    for (QMdiSubWindow* Window : Frame.MdiArea()->subWindowList()) {
        const auto* Child = qobject_cast<const TChildForm*>(Window);
        // A window on its way out may still be in the area after the frame has dropped it from its
        // lists, so it is not counted.
        if (!Child || Child->Destroying()) continue;
        if (qobject_cast<const TSeriesForm*>(Window)) SeriesWindows.insert(Window);
        if (qobject_cast<const TTextF*>(Window)) TextWindows.insert(Window);
        if (qobject_cast<const TGraphForm*>(Window)) GraphWindows.insert(Window);
    }
    // A set drops duplicates: a list of 3 entries with one window twice gives a set of 2, which
    // the size comparison catches and the comparison with the area alone would not.
    const std::set<const QMdiSubWindow*> Listed(List.begin(), List.end());
    if (Listed.size() != List.size()) Broken.push_back("SeriesList holds a window twice");
    if (Listed != SeriesWindows)
        Broken.push_back("SeriesList has " + Num(long(List.size())) + " windows, the area " +
                         Num(long(SeriesWindows.size())) + " series windows");

    // Rebuilds the table of used numbers from the open windows. Slot 0 is never set here, so the
    // document's slot 0 must be unused as well, and a number above MaxSeries claims no slot.
    std::array<bool, 23> InUse{};
    for (const TSeriesForm* Window : List) {
        const std::int32_t N = Window->SeriesRecord().SeriesNumber;
        if (N >= 1 && N <= MaxSeries) InUse[std::size_t(N)] = true;
        if (const auto* Spread = qobject_cast<const TSpreadF*>(Window))
            CheckSeries(*Spread, Broken);
        else
            Broken.push_back("series " + Num(N) + " is not a spreadsheet window");
    }
    // Compared both ways: a slot still taken after its series closed is as wrong as an open series
    // whose slot is free.
    for (std::size_t I = 0; I < InUse.size(); ++I)
        if (Chart.SeriesSlotUsed[I] != InUse[I])
            Broken.push_back("SeriesSlotUsed[" + Num(long(I)) + "] is " +
                             (Chart.SeriesSlotUsed[I] ? "true" : "false"));

    const TGraphForm* Graph = Frame.GraphForm();
    if (Graph && List.empty()) Broken.push_back("a graph window without any series");
    if (Graph && Graph->Caption() != FromFileSystemName(GraphCaption(Chart)))
        Broken.push_back("graph window caption '" + Graph->Caption().toStdString() + "' for " +
                         Chart.GraphFileName);
    // Only the current window's menus are looked at, as a user can open only those.
    if (const auto* Active = qobject_cast<const TSpreadF*>(Frame.MdiArea()->currentSubWindow()))
        CheckMarks(*Active, Broken);
    CheckSettings(Chart, Broken);
    if (GraphWindows.size() > 1) Broken.push_back("more than one graph window");
    // A graph window the frame names must be in the area and not closing; when it names none, the
    // area may not hold one either.
    if (Graph ? GraphWindows.count(Graph) == 0 : !GraphWindows.empty())
        Broken.push_back("the frame does not name its graph window");

    // The sets show that the same windows are meant, the sizes that none is listed twice.
    const std::vector<TTextF*>& Texts = Frame.TextList();
    if (std::set<const QMdiSubWindow*>(Texts.begin(), Texts.end()) != TextWindows ||
        Texts.size() != TextWindows.size())
        Broken.push_back("TextList does not match the text windows");
    if (Texts.size() > std::size_t(MaxTextWindows)) Broken.push_back("too many text windows");

    // The address is only looked up in the area's list, never followed, so a pointer to a closed
    // window can be tested. The cast is there because the list holds non-const pointers.
    if (const TChildForm* Last = Frame.LastActiveChild();
        Last && !Frame.MdiArea()->subWindowList().contains(const_cast<TChildForm*>(Last)))
        Broken.push_back("LastActiveChild names a closed window");

    if (QWidget* Modal = QApplication::activeModalWidget())
        Broken.push_back(std::string("a modal dialog is still open: ") +
                         Modal->metaObject()->className());
    // Goes through the windows of the whole application, not just this frame's, and so also finds
    // dialogs that are visible but not modal.
    for (QWidget* Top : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(Top) && Top->isVisible())
            Broken.push_back(std::string("a dialog is still shown: ") +
                             Top->metaObject()->className());
    if (QApplication::activePopupWidget()) Broken.push_back("a menu is still open");
    return Broken;
}

// Takes the series after the fit dialog was accepted with Chosen, which may be FitNone. The type,
// the style and the Y Fit column must then all tell of that choice.
std::vector<std::string> CheckAcceptedFit(Series& S, std::int32_t Chosen) {
    std::vector<std::string> Broken;
    const std::string Who = "accepted fit of series " + Num(S.SeriesNumber) + ": ";
    if (S.FitObj.FitType != Chosen)
        Broken.push_back(Who + "fit type " + Num(S.FitObj.FitType) + ", chosen " + Num(Chosen));
    if (StyleHasFit(S.Look.Style) != (Chosen != FitNone))
        Broken.push_back(Who + "style " + Num(S.Look.Style) + " for fit type " + Num(Chosen));
    if (S.Cell(Series::ColYFit, 0) != Series::YFitHeader(S.SeriesNumber))
        Broken.push_back(Who + "Y Fit header '" + S.Cell(Series::ColYFit, 0) + "'");
    // The refit has left the points in row order; a grid fitted in place
    // holds no working copy of them.
    const bool InDomain = S.FitObj.InDomain;
    // Point Row - 1 belongs to row Row, which holds only while points and rows are in the same
    // order.
    const std::vector<Tdata> Points = S.CurrentPoints();
    for (int Row = 1; Row <= S.MaxIndex; ++Row) {
        // A row must show a fitted value exactly when X and Y are both filled and the function is
        // finite at X. With X = 2 and an empty Y the Y Fit cell must be empty, and so it must
        // where the function gives NaN or infinity.
        const bool Complete =
            !S.DataCell(Series::ColX, Row).empty() && !S.DataCell(Series::ColY, Row).empty();
        const bool Fitted = !S.DataCell(Series::ColYFit, Row).empty();
        // With FitNone the function is not called at all, so every Y Fit cell must be empty.
        const bool Number =
            Chosen != FitNone && std::isfinite(S.FitObj.YFIT(Points[std::size_t(Row - 1)].X));
        if (Fitted != (Complete && Number)) {
            Broken.push_back(Who + "row " + Num(Row) + (Fitted ? " has" : " lacks") +
                             " a fitted value");
            break;
        }
    }
    // Calling YFIT may change InDomain, so the value from before the loop is put back and later
    // code sees the state the fit left.
    S.FitObj.InDomain = InDomain;
    return Broken;
}

// ---- Pictures -----------------------------------------------------------------

namespace {

// Each line break character and each character 26 becomes one space, so the length stays the same:
// a title broken by CR and LF comes back on one line with two spaces.
std::string OneLine(std::string Text) {
    for (char& C : Text)
        if (C == '\r' || C == '\n' || C == 26) C = ' ';
    return Text;
}

// One "Name=value" text per setting, always in the same order, because Differences pairs them by
// position. A setting not listed here is not compared after a round trip. Reals go through
// FormatRealField, so digits beyond those it writes do not count as a difference.
std::vector<std::string> SettingsPicture(const TDocument& Chart) {
    const TGraphSettings& G = Chart.GraphSettings;
    std::vector<std::string> All;
    auto Real = [&All](const char* Name, Extended V) {
        All.push_back(std::string(Name) + "=" + FormatRealField(V));
    };
    auto Int = [&All](const char* Name, long long V) {
        All.push_back(std::string(Name) + "=" + std::to_string(V));
    };
    // Titles are put on one line in both the expected and the actual picture, so
    // PictureAfterReopen need not adjust them.
    auto Text = [&All](const char* Name, const std::string& V) {
        All.push_back(std::string(Name) + "='" + OneLine(V) + "'");
    };
    Real("MaxX", G.MaxX);
    Real("MinX", G.MinX);
    Real("MaxYL", G.MaxYL);
    Real("MinYL", G.MinYL);
    Real("MaxYR", G.MaxYR);
    Real("MinYR", G.MinYR);
    Int("MultiScaleX", G.MultiScaleX);
    Int("MultiScaleYL", G.MultiScaleYL);
    Int("MultiScaleYR", G.MultiScaleYR);
    Int("LogX", G.LogX);
    Int("LogY", G.LogY);
    Int("LogFormatExp", G.LogFormatExp);
    Int("ShowEquations", G.ShowEquations);
    Int("XMajor", G.XMajor);
    Int("XMinor", G.XMinor);
    Int("YMajor", G.YMajor);
    Int("YMinor", G.YMinor);
    Int("XTicks", G.XTicks);
    Int("YLTicks", G.YLTicks);
    Int("YRTicks", G.YRTicks);
    Int("XDec", G.XDec);
    Int("YLDec", G.YLDec);
    Int("YRDec", G.YRDec);
    Text("TitTop1", G.TitTop1);
    Text("TitTop2", G.TitTop2);
    Text("TitTop3", G.TitTop3);
    Text("TitX1", G.TitX1);
    Text("TitX2", G.TitX2);
    Text("TitX3", G.TitX3);
    Text("TitYL", G.TitYL);
    Text("TitYR", G.TitYR);
    Real("ConstantK", Chart.ConstantK);
    Int("MaxDataIndex", Chart.MaxDataIndex);
    Int("BarWidth", Chart.BarWidth);
    return All;
}

// A cell's value once it went through a file: the file's fifteen digits;
// typed text that is no number (only a cell being edited has such) as the 0
// the file holds for it; a value the file reads back as empty, none.
std::optional<Extended> ThroughFile(const Series& S, int Col, int Row) {
    if (S.CellEmpty(Col, Row)) return std::nullopt;
    // Formatting and parsing again drops the digits the file does not keep: a third becomes
    // 0.333333333333333. A result at or above EmptyThreshold stands for an empty cell, hence none.
    const Extended Value = S.Content(Col, Row).Value;
    if (!CellCanHold(Value)) return std::nullopt;
    Extended Read = 0;
    if (!ParseNumber(FormatRealField(Value), Read) || Read >= EmptyThreshold) return std::nullopt;
    return Read;
}

std::string CellText(const std::optional<Extended>& Value) {
    return Value ? FormatCell(*Value) : std::string();
}

// Copies everything it needs, so the picture outlives the window it was taken from. Row 1 of the
// series is at index 0 of Cells, FileValues and ErrorCells.
SeriesPicture PictureOf(const Series& S) {
    SeriesPicture P;
    P.Number = S.SeriesNumber;
    P.MaxIndex = S.MaxIndex;
    P.Look = S.Look;
    P.Accurate = S.FitObj.Accurate;
    P.FitPresent = S.FitPresent;
    P.FitType = S.FitObj.FitType;
    for (std::size_t I = 0; I < P.Coef.size(); ++I)
        P.Coef[I] = FormatRealField(S.FitObj.Coef[I]);
    P.Cells.reserve(std::size_t(S.MaxIndex));
    P.FileValues.reserve(std::size_t(S.MaxIndex));
    for (int Row = 1; Row <= S.MaxIndex; ++Row) {
        P.Cells.push_back({S.DataCell(Series::ColX, Row), S.DataCell(Series::ColY, Row),
                           S.DataCell(Series::ColYFit, Row)});
        // Kept beside the displayed texts because a cell may show other digits than the file will
        // hold; the expected picture and the refit start from these.
        P.FileValues.push_back(
            {ThroughFile(S, Series::ColX, Row), ThroughFile(S, Series::ColY, Row)});
        std::vector<std::string> Errors;
        for (int Col = Series::ColYFit + 1; Col < S.ColumnCount(); ++Col)
            Errors.push_back(S.DataCell(Col, Row));
        P.ErrorCells.push_back(std::move(Errors));
    }
    P.Errors = S.Errors();
    P.FitHeader = S.Cell(Series::ColYFit, 0);
    return P;
}

// Reads a field back as a number. Fields that are no plain number are compared without spaces and
// case, so " nan " gives NaN; anything else unreadable gives 0.
Extended ReadReal(const std::string& Field) {
    Extended Value = 0;
    if (ParseNumber(Field, Value)) return Value;
    std::string Word;
    // toupper is undefined for negative values, which a plain char above 127 may have, hence the
    // cast.
    for (char C : Field)
        if (C != ' ') Word += char(std::toupper(static_cast<unsigned char>(C)));
    if (Word == "NAN") return std::nan("");
    if (Word == "INF") return HUGE_VALL;
    if (Word == "-INF") return -HUGE_VALL;
    return 0;
}

// A fitted series as the reader leaves it: its points, fitted again.
void Refit(SeriesPicture& P, const Series& Original) {
    // A chart of its own, with the program's settings, so that no window sees it.
    TDocument Chart;
    Chart.GraphSettings = Original.Doc().GraphSettings;
    {
        // The scratch series has a number of its own, not P's, so nothing that depends on the
        // number, such as a header, may be copied back from it.
        const SeriesHandle Made = Chart.MakeSeriesNumbered(P.MaxIndex, OverflowSeriesNumber);
        Series& Scratch = *Made;
        // The fit must start from the values the file gives, not from those on screen; a cell with
        // none stays empty.
        for (int Row = 1; Row <= P.MaxIndex; ++Row)
            for (int Col : {Series::ColX, Series::ColY})
                if (const auto& V = P.FileValues[std::size_t(Row - 1)][std::size_t(Col - 1)])
                    Scratch.SetCellValue(Col, Row, *V);
        // The errors go with their points as the fit puts them in order.
        Scratch.SetErrorShapes(P.Errors);
        // The shapes set just above give the series its error columns, so the cells can only be
        // filled now. PictureAfterReopen has already turned texts that are no valid error into
        // empty ones.
        for (int Row = 1; Row <= P.MaxIndex; ++Row)
            for (std::size_t C = 0; C < P.ErrorCells[std::size_t(Row - 1)].size(); ++C)
                if (const std::string& Text = P.ErrorCells[std::size_t(Row - 1)][C]; !Text.empty())
                    Scratch.SetCell(Series::ColYFit + 1 + int(C), Row, Text);
        // The values were put into the grid, so they are carried over to the points for the fit,
        // then written back so that the grid shows those points.
        Scratch.GridToData();
        Scratch.DataToGrid();
        Scratch.FitPresent = true;
        Scratch.FitObj.FitType = P.FitType;
        // The coefficients of the file are in place before the fit runs, as they are when a reader
        // has just loaded them.
        for (std::size_t I = 0; I < P.Coef.size(); ++I)
            Scratch.FitObj.Coef[I] = ReadReal(P.Coef[I]);
        Scratch.FitObj.FitOk = true;
        // InDomain is not part of the picture, so it comes from the original series. All these
        // fields must be set before RunFit.
        Scratch.FitObj.InDomain = Original.FitObj.InDomain;
        Scratch.FitObj.Accurate = Original.FitObj.Accurate;
        Scratch.FitObj.RunFit();
        // Cells, errors and coefficients are taken back together, because the fit may reorder the
        // rows and an error must stay with its point.
        const SeriesPicture Fitted = PictureOf(Scratch);
        P.Cells = Fitted.Cells;
        P.ErrorCells = Fitted.ErrorCells;
        P.Coef = Fitted.Coef;
    }
}

} // namespace

ProgramPicture PictureOf(const TMDIMainF& Frame) {
    ProgramPicture Picture;
    for (const TSeriesForm* Window : Frame.SeriesList())
        Picture.Series.push_back(PictureOf(Window->SeriesRecord()));
    Picture.Settings = SettingsPicture(Frame.Doc());
    return Picture;
}

ProgramPicture PictureAfterReopen(const TMDIMainF& Frame) {
    ProgramPicture Picture = PictureOf(Frame);
    for (std::size_t I = 0; I < Picture.Series.size(); ++I) {
        SeriesPicture& P = Picture.Series[I];
        P.Look.Title = OneLine(P.Look.Title);
        // An error header is not expected to survive: reopening gives the normal Y Fit header
        // whatever the column shows now.
        P.FitHeader = Series::YFitHeader(P.Number);
        const Series& S = Frame.SeriesList()[I]->SeriesRecord();
        for (std::size_t R = 0; R < P.Cells.size(); ++R) {
            P.Cells[R][0] = CellText(P.FileValues[R][0]);
            P.Cells[R][1] = CellText(P.FileValues[R][1]);
            // Fitted values are expected only from a new fit, so the column is emptied here and
            // filled again by Refit when there is one.
            P.Cells[R][2].clear();
            // Errors are kept to the last bit; text being typed as the
            // number it reads as, when that is an error.
            for (std::size_t C = 0; C < P.ErrorCells[R].size(); ++C) {
                Extended Error = 0;
                const int Col = Series::ColYFit + 1 + int(C);
                P.ErrorCells[R][C] = S.CellNumber(Col, int(R) + 1, Error) && Error >= 0
                                         ? FormatCell(Error)
                                         : std::string();
            }
        }
        // Brings each coefficient to the form it has after being read and written once more. This
        // has to happen before Refit, which reads these texts.
        for (std::string& C : P.Coef)
            C = FormatRealField(ReadReal(C));
        // Comes last because it works on the file values, errors and coefficients prepared above.
        if (P.FitPresent) Refit(P, Frame.SeriesList()[I]->SeriesRecord());
    }
    return Picture;
}

// An empty result means both pictures agree in all that is compared. Series are paired by
// position, and when the counts differ only those present in both are compared.
std::vector<std::string> Differences(const ProgramPicture& Expected, const ProgramPicture& Actual) {
    std::vector<std::string> Found;
    if (Expected.Series.size() != Actual.Series.size())
        Found.push_back(Num(long(Expected.Series.size())) + " series saved, " +
                        Num(long(Actual.Series.size())) + " opened");
    const std::size_t Both = std::min(Expected.Series.size(), Actual.Series.size());
    for (std::size_t I = 0; I < Both; ++I) {
        const SeriesPicture& E = Expected.Series[I];
        const SeriesPicture& A = Actual.Series[I];
        const std::string Who = "series " + Num(E.Number) + ": ";
        auto Compare = [&](const char* What, const std::string& Want, const std::string& Got) {
            if (Want != Got)
                Found.push_back(Who + What + " '" + Want + "' came back '" + Got + "'");
        };
        Compare("number", Num(E.Number), Num(A.Number));
        Compare("rows", Num(E.MaxIndex), Num(A.MaxIndex));
        // Remembers how many differences there were before the look is compared, so the general
        // message about the look appears only when none of the named comparisons explains it.
        const std::size_t FoundBefore = Found.size();
        Compare("title", E.Look.Title, A.Look.Title);
        Compare("style", Num(E.Look.Style), Num(A.Look.Style));
        Compare("points shown", Num(E.Look.ShowPoints), Num(A.Look.ShowPoints));
        Compare("bands shown", Num(E.Look.ShowBands), Num(A.Look.ShowBands));
        Compare("accurate solver", Num(E.Accurate), Num(A.Accurate));
        Compare("left axis", Num(E.Look.LeftAxis), Num(A.Look.LeftAxis));
        Compare("print colour", Num(E.Look.PrintColorCode), Num(A.Look.PrintColorCode));
        // A part of the look not named above still counts.
        if (E.Look != A.Look && Found.size() == FoundBefore)
            Found.push_back(Who + "look came back different");
        Compare("Y errors", Num(int(E.Errors.Y)), Num(int(A.Errors.Y)));
        Compare("X errors", Num(int(E.Errors.X)), Num(int(A.Errors.X)));
        Compare("fit present", Num(E.FitPresent), Num(A.FitPresent));
        Compare("fit type", Num(E.FitType), Num(A.FitType));
        Compare("Y Fit header", E.FitHeader, A.FitHeader);
        for (std::size_t C = 0; C < E.Coef.size(); ++C)
            Compare("coefficient", E.Coef[C], A.Coef[C]);
        // Stops at the first differing cell of a series, as a shifted row would otherwise report
        // every cell below it.
        const std::size_t Rows = std::min(E.Cells.size(), A.Cells.size());
        for (std::size_t R = 0; R < Rows; ++R)
            for (std::size_t C = 0; C < 3; ++C)
                if (E.Cells[R][C] != A.Cells[R][C]) {
                    Found.push_back(Who + "cell (" + Num(long(C + 1)) + ", " + Num(long(R + 1)) +
                                    ") '" + E.Cells[R][C] + "' came back '" + A.Cells[R][C] + "'");
                    // The break leaves only the inner loop; setting R to Rows ends the outer one
                    // too.
                    R = Rows;
                    break;
                }
        const std::size_t ErrorRows = std::min(E.ErrorCells.size(), A.ErrorCells.size());
        for (std::size_t R = 0; R < ErrorRows; ++R)
            if (E.ErrorCells[R] != A.ErrorCells[R]) {
                for (std::size_t C = 0;
                     C < std::min(E.ErrorCells[R].size(), A.ErrorCells[R].size()); ++C)
                    Compare("error", E.ErrorCells[R][C], A.ErrorCells[R][C]);
                if (E.ErrorCells[R].size() != A.ErrorCells[R].size())
                    Found.push_back(Who + "error columns came back different");
                // The rows differ, so a text or the number of columns has just added a message,
                // and the last one in the list belongs to this row.
                Found.back() += " in row " + Num(long(R + 1));
                break;
            }
    }
    for (std::size_t I = 0; I < std::min(Expected.Settings.size(), Actual.Settings.size()); ++I)
        if (Expected.Settings[I] != Actual.Settings[I])
            Found.push_back("setting " + Expected.Settings[I] + " came back " + Actual.Settings[I]);
    return Found;
}

// Compares X and Y only, and a different number of rows ends it at once, since rows could no
// longer be paired. At most one cell is reported.
std::vector<std::string> DataFileDifferences(const Series& Saved, const Series& Opened) {
    std::vector<std::string> Found;
    const std::string Who = "data file of series " + Num(Saved.SeriesNumber) + ": ";
    if (Saved.MaxIndex != Opened.MaxIndex) {
        Found.push_back(Who + Num(Saved.MaxIndex) + " rows came back as " + Num(Opened.MaxIndex));
        return Found;
    }
    for (int Row = 1; Row <= Saved.MaxIndex; ++Row)
        for (int Col : {Series::ColX, Series::ColY}) {
            // The wanted text is the value as the file keeps it, shown as a cell would show it;
            // the saved window's own text may have more digits.
            const std::string Want = CellText(ThroughFile(Saved, Col, Row));
            const std::string Got = Opened.DataCell(Col, Row);
            if (Want != Got) {
                Found.push_back(Who + "cell (" + Num(Col) + ", " + Num(Row) + ") '" + Want +
                                "' came back '" + Got + "'");
                return Found;
            }
        }
    // A data file is expected to bring no fit, and the first row is taken as the sign of one.
    if (!Opened.DataCell(Series::ColYFit, 1).empty()) Found.push_back(Who + "a Y Fit came along");
    return Found;
}

} // namespace tessel::ui::test

namespace tessel::ui::test {

// Joins the text of the graph file with every cell as shown, headers in row 0 included, so that
// undo is also held to texts the file may round or leave out.
std::string ChartPicture(const TMDIMainF& Frame) {
    std::string Text = GraphFileText(Frame.Doc());
    for (const Series* S : Frame.Doc().SeriesList())
        for (int Row = 0; Row <= S->MaxIndex; ++Row)
            for (int Col = Series::ColX; Col < S->ColumnCount(); ++Col) {
                Text += S->Cell(Col, Row);
                // The separator keeps cell borders apart: "1" and "23" would otherwise look the
                // same as "12" and "3".
                Text += '|';
            }
    return Text;
}

// Tells whether a cell is being typed in any series window of the frame.
bool AnyEditorOpen(const TMDIMainF& Frame) {
    for (TSeriesForm* Window : Frame.SeriesList())
        if (const auto* Spread = qobject_cast<const TSpreadF*>(Window))
            if (Spread->StringGrid1->EditorActive()) return true;
    return false;
}

namespace {
// Where two pictures first differ, for the report.
std::string FirstDifference(const std::string& Want, const std::string& Got) {
    // Counts the characters both texts share. When one is the start of the other, this ends at the
    // shorter one's length.
    std::size_t At = 0;
    while (At < Want.size() && At < Got.size() && Want[At] == Got[At])
        ++At;
    // Shows 80 characters beginning up to 40 before the difference: at 100 the excerpt starts at
    // 60, at 25 it starts at 0. The start never lies beyond either text, so substr cannot throw.
    const std::size_t From = At > 40 ? At - 40 : 0;
    return "at " + std::to_string(At) + ": '" + Want.substr(From, 80) + "' became '" +
           Got.substr(From, 80) + "'";
}
} // namespace

// The frame must be in the state After describes, with the last Steps undo steps leading back to
// Before. Redoing the same number brings the program back, so a run can go on from where it was.
std::vector<std::string> CheckUndoRedo(TMDIMainF& Frame, int Steps, const std::string& Before,
                                       const std::string& After) {
    std::vector<std::string> Broken;
    for (int I = 0; I < Steps; ++I)
        Frame.UndoStep();
    const std::string Undone = ChartPicture(Frame);
    if (Undone != Before)
        Broken.push_back("undoing " + std::to_string(Steps) +
                         " step(s) did not give back the chart " + FirstDifference(Before, Undone));
    // Redone even when the undo gave a wrong chart, so that both directions are reported and the
    // undo position returns to where it started.
    for (int I = 0; I < Steps; ++I)
        Frame.RedoStep();
    const std::string Redone = ChartPicture(Frame);
    if (Redone != After)
        Broken.push_back("redoing " + std::to_string(Steps) + " step(s) did not give the chart " +
                         FirstDifference(After, Redone));
    return Broken;
}

} // namespace tessel::ui::test

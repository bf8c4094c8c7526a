#pragma once

#include "extended.h"
#include "grid_rect.h"
#include "series.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

class TProgress;

// The three engines. Each reads the same codes differently: code 13 is
// S = S + K for the selection engine but X = 10^X for the X engine.
enum class MathEngine : std::uint8_t { Y, X, Selection };

// The Math menu's commands. Code is the operation code for the engines and
// for Index X (19) and Index Y (20), the entry 1..5 for the X-and-Y commands
// (Y=X+Y, Y=X-Y, Y=X*Y, Y=X/Y, Y=Y/X) and 0 for the rest.
enum class MathCommandKind : std::uint8_t {
    Selection,
    X,
    Y,
    XAndY,
    IndexX,
    IndexY,
    SortAscending,
    SortDescending,
    SwitchXY,
};

struct MathCommand {
    MathCommandKind Kind = MathCommandKind::Y;
    std::int32_t Code = 0;
    friend bool operator==(const MathCommand&, const MathCommand&) = default;
};

// One entry of the Math menu: a command, or a submenu when Submenu is not empty.
struct MathMenuItem {
    std::string_view Caption;
    MathCommand Command;
    std::span<const MathMenuItem> Submenu;
};

// The entries of the Math menu in menu order, captions exactly as shown.
std::span<const MathMenuItem> MathMenu();

// The constant dialog's operation text for a code; empty for codes without one.
std::string_view MathOpText(std::int32_t Code);

// Whether an engine needs K for this code (Y: 1..6, X: 7..12, selection: 13..18).
bool UsesConstant(MathEngine Engine, std::int32_t Code);
// Whether the constant dialog must be shown (and accepted) before the command runs.
bool AsksConstant(const MathCommand& Command);
// The command's first step, before the dialog: the document's MathOp := its
// code (it picks the computation of an engine and the operation text the
// constant dialog shows), and for Index X and Index Y its ConstantK :=
// MaxIndex, so the dialog proposes the row count.
void BeginMathCommand(Series& S, const MathCommand& Command);

// V rounded to trunc(K) decimal places; halves round up, so negative values
// lose their fraction toward zero (with K = 0: -2.5 and -2.7 give -2).
// A negative K rounds to tens, hundreds and so on. The power of ten is exact,
// so a half is always seen as a half (125 to tens gives 130).
Extended RoundToPlaces(Extended V, Extended K);

struct CellRef {
    int Col = 0, Row = 0;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

enum class MathMessageKind : std::uint8_t {
    None,
    // An error box with an OK button, after a beep (MathOutcome::Beep).
    Undefined,
    // A floating-point failure ended the command: the application's standard error box.
    FloatingPoint,
};

inline constexpr std::string_view UndefinedMathText =
    "Undefined math operation.  Some cells may be incorrect.";
inline constexpr std::string_view InvalidOperationText = "Invalid floating point operation";
inline constexpr std::string_view DivisionByZeroText = "Floating point division by zero";
inline constexpr std::string_view OverflowText = "Floating point overflow";

// What the window must do after a Math command.
struct MathOutcome {
    // Cells an engine wrote, in the order it wrote them.
    std::vector<CellRef> CellsWritten;
    // Every data cell was written again from the points (DataToGrid).
    bool GridRewritten = false;
    MathMessageKind MessageKind = MathMessageKind::None;
    std::string Message;
    bool Beep = false;
    // A fit was present and has been cleared: Y Fit column, header and Style changed.
    bool FitCleared = false;
    // RedrawGraph, if a graph window exists.
    bool Redraw = false;
};

// Runs Command on S with the constant K (the dialog's result, when AsksConstant).
// Selection and CurrentCol are the grid's selection rectangle and current column;
// only the selection engine looks at them. Progress hears of the cells or
// points done; when it asks to stop, the series is left as it was and
// TCancelled is thrown.
MathOutcome RunMathCommand(Series& S, const MathCommand& Command, Extended K,
                           const GridRect& Selection, int CurrentCol,
                           TProgress* Progress = nullptr);

// A code or entry the command does not have throws std::invalid_argument.

// The Y engine (column 2) or the X engine (column 1) for code Code. A
// floating-point failure stops it at the failing cell (MathMessageKind::FloatingPoint).
MathOutcome RunColumnEngine(Series& S, MathEngine Engine, std::int32_t Code, Extended K,
                            TProgress* Progress = nullptr);
// The selection engine (codes 13..21) on the data cells of Selection.
MathOutcome RunSelectionEngine(Series& S, std::int32_t Code, Extended K, const GridRect& Selection,
                               int CurrentCol, TProgress* Progress = nullptr);
// Y=X+Y, Y=X-Y, Y=X*Y, Y=X/Y, Y=Y/X for Entry 1..5; empty values count as 0.
// A zero divisor is passed over silently; a floating-point failure leaves the grid as it was.
// The fit is cleared and the picture redrawn.
MathOutcome RunXAndY(Series& S, std::int32_t Entry, TProgress* Progress = nullptr);
// Fills the empty X (Col 1) or Y (Col 2) cells of rows 1..trunc(K) with their row number.
MathOutcome RunIndex(Series& S, int Col, Extended K);
MathOutcome RunSortX(Series& S, SortDirection Direction);
MathOutcome RunSwitchXY(Series& S, TProgress* Progress = nullptr);

} // namespace tessel

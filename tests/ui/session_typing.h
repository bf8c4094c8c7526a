#pragma once

#include <QString>
#include <string>

namespace tessel::ui {
class TMDIMainF;
class TSpreadF;
class TTextF;
} // namespace tessel::ui

namespace tessel::ui::test {

// New Data with Rows rows, the new window active.
TSpreadF& NewTypingSeries(TMDIMainF& Frame, int Rows);
// Text typed into a cell with the keyboard and Enter, as a user types it.
void TypeCell(TSpreadF& Window, int Col, int Row, const QString& Text);
// Text typed into a text window's editor at its end.
void TypeText(TTextF& Window, const QString& Text);

// The session as a user sees it, as text: the chart's file name and titles,
// every series (number, rows, title, style, fit, file name, the X and Y of
// every row that holds any), every text window (caption, text) and every
// window's unsaved mark.
std::string SessionDump(const TMDIMainF& Frame);

} // namespace tessel::ui::test

#pragma once

#include "core/table_file.h"

#include <QString>
#include <string>

namespace tessel::ui {

class TMDIMainF;

// The decimal separator the user's locale writes (QLocale's default).
DecimalSeparator LocaleDecimalSeparator();

// The clipboard's text in UTF-8; empty when it holds no text.
std::string ClipboardText();

// A note in the frame's status bar that goes after a while.
void ShowStatusNote(TMDIMainF& Main, const QString& Text);

// Paste as Table: the clipboard's text through the Import Table dialog, then
// one new series window per chosen column, as Import Table makes them. Commas
// that group thousands in a spreadsheet's copy are taken out first, as Paste
// reads them; an empty clipboard only beeps.
void PasteTable1Click(TMDIMainF& Main);

} // namespace tessel::ui

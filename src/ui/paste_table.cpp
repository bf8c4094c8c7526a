/*
 * Turns the clipboard's text into series windows. Blank text ends the command early; otherwise the
 * commas are settled first, the Import Table dialog then takes over the text, and the dialog's own
 * source and choice go on to the import.
 */
#include "ui/paste_table.h"

#include "core/pasted_commas.h"
#include "ui/import_table_dialog.h"
#include "ui/main_window.h"
#include "ui/prompts.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QStatusBar>
#include <utility>

namespace tessel::ui {

namespace {

// Long enough to be read after the dialog or the paste.
constexpr int StatusNoteMilliseconds = 15000;

// True for an empty string too, since the search then finds nothing. A clipboard without text,
// which ClipboardText gives as an empty string, therefore stops at the same test as one holding
// only spaces and line ends.
bool HoldsOnlyBlanks(const std::string& Text) {
    return Text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

DecimalSeparator LocaleDecimalSeparator() {
    return QLocale().decimalPoint() == QStringLiteral(",") ? DecimalSeparator::Comma
                                                           : DecimalSeparator::Point;
}

std::string ClipboardText() {
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    return Data && Data->hasText() ? Data->text().toStdString() : std::string();
}

void ShowStatusNote(TMDIMainF& Main, const QString& Text) {
    Main.statusBar()->showMessage(Text, StatusNoteMilliseconds);
}

void PasteTable1Click(TMDIMainF& Main) {
    TableTextSource Source{ClipboardText(), QString(), std::nullopt};
    if (HoldsOnlyBlanks(Source.Text)) {
        CurrentPrompts().Beep();
        ShowStatusNote(Main, QStringLiteral("The clipboard holds no table."));
        return;
    }
    // The commas are read as Paste reads them, the user's locale deciding
    // what the numbers alone leave open.
    const CommaReading Commas = ReadPastedCommas(Source.Text, LocaleDecimalSeparator());
    // This must happen before the text moves into the dialog. With the commas read as thousands,
    // "1,234" goes in as 1234.
    if (Commas == CommaReading::Thousands) Source.Text = WithoutThousandsSeparators(Source.Text);
    if (Commas == CommaReading::Decimal) Source.Decimal = DecimalSeparator::Comma;
    TImportTableF Dialog(std::move(Source), &Main);
    if (Dialog.exec() != QDialog::Accepted) return;
    ImportTableWindows(Main, Dialog.Source(), Dialog.Choice());
    // Reached only after an accepted dialog, so cancelling leaves no note.
    if (Commas == CommaReading::Thousands)
        ShowStatusNote(Main, QString::fromStdString(CommaReadingMessage(Commas)));
}

} // namespace tessel::ui

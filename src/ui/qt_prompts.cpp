/*
 * Puts the program's questions to the user through modal Qt dialogs and turns Qt's answers back
 * into the program's own types. Each dialog lives on the stack of one call, takes its parent from
 * DialogParent, runs in exec() and is read before it goes, so nothing carries over from one prompt
 * to the next. Opening and saving share RunFileDialog and differ by accept mode and file mode.
 * Message boxes go through ButtonMap in both directions. A dialog given up yields nullopt or
 * false, while a message box closed without a choice still yields a button.
 */
#include "ui/qt_prompts.h"

#include "ui/export_figure_dialog.h"
#include "ui/main_window.h"
#include "ui/menu_groups.h"
#include "ui/program_state.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <utility>

namespace tessel::ui {

namespace {

// An open modal window comes first, so that a prompt raised from a dialog belongs to that dialog
// and not to the window it blocks. The main window serves when no window of the program is active.
QWidget* DialogParent() {
    if (QWidget* Modal = QApplication::activeModalWidget()) return Modal;
    if (QWidget* Active = QApplication::activeWindow()) return Active;
    return MDIMainF;
}

// The order counts: Message makes the first offered button of this table the default, so Yes/No
// starts on Yes and Ok/Cancel on Ok.
constexpr std::array<std::pair<MessageButton, QMessageBox::StandardButton>, 7> ButtonMap{{
    {MessageButton::Yes, QMessageBox::Yes},
    {MessageButton::No, QMessageBox::No},
    {MessageButton::Ok, QMessageBox::Ok},
    {MessageButton::Cancel, QMessageBox::Cancel},
    {MessageButton::Abort, QMessageBox::Abort},
    {MessageButton::Retry, QMessageBox::Retry},
    {MessageButton::Ignore, QMessageBox::Ignore},
}};

QString CaptionOf(MessageIcon Icon) {
    switch (Icon) {
    case MessageIcon::Warning:
        return QStringLiteral("Warning");
    case MessageIcon::Error:
        return QStringLiteral("Error");
    case MessageIcon::Information:
        return QStringLiteral("Information");
    case MessageIcon::Confirmation:
        return QStringLiteral("Confirm");
    }
    return {};
}

QMessageBox::Icon QtIconOf(MessageIcon Icon) {
    switch (Icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the cases above; the box then carries no icon.
    return QMessageBox::NoIcon;
}

// The button that answers when the box is closed without a choice.
MessageButton CancellingButton(MessageButtons Buttons) {
    // The first match wins, the least committing answers first: Yes/No/Cancel closes as Cancel,
    // Yes/No as No, and a lone Ok as Ok.
    for (MessageButton B : {MessageButton::Cancel, MessageButton::Abort, MessageButton::No,
                            MessageButton::Ignore, MessageButton::Ok})
        if (Buttons.Has(B)) return B;
    // A set of only Yes or Retry ends here, so a caller can get Cancel without having offered it.
    return MessageButton::Cancel;
}

// "png" for the pattern "*.png"; nothing for "*.*" or a list of patterns.
QString SingleExtensionOf(const FileFilter& Filter) {
    // The extension may hold no dot, star, semicolon or space, so "*.tar.gz" and "*.png;*.jpg" do
    // not match either. Being static, the expression is built once.
    static const QRegularExpression OneExtension(QStringLiteral("^\\*\\.([^*?.;\\s]+)$"));
    const QRegularExpressionMatch Match = OneExtension.match(Filter.Pattern);
    return Match.hasMatch() ? Match.captured(1) : QString();
}

std::optional<FileChoice> RunFileDialog(const FileDialogRequest& Request,
                                        QFileDialog::AcceptMode Mode) {
    QFileDialog Dialog(DialogParent());
    Dialog.setAcceptMode(Mode);
    if (Mode == QFileDialog::AcceptSave) {
        Dialog.setFileMode(QFileDialog::AnyFile);
        // The program asks its own overwrite question, with its own rules.
        Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        // AnyFile lets the user name a file that does not exist yet, so the caller has to cope
        // with one unless it set MustExist.
        Dialog.setFileMode(Request.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    QStringList Filters;
    for (const FileFilter& F : Request.Filters)
        Filters << QtFilterText(F);
    Dialog.setNameFilters(Filters);
    // FilterIndex counts from 1: with three filters, 3 picks Filters[2]. With 0 or 4 no filter is
    // selected here and the dialog keeps its own.
    if (Request.FilterIndex >= 1 && Request.FilterIndex <= Filters.size())
        Dialog.selectNameFilter(Filters[Request.FilterIndex - 1]);
    if (!Request.DefaultExtension.isEmpty()) {
        // A name typed without extension gets the one of the filter in force,
        // where that filter names one.
        const auto FollowFilter = [&Dialog, &Request, &Filters](const QString& Chosen) {
            const qsizetype Index = Filters.indexOf(Chosen);
            // With DefaultExtension "txt", the filter "*.csv" gives the suffix "csv", while "*.*"
            // falls back to "txt".
            const QString Extension =
                Index >= 0 ? SingleExtensionOf(Request.Filters[std::size_t(Index)]) : QString();
            Dialog.setDefaultSuffix(Extension.isEmpty() ? Request.DefaultExtension : Extension);
        };
        // The connection below hears only later changes, so the filter already in force is applied
        // by hand. The lambda holds references to locals, which outlast exec() because it runs
        // within this call.
        FollowFilter(Dialog.selectedNameFilter());
        QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog, FollowFilter);
    }
    if (!Request.FileName.isEmpty()) {
        const QFileInfo Proposed(Request.FileName);
        // A bare name leaves the dialog's folder alone; only a name with a path moves it.
        if (Request.FileName.contains(QLatin1Char('/')))
            Dialog.setDirectory(Proposed.absolutePath());
        Dialog.selectFile(Proposed.fileName());
    }
    SetHelpContext(&Dialog, Request.HelpContext);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
    FileChoice Choice;
    Choice.FileName = Dialog.selectedFiles().constFirst();
    const qsizetype Index = Filters.indexOf(Dialog.selectedNameFilter());
    // Back to counting from 1. A filter text that is not in the list leaves the index asked for,
    // and of two identical entries the first is reported.
    Choice.FilterIndex = Index >= 0 ? int(Index) + 1 : Request.FilterIndex;
    return Choice;
}

} // namespace

// Qt reads the pattern from the parentheses. RunFileDialog also finds the chosen filter by
// comparing this exact text, so its list must be built from the same function.
QString QtFilterText(const FileFilter& Filter) {
    return Filter.Name + QStringLiteral(" (") + Filter.Pattern + QLatin1Char(')');
}

MessageButton QtPrompts::Message(const QString& Text, MessageIcon Icon, MessageButtons Buttons) {
    QMessageBox Box(QtIconOf(Icon), CaptionOf(Icon), Text, QMessageBox::NoButton, DialogParent());
    // Texts name files, and a file name is no markup: "<img src=...>" in one
    // would load a picture from disk.
    Box.setTextFormat(Qt::PlainText);
    QMessageBox::StandardButton First = QMessageBox::NoButton;
    for (const auto& [Ours, Qts] : ButtonMap) {
        if (!Buttons.Has(Ours)) continue;
        Box.addButton(Qts);
        if (First == QMessageBox::NoButton) First = Qts;
    }
    if (First != QMessageBox::NoButton) Box.setDefaultButton(First);
    const auto Pressed = QMessageBox::StandardButton(Box.exec());
    // Has rejects an answer that was not offered. With an empty set Qt adds an OK of its own;
    // pressing it matches no offered button, and CancellingButton answers Cancel.
    for (const auto& [Ours, Qts] : ButtonMap)
        if (Qts == Pressed && Buttons.Has(Ours)) return Ours;
    return CancellingButton(Buttons);
}

void QtPrompts::Beep() {
    QApplication::beep();
}

std::optional<FileChoice> QtPrompts::OpenFile(const FileDialogRequest& Request) {
    return RunFileDialog(Request, QFileDialog::AcceptOpen);
}

std::optional<FileChoice> QtPrompts::SaveFile(const FileDialogRequest& Request) {
    return RunFileDialog(Request, QFileDialog::AcceptSave);
}

std::optional<FigureChoice> QtPrompts::ExportFigure(const FigureChoice& Proposed) {
    TExportFigureF Dialog(Proposed, DialogParent());
    if (Dialog.exec() != QDialog::Accepted) return std::nullopt;
    return Dialog.Choice();
}

// The dialog works on the caller's Printer, so the user's choices are found there afterwards; the
// result only tells whether to go on.
bool QtPrompts::Print(QPrinter& Printer, const PrintDialogRequest& Request) {
    QPrintDialog Dialog(&Printer, DialogParent());
    Dialog.setOption(QAbstractPrintDialog::PrintPageRange, Request.PageNumbers);
    SetHelpContext(&Dialog, Request.HelpContext);
    return Dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::PrinterSetup(QPrinter& Printer, int HelpContext) {
    QPageSetupDialog Dialog(&Printer, DialogParent());
    SetHelpContext(&Dialog, HelpContext);
    return Dialog.exec() == QDialog::Accepted;
}

// Plain text for the same reason as in Message. With Ok as the only button there is no answer to
// report.
void QtPrompts::StandardError(const QString& Text) {
    QMessageBox Box(QMessageBox::Critical, QStringLiteral("Tessel Graphics"), Text, QMessageBox::Ok,
                    DialogParent());
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

} // namespace tessel::ui

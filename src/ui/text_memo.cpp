#include "ui/text_memo.h"

#include "ui/main_window.h"
#include "ui/text_codec.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

namespace tessel::ui {

TMemo::TMemo(QWidget* Parent) : QPlainTextEdit(Parent) {}

QStringList TMemo::Lines() const {
    QStringList Blocks;
    for (QTextBlock B = document()->begin(); B.isValid(); B = B.next())
        Blocks << B.text();
    return LinesOfEditorBlocks(Blocks);
}

void TMemo::SetLines(const QStringList& Lines) {
    setPlainText(EditorTextOfLines(Lines));
}

QString TMemo::SelectedText() const {
    QString Text = textCursor().selectedText();
    Text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    Text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return Text;
}

bool TMemo::event(QEvent* Event) {
    if (Event->type() == QEvent::ShortcutOverride) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        const QKeySequence Pressed(Key->keyCombination());
        if (MenuKeys_.contains(Pressed)) {
            // Not accepting the override lets the shortcut reach the menu.
            Event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(Event);
}

void TMemo::insertFromMimeData(const QMimeData* Source) {
    if (!Source || !Source->hasText()) return;
    insertPlainText(LeadingCharacters(Source->text(), MaxPasteCharacters));
}

// An ignored drag goes on to the widgets around the editor, up to the frame.
void TMemo::dragEnterEvent(QDragEnterEvent* Event) {
    if (!DroppedFiles(Event->mimeData()).isEmpty()) {
        Event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(Event);
}

void TMemo::dragMoveEvent(QDragMoveEvent* Event) {
    if (!DroppedFiles(Event->mimeData()).isEmpty()) {
        Event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(Event);
}

void TMemo::dropEvent(QDropEvent* Event) {
    if (!DroppedFiles(Event->mimeData()).isEmpty()) {
        Event->ignore();
        return;
    }
    QPlainTextEdit::dropEvent(Event);
}

} // namespace tessel::ui

/*
 * Adapts Qt's plain text editor to a text window. Lines go in and out through the text_codec
 * functions, which add and drop the empty last block. Large texts can be laid out in pieces under
 * a progress object that may stop them. Menu shortcuts and drags of files are refused here so that
 * the widgets around the editor get them, and inserted text is cut to the paste limit.
 */
#include "ui/text_memo.h"

#include "core/progress.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace tessel::ui {

TMemo::TMemo(QWidget* Parent) : QPlainTextEdit(Parent) {}

QStringList TMemo::Lines() const {
    QStringList Blocks;
    for (QTextBlock B = document()->begin(); B.isValid(); B = B.next())
        Blocks << B.text();
    return LinesOfEditorBlocks(Blocks);
}

void TMemo::SetLines(const QStringList& Lines, TProgress* Progress) {
    const QString Text = EditorTextOfLines(Lines);
    if (Progress == nullptr) {
        setPlainText(Text);
        return;
    }
    // Laid out piece by piece, each ending before a line end, so that the
    // bar moves and the windows answer; as fast as the whole text at once.
    constexpr qsizetype PieceLength = 65536;
    // Kept for the catch below, since clear() runs before the first chance to stop.
    const QString Before = toPlainText();
    QTextDocument* Doc = document();
    // Switching undo off drops the steps recorded so far and keeps the pieces from being recorded
    // as new ones.
    Doc->setUndoRedoEnabled(false);
    clear();
    QTextCursor Cursor(Doc);
    try {
        for (qsizetype Pos = 0; Pos < Text.size();) {
            if (!Progress->Advance(std::uint64_t(Pos), std::uint64_t(Text.size())))
                throw TCancelled{};
            // A piece stops before the first line feed at or after 65536 characters, and the next
            // begins with that line feed. If it stands at 65540, the pieces start at 0 and 65540.
            // End is beyond Pos each time, so the loop moves on.
            qsizetype End = std::min(Text.size(), Pos + PieceLength);
            if (End < Text.size()) {
                const qsizetype Break = Text.indexOf(QLatin1Char('\n'), End);
                End = Break < 0 ? Text.size() : Break;
            }
            Cursor.insertText(Text.sliced(Pos, End - Pos));
            Pos = End;
        }
    } catch (const TCancelled&) {
        setPlainText(Before);
        Doc->setUndoRedoEnabled(true);
        // Thrown on so that the caller can tell a stopped layout from a finished one.
        throw;
    }
    Doc->setUndoRedoEnabled(true);
    Doc->setModified(false);
}

QString TMemo::SelectedText() const {
    QString Text = textCursor().selectedText();
    // Qt separates the blocks of a selection with U+2029 rather than a line feed, which other
    // programs would not take as a line end.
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
            // Returning here also keeps the base class from seeing the event; it would accept its
            // own editing keys and the menu would miss them.
            return true;
        }
    }
    return QPlainTextEdit::event(Event);
}

// The base editor brings both pasted and dropped text through here, so one limit covers the two.
void TMemo::insertFromMimeData(const QMimeData* Source) {
    if (!Source || !Source->hasText()) return;
    insertPlainText(LeadingCharacters(Source->text(), MaxPasteCharacters));
}

// An ignored drag goes on to the widgets around the editor, up to the frame.
void TMemo::dragEnterEvent(QDragEnterEvent* Event) {
    // The enter, move and drop handlers use the same test, so a drag refused on entry is not
    // accepted further on.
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

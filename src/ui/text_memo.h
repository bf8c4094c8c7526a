#pragma once

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>

namespace tessel {
class TProgress;
}

namespace tessel::ui {

// The most characters one paste inserts.
inline constexpr qsizetype MaxPasteCharacters = 99998;

// The editor of a text window. Its Cut, Copy and Paste keys are left to the
// window's Edit menu, and every way of inserting clipboard or dropped text
// keeps to the paste limit. Files the frame opens, dragged here, are left
// to the frame: they open as when dropped on it, rather than being typed in
// as their names.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* Parent = nullptr);

    // Keys the editor does not handle itself, so that the menu items with
    // these shortcuts receive them.
    void LeaveShortcutsToMenu(QList<QKeySequence> Keys) { MenuKeys_ = std::move(Keys); }

    // The editor's lines as a file holds them.
    QStringList Lines() const;
    // Progress hears of the characters laid out; when it asks to stop, the
    // editor gets its old text back and TCancelled is thrown.
    void SetLines(const QStringList& Lines, TProgress* Progress = nullptr);

    // The selection with plain line feeds between its lines.
    QString SelectedText() const;

protected:
    bool event(QEvent* Event) override;
    void insertFromMimeData(const QMimeData* Source) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    QList<QKeySequence> MenuKeys_;
};

} // namespace tessel::ui

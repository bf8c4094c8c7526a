#pragma once

#include "ui/child_form.h"
#include "ui/text_codec.h"

#include <QString>

class QAction;
class QMenu;
class QPainter;
class QPrinter;

namespace tessel::ui {

class TMemo;

// A plain-text child window: notes, or any file opened as text. Its caption
// is its file name ("NoName.txt" until it has one).
class TTextF final : public TChildForm {
    Q_OBJECT

public:
    explicit TTextF(TMDIMainF& Main);
    ~TTextF() override;

    // Loads FileName into the editor, replacing its text. A file that cannot
    // be read is reported and leaves the window as it was, and so does an
    // open the user stopped (OpenStopped).
    bool Open(const QString& FileName);
    bool OpenStopped() const { return OpenStopped_; }
    // Text typed since the window was made, opened or saved: what closing
    // it would lose.
    bool HoldsUnsavedText() const;

    void SaveText1Click();
    void Print1Click();
    void PrintSetup1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();

    TMemo* TextMemo = nullptr;
    QMenu* File1 = nullptr;
    QAction* SaveText1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* PrintSetup1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;

    // How the text will be written: as it was read, or UTF-8.
    TextEncoding Encoding() const { return Encoding_; }
    void SetEncoding(TextEncoding Encoding) { Encoding_ = Encoding; }

protected:
    bool FormCloseQuery() override;

private:
    void BuildMenus();
    bool SaveTo(const QString& FileName);
    // The memo's lines on Printer's pages; what went wrong, empty for nothing.
    QString PrintLines(QPrinter& Printer, QPainter& Painter) const;

    TextEncoding Encoding_ = TextEncoding::Utf8;
    int SaveFilterIndex_ = 1;
    bool OpenStopped_ = false;
};

} // namespace tessel::ui

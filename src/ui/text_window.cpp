/*
 * A child window that loads a text file into an editor, saves and prints it and serves the
 * clipboard commands. Open takes the file's bytes through decoding and line splitting into the
 * memo and keeps the encoding found; SaveTo goes the opposite way with that encoding. The
 * document's modified flag is the one record of unsaved text: the caption's mark follows it and
 * the close question depends on it. The caption doubles as the file name, so Open and SaveTo
 * change it only once they have succeeded.
 */
#include "ui/text_window.h"

#include "core/file_checks.h"
#include "core/safe_file.h"
#include "ui/file_names.h"
#include "ui/fonts.h"
#include "ui/help_topics.h"
#include "ui/main_window.h"
#include "ui/print_job.h"
#include "ui/program_state.h"
#include "ui/progress_dialog.h"
#include "ui/prompts.h"
#include "ui/save_prompt.h"
#include "ui/text_memo.h"
#include "ui/window_keys.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>
#include <string>

namespace tessel::ui {

namespace {
// Also the name the first save proposes, as the save dialog starts from the caption.
const QString NoNameText = QStringLiteral("NoName.txt");
} // namespace

// The memo comes first, then the menus, then the keys: the key calls and LeaveShortcutsToMenu use
// actions that exist only after BuildMenus.
TTextF::TTextF(TMDIMainF& Main) : TChildForm(Main, TopicFiles) {
    setObjectName(QStringLiteral("TextF"));
    TextMemo = new TMemo(this);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setFrameShape(QFrame::NoFrame);
    TextMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The Tab key types a tab character instead of moving the focus.
    TextMemo->setTabChangesFocus(false);
    TextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextMemo->setFont(FontByName(QString::fromLatin1(MemoFontName), 17, FontWeight::Bold));
    // Black on white is set outright, so the text does not follow the colours of the desktop's
    // theme.
    QPalette Colours = TextMemo->palette();
    Colours.setColor(QPalette::Text, Qt::black);
    Colours.setColor(QPalette::Base, Qt::white);
    TextMemo->setPalette(Colours);
    setWidget(TextMemo);
    BuildMenus();
    AddSaveKey(SaveText1);
    AddPrintKey(Print1);
    AddCloseKeys(Close1, *this);
    TextMemo->LeaveShortcutsToMenu({Cut1->shortcut(), Copy1->shortcut(), Paste1->shortcut()});
    resize(435, 300);
    SetCaption(NoNameText);
    // The "*" of unsaved text: typed since the file was opened or saved.
    // A new text given to the editor may leave its modified flag changed
    // without a signal, so every change of the text looks again.
    const auto FollowMark = [this] { SetUnsavedMark(TextMemo->document()->isModified()); };
    connect(TextMemo->document(), &QTextDocument::modificationChanged, this, FollowMark);
    connect(TextMemo->document(), &QTextDocument::contentsChanged, this, FollowMark);
    Main.AddToTextList(this);
}

// Undoes the constructor's AddToTextList, so that the frame's list does not keep a window that is
// gone.
TTextF::~TTextF() {
    MainF().RemoveFromTextList(this);
}

// Save Text and Print Text get no shortcut here; the constructor adds their keys afterwards. The
// Edit items do carry theirs, and the constructor reads them back from the actions for the memo to
// leave alone.
void TTextF::BuildMenus() {
    TMDIMainF& Main = MainF();
    File1 = AddMenu(FileMenuGroup, QStringLiteral("&File"), TopicFiles);
    Main.AddNewAndOpenItems(File1);
    SaveText1 = AddMenuItem(File1, QStringLiteral("&Save Text"), {}, TopicFiles,
                            [this] { SaveText1Click(); });
    Close1 = AddMenuItem(File1, QStringLiteral("&Close Text"), QKeySequence(Qt::ALT | Qt::Key_F3),
                         TopicFiles, [this] { close(); });
    File1->addSeparator();
    Print1 = AddMenuItem(File1, QStringLiteral("&Print Text"), {}, TopicFiles,
                         [this] { Print1Click(); });
    PrintSetup1 = AddMenuItem(File1, QStringLiteral("P&rint Setup..."), {}, TopicFiles,
                              [this] { PrintSetup1Click(); });
    File1->addSeparator();
    Main.AddExitItem(File1);

    Edit1 = AddMenu(EditMenuGroup, QStringLiteral("&Edit"), TopicFiles);
    Cut1 = AddMenuItem(Edit1, QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X),
                       TopicFiles, [this] { Cut1Click(); });
    Copy1 = AddMenuItem(Edit1, QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
                        TopicFiles, [this] { Copy1Click(); });
    Paste1 = AddMenuItem(Edit1, QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
                         TopicFiles, [this] { Paste1Click(); });
}

// Every check that can refuse the file comes before the editor is touched, and the encoding and
// caption are set last, so a failed or stopped open leaves the old text with its own name and
// encoding.
bool TTextF::Open(const QString& FileName) {
    OpenStopped_ = false;
    const std::string Path = ToFileSystemName(FileName);
    std::string Read, Error;
    // Two limits share one message: too many bytes, reported as TooLong, and too many lines,
    // counted in the loaded text before the editor gets it.
    const LoadOutcome Loaded =
        LoadInputText(Path, InputKinds::RegularOnly, MaxTextWindowBytes, Read, Error);
    // An editor of more lines than that takes minutes to lay them out.
    if (Loaded == LoadOutcome::TooLong ||
        (Loaded == LoadOutcome::Loaded && CountTextLines(Read) > MaxTextWindowLines)) {
        CurrentPrompts().StandardError(FromFileSystemName(TextTooLargeMessage(Path)));
        return false;
    }
    if (Loaded != LoadOutcome::Loaded) {
        CurrentPrompts().StandardError(FromFileSystemName(Error));
        return false;
    }
    const QByteArray Bytes(Read.data(), qsizetype(Read.size()));
    // Bytes has its own copy by now, so the first one can be dropped before decoding makes
    // another.
    Read = std::string();
    DecodedText Decoded = DecodeTextBytes(Bytes);
    try {
        TProgressDialog Progress(&MainF(), FileProgressLabel(QStringLiteral("Opening"), FileName));
        TextMemo->SetLines(SplitTextLines(Decoded.Text), &Progress);
    } catch (const TCancelled&) {
        // The memo has put its old text back by the time this is caught. The flag tells the caller
        // that the user stopped the open, as no error message was shown.
        OpenStopped_ = true;
        return false;
    }
    TextMemo->moveCursor(QTextCursor::Start);
    TextMemo->document()->setModified(false);
    // Cleared directly as well, because setModified sends no signal when the flag was already
    // false.
    SetUnsavedMark(false);
    Encoding_ = Decoded.Encoding;
    SetCaption(FileName);
    return true;
}

// EncodeText may change Encoding_: once a Greek letter is typed into a Windows-1252 text, this
// save and later ones write UTF-8. Lines are written with carriage return and line feed, whatever
// ended them in the file read. If writing fails, the caption and the modified flag stay, so
// closing still asks.
bool TTextF::SaveTo(const QString& FileName) {
    const QByteArray Bytes = EncodeText(TextFileOfLines(TextMemo->Lines()), Encoding_);
    std::string Error;
    if (SaveFileAtomically(ToFileSystemName(FileName), std::string_view(Bytes.data(), Bytes.size()),
                           Error)) {
        // The window takes the name only once the file holds its text.
        SetCaption(FileName);
        TextMemo->document()->setModified(false);
        SetUnsavedMark(false);
        return true;
    }
    CurrentPrompts().StandardError(FromFileSystemName(Error));
    return false;
}

void TTextF::SaveText1Click() {
    FileDialogRequest Request;
    Request.Filters = {{QStringLiteral("Text File"), QStringLiteral("*.txt")},
                       {QStringLiteral("Any File"), QStringLiteral("*")}};
    Request.FilterIndex = SaveFilterIndex_;
    Request.FileName = Caption();
    Request.HideReadOnly = true;
    Request.HelpContext = TopicFiles;
    OverwriteRules Rules;
    // The window's own file is known by an exact match with the caption, which holds the name
    // given to the last successful Open or SaveTo.
    Rules.OwnFile = [this](const QString& Name) { return Name == Caption(); };
    Rules.Question = OverwriteQuestion;
    Rules.Filter = ReshownFilter::LastChosen;
    const std::optional<FileChoice> Chosen = AskSaveFileName(Request, Rules);
    // The filter chosen last is offered next time, even when the user then
    // cancelled.
    SaveFilterIndex_ = Request.FilterIndex;
    // The result can be ignored, as SaveTo reports its own failure.
    if (Chosen) SaveTo(Chosen->FileName);
}

// The dialog works on the program's one printer object, and PrintLines reads the page size from
// that same object, so the settings chosen here decide where pages break.
void TTextF::Print1Click() {
    QPrinter& Printer = ProgramPrinter();
    PrintDialogRequest Request;
    Request.PageNumbers = true;
    Request.HelpContext = TopicFiles;
    if (!CurrentPrompts().Print(Printer, Request)) return;
    RunPrintJob(Printer, Caption(), UnfinishedJob::Unreported,
                [this, &Printer](QPainter& Painter) { return PrintLines(Printer, Painter); });
}

QString TTextF::PrintLines(QPrinter& Printer, QPainter& Painter) const {
    Painter.setFont(PrinterFontFor(TextMemo->font()));
    Painter.setPen(Qt::black);
    // At least 1, so that Y moves on with each line.
    const int LineHeight = std::max(1, Painter.fontMetrics().lineSpacing());
    const int PageHeight = Printer.height();
    const int PageWidth = Printer.width();
    int Y = 0;
    for (const QString& Line : TextMemo->Lines()) {
        // With a page of 100 and lines of 30, lines go to 0, 30 and 60; the next would end at 120
        // and starts a new page. Testing Y first keeps a line taller than the page from leaving a
        // blank page before it. Breaking only when another line follows leaves no empty page at
        // the end.
        if (Y > 0 && Y + LineHeight > PageHeight) {
            if (!Printer.newPage())
                return QStringLiteral("The printer could not start a new page.");
            Y = 0;
        }
        // One printed line per text line: long lines run off the page
        // rather than wrap.
        Painter.drawText(QRect(0, Y, std::max(PageWidth, 1) * 64, LineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs,
                         Line);
        Y += LineHeight;
    }
    return QString();
}

void TTextF::PrintSetup1Click() {
    CurrentPrompts().PrinterSetup(ProgramPrinter(), 0);
}

// The copy must come first, since nothing is left to read after the removal. textCursor returns a
// copy of the cursor, but removing through it edits the document itself.
void TTextF::Cut1Click() {
    QGuiApplication::clipboard()->setText(TextMemo->SelectedText());
    TextMemo->textCursor().removeSelectedText();
}

// The memo's SelectedText is used because Qt's cursor separates lines with a paragraph separator
// character, which other programs may not take for a line end.
void TTextF::Copy1Click() {
    QGuiApplication::clipboard()->setText(TextMemo->SelectedText());
}

// insertPlainText does not pass through the memo's insertFromMimeData, so the paste limit is
// applied here: of 100000 plain characters the last two are dropped. The text inserted replaces
// the selection.
void TTextF::Paste1Click() {
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    if (!Data || !Data->hasText()) return;
    TextMemo->insertPlainText(LeadingCharacters(Data->text(), MaxPasteCharacters));
}

// Undoing back to the text last opened or saved clears this flag too, so such a window counts as
// unchanged.
bool TTextF::HoldsUnsavedText() const {
    return TextMemo->document()->isModified();
}

// True lets the window close. The question is asked only when there is unsaved text.
bool TTextF::FormCloseQuery() {
    return !HoldsUnsavedText() || ConfirmDataLoss();
}

} // namespace tessel::ui

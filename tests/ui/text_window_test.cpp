/*
 * Drives the program's text windows through typing, menu entries, shortcuts and direct calls, and
 * checks what reaches the screen, the clipboard, the printer and the disk. Answers for the file
 * dialogs and questions are queued in Prompts_ before the action that needs them, and the requests
 * recorded there are checked afterwards. The tests compare files byte for byte, as line ends and
 * encodings are part of what saving must get right. The clipboard, the printer and the simulated
 * save fault are shared by the whole process, so a test sets up the state it relies on.
 */
#include "core/safe_file.h"
#include "save_fault.h"
#include "ui/program_state.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QPrinter>
#include <QTest>

namespace tessel::ui::test {
namespace {

class TextWindowTest : public UiTest {
protected:
    // Uses the frame a test has already made, so one that wants the fake frame calls MakeFakeFrame
    // first; otherwise an ordinary frame is made here.
    TTextF& NewText() {
        if (!Frame_) MakeFrame();
        TTextF* Text = Frame_->NewTextWindow();
        // ASSERT cannot be used here because the function returns a value, so a missing window is
        // recorded and the code goes on.
        EXPECT_NE(Text, nullptr);
        ProcessEvents();
        return *Text;
    }

    TTextF& OpenText(const QString& Name) {
        TTextF& Text = NewText();
        EXPECT_TRUE(Text.Open(PathOf(Name)));
        return Text;
    }

    static void Type(TTextF& Text, const QString& Keys) { QTest::keyClicks(Text.TextMemo, Keys); }

    void TearDown() override {
        // The fault setting outlives the test that made it. It is switched off here as well, so a
        // test that stops at a failed ASSERT does not spoil the saves of the next one.
        SetSaveFaultAfterBytesForTesting(-1);
        UiTest::TearDown();
    }
};

TEST_F(TextWindowTest, NewWindowIsAnEmptyNoNameWithItsMenus) {
    MakeFakeFrame();
    TTextF& Text = NewText();
    EXPECT_EQ(Text.windowTitle(), "NoName.txt");
    EXPECT_EQ(Text.size(), QSize(435, 300));
    EXPECT_EQ(Text.TextMemo->toPlainText(), "");
    EXPECT_EQ(Text.TextMemo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_FALSE(Text.TextMemo->tabChangesFocus());
    EXPECT_EQ(Text.TextMemo->font().pixelSize(), 17);
    EXPECT_TRUE(Text.TextMemo->font().bold());
    EXPECT_EQ(Text.TextMemo->font().family(), "Arial");
    EXPECT_EQ(Text.HelpContext(), 500);
    EXPECT_EQ(Captions(Text.File1->actions()),
              QStringList({"&New  Data", "New  &Text", "&Open", "Recent &Files", "&Save Text",
                           "&Close Text", "-", "&Print Text", "P&rint Setup...", "-", "E&xit"}));
    EXPECT_EQ(Captions(Text.Edit1->actions()), QStringList({"Cu&t", "&Copy", "&Paste"}));
    EXPECT_EQ(ActionNamed(Text.File1, "&Open")->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(Text.Close1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F3));
    // Only the key users expect from other programs.
    EXPECT_EQ(ActionNamed(Text.File1, "E&xit")->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Q)}));
    EXPECT_EQ(Text.Cut1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(Text.Copy1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(Text.Paste1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
}

TEST_F(TextWindowTest, FileMenuEntriesCallTheFramesCommands) {
    MakeFakeFrame();
    TTextF& Text = NewText();
    ActionNamed(Text.File1, "New  &Text")->trigger();
    ProcessEvents();
    // The list holds the window the menu belongs to and the new one.
    EXPECT_EQ(Frame_->TextList().size(), 2u);
    Text.activateWindow();
    // The new window came up in front, so the first one is made active again before its menu is
    // used.
    Frame_->MdiArea()->setActiveSubWindow(&Text);
    ActionNamed(Text.File1, "&New  Data")->trigger();
    ProcessEvents();
    EXPECT_EQ(Frame_->SeriesList().size(), 1u);
    // An empty answer stands for a cancelled dialog; the request is still recorded, which is all
    // this check needs.
    Prompts_->OpenAnswers.push_back(std::nullopt);
    ActionNamed(Text.File1, "&Open")->trigger();
    ProcessEvents();
    EXPECT_EQ(Prompts_->OpenRequests.size(), 1u);
}

TEST_F(TextWindowTest, SavingANewWindowProposesNoNameAndWritesCrLfLines) {
    TTextF& Text = NewText();
    Type(Text, "first");
    QTest::keyClick(Text.TextMemo, Qt::Key_Return);
    Type(Text, "second");
    Prompts_->ChooseSave(PathOf("notes.txt"));
    ActionNamed(Text.File1, "&Save Text")->trigger();
    ASSERT_EQ(Prompts_->SaveRequests.size(), 1u);
    const FileDialogRequest& Request = Prompts_->SaveRequests[0];
    EXPECT_EQ(Request.FileName, "NoName.txt");
    EXPECT_EQ(Request.Filters,
              (std::vector<FileFilter>{{"Text File", "*.txt"}, {"Any File", "*"}}));
    EXPECT_TRUE(Request.DefaultExtension.isEmpty());
    EXPECT_TRUE(Request.HideReadOnly);
    // The last line gets a CR LF too, although no Return was typed after "second".
    EXPECT_EQ(ReadBytes("notes.txt"), "first\r\nsecond\r\n");
    EXPECT_EQ(Text.windowTitle(), PathOf("notes.txt"));
    EXPECT_TRUE(Prompts_->Messages.empty());
}

TEST_F(TextWindowTest, SavingAgainUnderItsOwnNameAsksNothing) {
    WriteBytes("own.txt", "old\r\n");
    TTextF& Text = OpenText("own.txt");
    // The file ends with a line end, so the end of the text is an empty second line and "added"
    // becomes a line of its own.
    Text.TextMemo->moveCursor(QTextCursor::End);
    Type(Text, "added");
    Prompts_->ChooseSave(PathOf("own.txt"));
    Text.SaveText1Click();
    EXPECT_EQ(Prompts_->SaveRequests[0].FileName, PathOf("own.txt"));
    EXPECT_EQ(ReadBytes("own.txt"), "old\r\nadded\r\n");
    EXPECT_TRUE(Prompts_->Messages.empty());
    EXPECT_EQ(Prompts_->Beeps, 0);
}

TEST_F(TextWindowTest, OverwritingAnotherFileAsksAndNoShowsTheDialogAgain) {
    WriteBytes("other.txt", "keep me\r\n");
    TTextF& Text = NewText();
    Type(Text, "new text");
    const QString Question = "The File  " + PathOf("other.txt") + "  already exists overwrite it?";

    // The prompts are used up in order: the first save picks other.txt, No refuses to overwrite
    // it, and the empty answer cancels the dialog that comes back.
    Prompts_->ChooseSave(PathOf("other.txt"));
    Prompts_->Answers.push_back(MessageButton::No);
    Prompts_->SaveAnswers.push_back(std::nullopt);
    Text.SaveText1Click();
    EXPECT_EQ(Prompts_->Events, (std::vector<std::string>{"save", "beep", "message", "save"}));
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, Question);
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, YesNoButtons);
    // The dialog that returns proposes the name just refused, not NoName.txt, so the user can
    // change it a little and go on.
    EXPECT_EQ(Prompts_->SaveRequests[1].FileName, PathOf("other.txt"));
    EXPECT_EQ(ReadBytes("other.txt"), "keep me\r\n");
    // The star marks unsaved text. The refused save must clear neither the mark nor the old name.
    EXPECT_EQ(Text.windowTitle(), "NoName.txt*");

    Prompts_->ChooseSave(PathOf("other.txt"));
    Prompts_->Answers.push_back(MessageButton::Yes);
    Text.SaveText1Click();
    EXPECT_EQ(ReadBytes("other.txt"), "new text\r\n");
    EXPECT_EQ(Text.windowTitle(), PathOf("other.txt"));
}

TEST_F(TextWindowTest, SaveDialogKeepsTheFilterChosenLast) {
    TTextF& Text = NewText();
    // The first save picks the second filter; the next dialog is cancelled, since its request
    // alone shows whether the choice was remembered.
    Prompts_->ChooseSave(PathOf("a.log"), 2);
    Text.SaveText1Click();
    Prompts_->SaveAnswers.push_back(std::nullopt);
    Text.SaveText1Click();
    EXPECT_EQ(Prompts_->SaveRequests[1].FilterIndex, 2);
    EXPECT_EQ(Prompts_->SaveRequests[1].FileName, PathOf("a.log"));
}

// What describes the case in a failure message and may be any text; Name becomes part of the
// test's name and so may hold only letters, digits and underscores.
struct RoundTripCase {
    const char* What;
    QByteArray Bytes;
    const char* Name;
};

class TextRoundTripTest : public TextWindowTest,
                          public ::testing::WithParamInterface<RoundTripCase> {};

// The window is opened through the frame and saved without an edit, so a difference in the bytes
// comes from reading or writing alone.
TEST_P(TextRoundTripTest, AFileSavedUnchangedComesBackByteForByte) {
    WriteBytes("file.dat", GetParam().Bytes);
    Prompts_->ChooseOpen(PathOf("file.dat"), 4);
    MakeFrame().Open1Click();
    ASSERT_EQ(Frame_->TextList().size(), 1u);
    TTextF& Text = *Frame_->TextList()[0];
    EXPECT_EQ(Text.windowTitle(), PathOf("file.dat"));
    Prompts_->ChooseSave(PathOf("file.dat"));
    Text.SaveText1Click();
    EXPECT_EQ(ReadBytes("file.dat"), GetParam().Bytes) << GetParam().What;
    EXPECT_TRUE(Prompts_->Messages.empty());
}

// The cases cover bytes that are not valid UTF-8, a byte order mark, and texts with no or only
// empty lines. The control characters are given with their length, 9, because the text holds a
// zero byte at which a plain C string would end.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TextRoundTripTest,
    ::testing::Values(
        RoundTripCase{"Latin-1", QByteArray("caf\xe9 na\xefve\r\n\xa0\xff\xb5\r\n"), "Latin1"},
        RoundTripCase{"Windows-1252 with its undefined bytes",
                      QByteArray("\x80 \x81 \x8d \x8f \x90 \x9d \x92quoted\x93\r\n"),
                      "Windows1252"},
        RoundTripCase{"a lone UTF-8 lead byte", QByteArray("ok \xc3 then\r\n"), "LoneUtf8LeadByte"},
        RoundTripCase{"UTF-8", QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x88\r\n"), "Utf8"},
        RoundTripCase{"UTF-8 with a byte order mark", QByteArray("\xef\xbb\xbfline\r\n"),
                      "Utf8WithByteOrderMark"},
        RoundTripCase{"empty lines", QByteArray("\r\n\r\nlast\r\n\r\n"), "EmptyLines"},
        RoundTripCase{"one empty line", QByteArray("\r\n"), "OneEmptyLine"},
        RoundTripCase{"empty file", QByteArray(), "EmptyFile"},
        RoundTripCase{"tabs and blanks", QByteArray("\tx  \t y \r\n"), "TabsAndBlanks"},
        RoundTripCase{"control characters", QByteArray("a\0b\x01\x1b\x7f\x0c\r\n", 9),
                      "ControlCharacters"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TextWindowTest, LineEndsOfAnyKindBecomeCrLfAndALastLineGetsOne) {
    // One line each for LF, CR and CR LF, and a last one without any line end.
    WriteBytes("mixed.txt", "unix\nmac\rdos\r\nlast");
    TTextF& Text = OpenText("mixed.txt");
    EXPECT_EQ(Text.TextMemo->Lines(), QStringList({"unix", "mac", "dos", "last"}));
    Prompts_->ChooseSave(PathOf("mixed.txt"));
    Text.SaveText1Click();
    EXPECT_EQ(ReadBytes("mixed.txt"), "unix\r\nmac\r\ndos\r\nlast\r\n");
}

TEST_F(TextWindowTest, NonUtf8FileShowsItsCharactersAndTakesNewOnesInUtf8) {
    // The byte \xe9 would start a longer UTF-8 sequence, but a CR follows it, so the file is not
    // valid UTF-8 and is read as Windows-1252, where it is an e with an acute accent.
    WriteBytes("legacy.txt", "caf\xe9\r\n");
    TTextF& Text = OpenText("legacy.txt");
    EXPECT_EQ(Text.TextMemo->Lines(), QStringList({QString::fromUtf8("caf\xc3\xa9")}));
    EXPECT_EQ(Text.Encoding(), TextEncoding::Windows1252);
    Text.TextMemo->moveCursor(QTextCursor::End);
    // A Greek capital omega has no place in Windows-1252, so keeping the old encoding would lose
    // it. The whole file changes to UTF-8 and \xe9 is written as \xc3\xa9.
    Text.TextMemo->insertPlainText(QString::fromUtf8("\xce\xa9"));
    Prompts_->ChooseSave(PathOf("legacy.txt"));
    Text.SaveText1Click();
    EXPECT_EQ(ReadBytes("legacy.txt"), "caf\xc3\xa9\r\n\xce\xa9\r\n");
    EXPECT_EQ(Text.Encoding(), TextEncoding::Utf8);
}

TEST_F(TextWindowTest, AFailedSaveKeepsTheOldFileAndShowsTheError) {
    WriteBytes("kept.txt", "the old contents\r\n");
    TTextF& Text = OpenText("kept.txt");
    Text.TextMemo->selectAll();
    Type(Text, "replacement that will not arrive");
    // The write breaks off after five bytes, less than the new text needs. The old file must still
    // be whole, so new contents may not go straight over it.
    SetSaveFaultAfterBytesForTesting(5);
    Prompts_->ChooseSave(PathOf("kept.txt"));
    Text.SaveText1Click();
    EXPECT_EQ(ReadBytes("kept.txt"), "the old contents\r\n");
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_TRUE(Prompts_->StandardErrors[0].startsWith(PathOf("kept.txt") + ": "))
        << Prompts_->StandardErrors[0].toStdString();
    // The text stays in the window after the failure, so the second save, with the fault switched
    // off, can write it.
    EXPECT_EQ(Text.TextMemo->Lines(), QStringList({"replacement that will not arrive"}));

    SetSaveFaultAfterBytesForTesting(-1);
    Prompts_->ChooseSave(PathOf("kept.txt"));
    Text.SaveText1Click();
    EXPECT_EQ(ReadBytes("kept.txt"), "replacement that will not arrive\r\n");
}

TEST_F(TextWindowTest, SavingIntoAMissingFolderReportsTheError) {
    TTextF& Text = NewText();
    Type(Text, "x");
    Prompts_->ChooseSave(PathOf("no/such/folder.txt"));
    Text.SaveText1Click();
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_TRUE(Prompts_->StandardErrors[0].contains("folder.txt"));
    // The window keeps its name and its unsaved mark: there is no such file.
    EXPECT_EQ(Text.windowTitle(), "NoName.txt*");
    EXPECT_FALSE(QFile::exists(PathOf("no/such/folder.txt")));
}

TEST_F(TextWindowTest, AFileThatCannotBeReadLeavesAnEmptyNoNameWindow) {
    // The file was never written, so opening fails after the window has been made; the window
    // stays, empty and with the name of a new one.
    Prompts_->ChooseOpen(PathOf("vanished.txt"), 3);
    MakeFrame().Open1Click();
    ASSERT_EQ(Frame_->TextList().size(), 1u);
    TTextF& Text = *Frame_->TextList()[0];
    EXPECT_EQ(Text.windowTitle(), "NoName.txt");
    EXPECT_EQ(Text.TextMemo->toPlainText(), "");
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    EXPECT_TRUE(Prompts_->StandardErrors[0].startsWith(PathOf("vanished.txt")));
}

TEST_F(TextWindowTest, PasteInsertsAtMost99998Characters) {
    TTextF& Text = NewText();
    // The clipboard holds more than the limit, so the size checked afterwards shows where the
    // paste was cut.
    QGuiApplication::clipboard()->setText(QString(150000, QLatin1Char('a')));
    Text.Paste1Click();
    EXPECT_EQ(Text.TextMemo->toPlainText().size(), 99998);

    // The key goes through the Edit menu as well.
    Text.TextMemo->clear();
    QTest::keyClick(Text.TextMemo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text.TextMemo->toPlainText().size(), 99998);

    // And so does every other way text is inserted.
    Text.TextMemo->clear();
    Text.TextMemo->paste();
    EXPECT_EQ(Text.TextMemo->toPlainText().size(), 99998);
}

TEST_F(TextWindowTest, PasteReplacesTheSelectionAndCutsNoCharacterInHalf) {
    TTextF& Text = NewText();
    Type(Text, "keep THIS keep");
    QTextCursor Cursor = Text.TextMemo->textCursor();
    // Positions 5 to 9 cover "THIS" in "keep THIS keep", so the blanks on both sides stay.
    Cursor.setPosition(5);
    Cursor.setPosition(9, QTextCursor::KeepAnchor);
    Text.TextMemo->setTextCursor(Cursor);
    QGuiApplication::clipboard()->setText("that");
    Text.Paste1Click();
    EXPECT_EQ(Text.TextMemo->toPlainText(), "keep that keep");

    Text.TextMemo->clear();
    // The last character takes two UTF-16 units, which makes 99997 + 2 = 99999. Cutting at 99998
    // would leave half of it, so the paste stops at 99997.
    QString Long(99997, QLatin1Char('b'));
    Long += QString::fromUtf8("\xf0\x9f\x93\x88"); // one character in two halves
    QGuiApplication::clipboard()->setText(Long);
    Text.Paste1Click();
    EXPECT_EQ(Text.TextMemo->toPlainText(), QString(99997, QLatin1Char('b')));
}

TEST_F(TextWindowTest, PasteWithoutTextOnTheClipboardPastesNothing) {
    TTextF& Text = NewText();
    Type(Text, "unchanged");
    QGuiApplication::clipboard()->clear();
    Text.Paste1Click();
    EXPECT_EQ(Text.TextMemo->toPlainText(), "unchanged");
}

TEST_F(TextWindowTest, CopyAndCutPutTheSelectionOnTheClipboard) {
    TTextF& Text = NewText();
    Type(Text, "one");
    QTest::keyClick(Text.TextMemo, Qt::Key_Return);
    Type(Text, "two");
    // The old clipboard text makes the next check count: Copy without a selection empties the
    // clipboard and does not leave it alone.
    QGuiApplication::clipboard()->setText("stale");
    Text.Copy1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    Text.Cut1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    EXPECT_EQ(Text.TextMemo->toPlainText(), "one\ntwo");

    // The keys go to the Edit menu: Ctrl+C with nothing selected empties the
    // clipboard as Copy does.
    QGuiApplication::clipboard()->setText("stale");
    QTest::keyClick(Text.TextMemo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");

    Text.TextMemo->selectAll();
    QTest::keyClick(Text.TextMemo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one\ntwo");
    QTextCursor Cursor = Text.TextMemo->textCursor();
    // A line end counts as one position, so 1 to 6 of "one\ntwo" is "ne\ntw", and the two o's left
    // over join into one line.
    Cursor.setPosition(1);
    Cursor.setPosition(6, QTextCursor::KeepAnchor);
    Text.TextMemo->setTextCursor(Cursor);
    Text.Cut1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ne\ntw");
    EXPECT_EQ(Text.TextMemo->toPlainText(), "oo");
}

// Closing asks only about text typed since the window was made, opened or
// saved; Abort keeps the window and its text.
TEST_F(TextWindowTest, ClosingAsksOnlyAboutTypedTextAndAbortKeepsTheWindow) {
    NewText().Close1->trigger();
    ProcessEvents();
    EXPECT_TRUE(Prompts_->Messages.empty()) << "nothing was typed";
    EXPECT_TRUE(Frame_->TextList().empty());

    TTextF& Text = NewText();
    QTest::keyClicks(Text.TextMemo, "a note");
    // Abort must keep the window, its text and the unsaved state; saving the text is then what
    // lets the second close go through without a question.
    Prompts_->Answers.push_back(MessageButton::Abort);
    Text.Close1->trigger();
    ProcessEvents();
    ASSERT_EQ(Frame_->TextList().size(), 1u);
    EXPECT_TRUE(Text.isVisible());
    EXPECT_EQ(Text.TextMemo->toPlainText(), "a note");
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, "Possible data loss. Continue?");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(Prompts_->Messages[0].Buttons, YesAbortButtons);

    Prompts_->ChooseSave(PathOf("note.txt"));
    Text.SaveText1Click();
    Text.close();
    ProcessEvents();
    EXPECT_EQ(Prompts_->Messages.size(), 1u) << "saved, it asks nothing";
    EXPECT_TRUE(Frame_->TextList().empty());
    EXPECT_EQ(Frame_->MdiArea()->subWindowList().size(), 0);
}

TEST_F(TextWindowTest, PrintTextPutsEveryLineOnThePrinterAndNewPagesAsTheyFill) {
    TTextF& Text = NewText();
    QStringList Lines;
    for (int I = 1; I <= 3; ++I)
        Lines << QStringLiteral("line %1").arg(I);
    Text.TextMemo->SetLines(Lines);
    // The program has one printer, so the output file set here is the one Print Text writes to;
    // each run below gets a name of its own.
    QPrinter& Printer = ProgramPrinter();
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(PathOf("short.pdf"));
    Prompts_->PrintAnswers.push_back(true);
    Text.Print1Click();
    ASSERT_EQ(Prompts_->PrintRequests.size(), 1u);
    EXPECT_TRUE(Prompts_->PrintRequests[0].PageNumbers);
    const QByteArray Short = ReadBytes("short.pdf");
    ASSERT_FALSE(Short.isEmpty());
    // The line end is part of what is searched for, so the "/Type /Pages" entry of the page tree
    // is not counted as a page.
    EXPECT_EQ(Short.count("/Type /Page\n") + Short.count("/Type /Page\r"), 1);

    Lines.clear();
    // Four hundred lines do not fit on one page, so a second page shows that printing starts a new
    // one when the first is full.
    for (int I = 1; I <= 400; ++I)
        Lines << QStringLiteral("line %1").arg(I);
    Text.TextMemo->SetLines(Lines);
    Printer.setOutputFileName(PathOf("long.pdf"));
    Prompts_->PrintAnswers.push_back(true);
    Text.Print1Click();
    const QByteArray Long = ReadBytes("long.pdf");
    EXPECT_GT(Long.count("/Type /Page\n") + Long.count("/Type /Page\r"), 1);

    Printer.setOutputFileName(PathOf("cancelled.pdf"));
    // With the print dialog refused, not even an empty file may appear.
    Prompts_->PrintAnswers.push_back(false);
    Text.Print1Click();
    EXPECT_FALSE(QFile::exists(PathOf("cancelled.pdf")));
    EXPECT_TRUE(Prompts_->StandardErrors.empty());
}

TEST_F(TextWindowTest, PrintSetupShowsThePrinterSetUp) {
    TTextF& Text = NewText();
    Prompts_->SetupAnswers.push_back(true);
    Text.PrintSetup1->trigger();
    EXPECT_EQ(Prompts_->SetupRequests.size(), 1u);
}

} // namespace
} // namespace tessel::ui::test

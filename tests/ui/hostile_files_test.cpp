// The program's Open, text windows, start-up and message boxes against files
// that are too big, endless or not files at all; the scripted prompts answer
// as a user would.

#include "core/config_file.h"
#include "core/file_checks.h"
#include "core/graph_settings.h"
#include "test_document.h"
#include "ui/program_windows.h"
#include "ui/qt_prompts.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"
#include "ui_test_support.h"

#include <QFile>
#include <QMessageBox>
#include <sys/stat.h>
#include <unistd.h>

namespace tessel::ui::test {
namespace {

// These are the filter numbers handed to ChooseOpen. The filter, not the name, tells Open what
// kind of file is wanted: below, /dev/zero is opened as a text and pipe.prn once as data and once
// as text.
constexpr int DataFilter = 1, GraphFilter = 2, TextFilter = 3;

class HostileFilesTest : public UiTest {
protected:
    void TearDown() override { UiTest::TearDown(); }

    TMDIMainF& StartProgram() { return MakeFrame(ProgramWindowHooks()); }

    // The answer is queued before Open1Click because the prompt is asked during that call. Events
    // still waiting are then run, so that a test sees the windows and messages in their final
    // state.
    void Open(TMDIMainF& Frame, const QString& Path, int Filter) {
        Prompts_->ChooseOpen(Path, Filter);
        Frame.Open1Click();
        ProcessEvents();
    }

    // Nobody ever writes to this FIFO. A plain blocking open for reading would wait for a writer
    // without end, so a check that is missing shows as a test that hangs.
    QString Fifo(const QString& Name) const {
        const QString P = PathOf(Name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(P).constData(), 0600), 0);
        return P;
    }

    static QString Text(const std::string& S) { return QString::fromStdString(S); }
};

TEST_F(HostileFilesTest, ADataFileBeyondMemoryIsRefusedWithWhatItNeedsAndNothingChanges) {
    TMDIMainF& Frame = StartProgram();
    Frame.NewData1Click();
    ASSERT_EQ(Frame.SeriesList().size(), 1u);
    // One row of 22 numbers and 999999 empty lines make a million lines in about 1 MB. The file is
    // small on disk; only the series made from it would be huge.
    QByteArray Bytes = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22\n";
    Bytes.append(999999, '\n');
    WriteBytes("wide.prn", Bytes);
    // The machine of the adversarial check: `ulimit -v 4000000`.
    Frame.Doc().SetMemoryLimits = MemoryLimits{UINT64_MAX, 4000ull * 1000 * 1000};
    Open(Frame, PathOf("wide.prn"), DataFilter);
    // With one series open, the file's 21 Y columns make 20 series of a million rows.
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    // 20 series of a million rows are 20 million rows, so 4220 MB comes to a little over 200 bytes
    // a row. That is above the limit of 4000 million bytes set above.
    EXPECT_EQ(Prompts_->StandardErrors[0],
              "Not enough memory to open " + PathOf("wide.prn") + ": it needs about 4220 MB.");
    EXPECT_EQ(Frame.SeriesList().size(), 1u);
    // The file has one Y column more than there is room for, yet no beep about the series limit is
    // heard, as the refusal comes first.
    EXPECT_EQ(Prompts_->Beeps, 0);
}

TEST_F(HostileFilesTest, DevicesAndFifosAreRefusedByOpenWithoutAQuestionOrAWait) {
    TMDIMainF& Frame = StartProgram();
    Frame.NewData1Click();
    // A name that Open would replace if it went on to read a chart; it is compared after the loop.
    Doc().GraphFileName = "/charts/kept.gra";
    const QString Zero = PathOf("zero.gra");
    // The link has the ending of a chart file, so neither its name nor its being a link may hide
    // the device behind it. The message names the link, not its target.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Zero));
    const QString Pipe = Fifo("pipe.prn");
    const struct {
        QString Path;
        int Filter;
        const char* Reason;
    } Cases[] = {
        {Zero, GraphFilter, "a device"},
        {QStringLiteral("/dev/zero"), TextFilter, "a device"},
        {Pipe, DataFilter, "a FIFO"},
        {Pipe, TextFilter, "a FIFO"},
    };
    for (const auto& C : Cases) {
        // Only the errors are cleared, so that each case must add exactly one. Messages is left to
        // collect, which lets the single check after the loop speak for all four cases.
        Prompts_->StandardErrors.clear();
        Open(Frame, C.Path, C.Filter);
        ASSERT_EQ(Prompts_->StandardErrors.size(), 1u) << C.Path.toStdString();
        EXPECT_EQ(Prompts_->StandardErrors[0],
                  C.Path + ": Not a regular file (" + QString::fromLatin1(C.Reason) + ")");
    }
    // No data-loss question was asked: the open series and the chart's name stay.
    EXPECT_TRUE(Prompts_->Messages.empty());
    EXPECT_EQ(Frame.SeriesList().size(), 1u);
    EXPECT_EQ(Doc().GraphFileName, "/charts/kept.gra");
}

TEST_F(HostileFilesTest, AGraphFileBeyondMemoryIsRefusedBeforeTheOpenWindowsClose) {
    TMDIMainF& Frame = StartProgram();
    Frame.NewData1Click();
    QByteArray Chart = "1\r\n3\r\n1\r\n";
    for (int I = 0; I < 3; ++I)
        Chart += " 1.00000000000000E+0000  2.00000000000000E+0000\r\n";
    WriteBytes("chart.gra", Chart);
    // The limit is 300 bytes, more than the chart file itself takes. What exceeds it is the memory
    // estimated for opening the chart, not the size of the file.
    Frame.Doc().SetMemoryLimits = MemoryLimits{300, UINT64_MAX};
    Open(Frame, PathOf("chart.gra"), GraphFilter);
    ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
    // The expected text comes from the program's own estimate and message functions. The test
    // therefore holds Open to using them for this file, and stays right if the estimate changes.
    EXPECT_EQ(Prompts_->StandardErrors[0],
              Text(NotEnoughMemoryMessage(PathOf("chart.gra").toStdString(),
                                          GraphOpenNeed(std::uint64_t(Chart.size()), 6))));
    EXPECT_TRUE(Prompts_->Messages.empty());
    EXPECT_EQ(Frame.SeriesList().size(), 1u);
}

TEST_F(HostileFilesTest, ATextFileTooLargeForATextWindowIsRefusedAndOneAtTheLimitOpens) {
    TMDIMainF& Frame = StartProgram();
    // The wording is checked once against the literal text; the refused cases in the loop then
    // compare with this string.
    const QString Refused = Text(TextTooLargeMessage(PathOf("many.txt").toStdString()));
    EXPECT_EQ(Refused, "The file " + PathOf("many.txt") +
                           " is too large for a text window: a text window holds at most 4 MB "
                           "and 500000 lines.");
    // The cases on the edge break one limit at a time: 500001 line ends are only about half a
    // megabyte, and 4 MB and one byte of x are a single line.
    const struct {
        QByteArray Bytes;
        bool Opens;
    } Cases[] = {
        {QByteArray(28600000, '\n'), false},           // the 28.6 MB of the crash
        {QByteArray(500001, '\n'), false},             // one line too many
        {QByteArray(4 * 1024 * 1024 + 1, 'x'), false}, // one byte too many
        {QByteArray(500000, '\n'), true},
        {QByteArray(4 * 1024 * 1024, 'x'), true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Bytes.size());
        WriteBytes("many.txt", C.Bytes);
        Prompts_->StandardErrors.clear();
        Open(Frame, PathOf("many.txt"), TextFilter);
        // A text window is there even after a refusal: it stays empty under the name NoName.txt,
        // while a file that opens gives the window its path.
        ASSERT_EQ(Frame.TextList().size(), 1u);
        TTextF* Window = Frame.TextList()[0];
        if (C.Opens) {
            EXPECT_TRUE(Prompts_->StandardErrors.empty());
            EXPECT_EQ(Window->Caption(), PathOf("many.txt"));
            const QStringList Lines = Window->TextMemo->Lines();
            // 500000 line ends count as 500000 lines, so the last one does not begin another. The
            // file of x has no line end and is one line of 4 MB.
            EXPECT_EQ(Lines.size(), C.Bytes.front() == '\n' ? 500000 : 1);
        } else {
            ASSERT_EQ(Prompts_->StandardErrors.size(), 1u);
            EXPECT_EQ(Prompts_->StandardErrors[0], Refused);
            EXPECT_EQ(Window->Caption(), "NoName.txt");
        }
        // The next case looks at TextList()[0] and expects a single window, so this one has to go
        // first.
        Frame.CloseAllWindows(TextWindows::Close);
    }
}

TEST_F(HostileFilesTest, AConfigurationFileThatIsAFifoIsReportedAndStartUpGoesOn) {
    const QString Pipe = Fifo("tessel.cfg");
    const QByteArray OldPath = qgetenv(ConfigPathVariable);
    qputenv(ConfigPathVariable, QFile::encodeName(Pipe));
    // A value that start-up must replace. Were it still 99 at the end, the refused file would have
    // cut the setting of defaults short; 10 shows that they were set.
    Doc().MaxDataIndex = 99;
    TMDIMainF& Frame = StartProgram();
    // The variable is needed only while the frame is made, and is put back before the checks,
    // since a failing ASSERT would leave the test early.
    qputenv(ConfigPathVariable, OldPath);
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, Pipe + ": Not a regular file (a FIFO)");
    EXPECT_EQ(Prompts_->Messages[0].Icon, MessageIcon::Error);
    EXPECT_EQ(Doc().MaxDataIndex, 10);
    EXPECT_TRUE(Frame.isVisible());
}

TEST_F(HostileFilesTest, MessageBoxesShowFileNamesAsPlainText) {
    // A QMessageBox left to judge the format itself could take these tags for rich text and show a
    // heading in place of the name.
    const QString Name = QStringLiteral("<img src=pic.png><h1>x.gra");
    const QString Shown = "The file " + Name + " has an incompatible format.";
    // The real message boxes are tested here, not the scripted prompts. The variable does not hide
    // the namespace in Qt::PlainText, because a name before :: is looked up only among namespaces
    // and types.
    QtPrompts Qt;
    for (int Kind = 0; Kind < 2; ++Kind) {
        bool Seen = false;
        // The handler is set before the box is asked for: the call below returns only once the box
        // is closed, which accept() does from in here.
        WhenModalShown([&](QWidget* Modal) {
            auto* Box = qobject_cast<QMessageBox*>(Modal);
            ASSERT_NE(Box, nullptr);
            Seen = true;
            EXPECT_EQ(Box->textFormat(), Qt::PlainText);
            EXPECT_EQ(Box->text(), Shown);
            Box->accept();
        });
        if (Kind == 0)
            Qt.Message(Shown, MessageIcon::Error, OkButton);
        else
            Qt.StandardError(Shown);
        // Without this check a box that never came up would pass, since the other expectations
        // stand inside the handler.
        EXPECT_TRUE(Seen) << Kind;
    }
}

} // namespace
} // namespace tessel::ui::test

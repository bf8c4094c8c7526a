#include "core/file_checks.h"
#include "core/session_snapshot.h"
#include "core/undo_history.h"
#include "session_typing.h"
#include "ui/frame_set.h"
#include "ui/program_windows.h"
#include "ui/recovery.h"
#include "ui/spread_window.h"
#include "ui/text_memo.h"
#include "ui/text_window.h"
#include "ui_test_support.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace tessel::ui::test {
namespace {

namespace fs = std::filesystem;

// The first time is the pause in typing after which a snapshot is taken, the second the longest
// wait while typing goes on, both in milliseconds.
constexpr RecoveryTimes Quick{30, 300};

class RecoveryTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Root = PathOf(QStringLiteral("recovery")).toStdString();
    }
    void TearDown() override {
        // The recovery was built on the frame, so it goes before the base class tears down.
        Recovery.reset();
        UiTest::TearDown();
    }

    // Begins a new program run on the same Root, so a test can call it again to act as a restart.
    // The old recovery ends first, while its frame still exists, and ending it removes its own
    // folder; only a session renamed by Crash outlives this.
    TMDIMainF& Start(RecoveryTimes Times = Quick) {
        Recovery.reset();
        Frame_.reset();
        NewTestDocument();
        TMDIMainF& Frame = MakeFrame(ProgramWindowHooks());
        Recovery = std::make_unique<TRecovery>(Frame, Root, Times);
        Recovery->Written = [this](std::int64_t) { ++Writes; };
        return Frame;
    }

    // Waits for the next snapshot on disk.
    bool NextWrite() {
        // Counts from the moment of the call: a snapshot reported earlier does not satisfy the
        // wait, so call this straight after the change that should cause one.
        const int Before = Writes;
        return QTest::qWaitFor([&] { return Writes > Before; }, 5000);
    }

    bool FolderGone() {
        return QTest::qWaitFor([&] { return !fs::exists(Recovery->Folder()); }, 5000);
    }

    // The program's session ends as a kill ends it: its folder is left with
    // the name of a program that is gone, and nothing is removed.
    void Crash() {
        // Passes too when the snapshot was written before this call and no further one comes; the
        // wait then runs its full five seconds first.
        ASSERT_TRUE(NextWrite() || fs::exists(Recovery->Folder()));
        // A write still under way would otherwise have its folder renamed beneath it.
        Recovery->WaitForWrite();
        // A child that exits at once and is reaped gives a process number that no longer runs:
        // child 4242 makes the folder "session-4242-1". It leaves by _exit so that the copy runs
        // none of the parent's exit handlers.
        const pid_t Child = ::fork();
        if (Child == 0) ::_exit(0);
        ::waitpid(Child, nullptr, 0);
        fs::rename(Recovery->Folder(),
                   fs::path(Root) / ("session-" + std::to_string(Child) + "-1"));
    }

    // A session of two series, one of a data file, and a text window.
    std::string TypeASession(TMDIMainF& Frame) {
        TSpreadF& A = NewTypingSeries(Frame, 6);
        TypeCell(A, 1, 1, QStringLiteral("1.5"));
        TypeCell(A, 2, 1, QStringLiteral("-2e3"));
        TypeCell(A, 2, 6, QStringLiteral("7"));
        {
            // A computed value of more digits than a graph file keeps.
            const TUndoRecorder Step(Frame.Doc(), "Math", {&A.SeriesRecord()});
            A.SeriesRecord().SetCellValue(Series::ColY, 3, Extended(1) / 3);
        }
        TSpreadF& B = NewTypingSeries(Frame, 3);
        B.SeriesRecord().FileName = "/data/b.prn";
        B.SeriesRecord().SetFileCaption("/data/b.prn");
        TypeCell(B, 1, 2, QStringLiteral("0.125"));
        TTextF* Text = Frame.NewTextWindow();
        TypeText(*Text, QStringLiteral("notes\nsecond line"));
        // A file of another encoding is written back in it once recovered.
        WriteBytes(QStringLiteral("latin.txt"), QByteArray("caf\xe9\r\n"));
        Frame.OpenFile(PathOf(QStringLiteral("latin.txt")), 3);
        TypeText(*Frame.TextList().back(), QStringLiteral(" au lait"));
        // The byte E9 followed by a carriage return is not valid UTF-8, while in Windows-1252 it
        // is an e with an acute accent.
        EXPECT_EQ(Frame.TextList().back()->Encoding(), TextEncoding::Windows1252);
        ProcessEvents();
        return SessionDump(Frame);
    }

    std::string Root;
    std::unique_ptr<TRecovery> Recovery;
    // Snapshots reported written since the test began; Start does not set it back, so compare it
    // with an earlier value.
    int Writes = 0;
};

TEST_F(RecoveryTest, TypingIsWrittenOnceTheUserPausesAndGoesOnceNothingIsUnsaved) {
    TMDIMainF& Frame = Start();
    TSpreadF& W = NewTypingSeries(Frame, 4);
    ProcessEvents();
    EXPECT_FALSE(fs::exists(Recovery->Folder())); // an empty series is nothing unsaved
    TypeCell(W, 1, 1, QStringLiteral("3"));
    ASSERT_TRUE(NextWrite());
    std::optional<SnapshotManifest> M = ReadManifest(Recovery->Folder());
    ASSERT_TRUE(M);
    ASSERT_EQ(M->Series.size(), 1u);
    EXPECT_TRUE(M->Series[0].Unsaved);
    EXPECT_TRUE(M->GraphUnsaved);

    // Undone, the chart is as it was saved: nothing left to recover.
    Frame.UndoStep();
    EXPECT_TRUE(FolderGone());

    // A text window's typing, and its save.
    TTextF* Text = Frame.NewTextWindow();
    TypeText(*Text, QStringLiteral("abc"));
    ASSERT_TRUE(NextWrite());
    M = ReadManifest(Recovery->Folder());
    ASSERT_TRUE(M);
    ASSERT_EQ(M->Texts.size(), 1u);
    EXPECT_TRUE(Text->UnsavedMark());
    Prompts_->SaveAnswers.push_back(FileChoice{PathOf(QStringLiteral("n.txt")), 1});
    Text->SaveText1Click();
    EXPECT_FALSE(Text->UnsavedMark());
    EXPECT_TRUE(FolderGone());
}

TEST_F(RecoveryTest, NoSnapshotIsTakenWhileAModalWindowIsUp) {
    TMDIMainF& Frame = Start();
    TSpreadF& W = NewTypingSeries(Frame, 4);
    TypeCell(W, 1, 1, QStringLiteral("3"));
    QDialog Modal(&Frame);
    Modal.setModal(true);
    Modal.show();
    // Well past the 30 ms pause of Quick, so a snapshot would have been written by now if the
    // modal window did not hold it back.
    QTest::qWait(200);
    EXPECT_EQ(Writes, 0);
    Modal.hide();
    // Nothing more is typed: the change made before the modal window opened is still due.
    EXPECT_TRUE(NextWrite());
}

TEST_F(RecoveryTest, TypingWithoutAPauseIsWrittenAfterTheLongestWait) {
    // A pause of 60 seconds cannot occur within the three-second loop, so only the 200 ms limit
    // can cause the write.
    TMDIMainF& Frame = Start({60000, 200});
    TTextF* Text = Frame.NewTextWindow();
    QElapsedTimer Clock;
    Clock.start();
    while (Writes == 0 && Clock.elapsed() < 3000) {
        TypeText(*Text, QStringLiteral("x"));
        QTest::qWait(10);
    }
    EXPECT_EQ(Writes, 1);
    EXPECT_LT(Clock.elapsed(), 2000);
}

TEST_F(RecoveryTest, AnEndedSessionIsOfferedAndYesOpensItAsItWas) {
    const std::string Typed = TypeASession(Start());
    Crash();

    TMDIMainF& Frame = Start();
    Prompts_->Answers.push_back(MessageButton::Yes);
    ASSERT_TRUE(Recovery->OfferAbandoned());
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    const ScriptedPrompts::ShownMessage& Asked = Prompts_->Messages[0];
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^Recover the unsaved work of \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "
                           "\\(an unsaved chart with b\\.prn, latin\\.txt and a new text\\)\\?$"))
            .match(Asked.Text)
            .hasMatch())
        << Asked.Text.toStdString();
    EXPECT_EQ(Asked.Buttons, YesNoButtons);
    EXPECT_EQ(SessionDump(Frame), Typed);
    EXPECT_EQ(Frame.TextList().at(0)->Caption(), QStringLiteral("NoName.txt"));
    ASSERT_EQ(Frame.TextList().size(), 2u);
    EXPECT_EQ(Frame.TextList().at(1)->Caption(), PathOf(QStringLiteral("latin.txt")));
    EXPECT_EQ(Frame.TextList().at(1)->Encoding(), TextEncoding::Windows1252);
    EXPECT_EQ(Frame.TextList().at(1)->TextMemo->toPlainText(),
              QString::fromUtf8("caf\xc3\xa9\n au lait"));
    EXPECT_EQ(Frame.SeriesList().at(1)->Caption(), QStringLiteral("Series Number: 2   -   B.PRN"));
    // The snapshot is this program's now: nothing else is left, and a change
    // rewrites only the series it touched.
    EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()), 1);
    const SnapshotManifest Before = *ReadManifest(Recovery->Folder());
    TypeCell(*qobject_cast<TSpreadF*>(Frame.SeriesList().at(0)), 1, 2, QStringLiteral("4"));
    ASSERT_TRUE(NextWrite());
    const SnapshotManifest After = *ReadManifest(Recovery->Folder());
    EXPECT_NE(After.Series[0].File, Before.Series[0].File);
    EXPECT_EQ(After.Series[1].File, Before.Series[1].File);
    EXPECT_EQ(After.Texts[0].File, Before.Texts[0].File);

    // A clean exit removes it.
    const std::string Folder = Recovery->Folder();
    Recovery.reset();
    EXPECT_FALSE(fs::exists(Folder));
}

TEST_F(RecoveryTest, NoKeepsTheWorkAsideForOneMoreStartThenItIsRemoved) {
    TypeASession(Start());
    Crash();
    // The first No leaves the one folder in Root, the second leaves none.
    for (int Start_ = 0; Start_ < 2; ++Start_) {
        TMDIMainF& Frame = Start();
        Prompts_->Answers.push_back(MessageButton::No);
        EXPECT_FALSE(Recovery->OfferAbandoned());
        EXPECT_TRUE(Frame.SeriesList().empty());
        EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()),
                  Start_ == 0 ? 1 : 0);
    }
    Start();
    EXPECT_FALSE(Recovery->OfferAbandoned());
    // Two questions for three starts: the last start found nothing to ask about.
    EXPECT_EQ(Prompts_->Messages.size(), 2u);
}

// A folder where snapshots cannot be written is told once, in a box and in
// the status bar, and again in the status bar when it works again.
TEST_F(RecoveryTest, WorkThatCannotBeKeptIsToldOnceAndAgainWhenItCanBe) {
    // The folder is a plain file.
    WriteBytes(QStringLiteral("recovery"), QByteArray("not a folder"));
    TMDIMainF& Frame = Start();
    const QString Told = QStringLiteral("Unsaved work cannot be kept for recovery: ") +
                         QString::fromStdString(Root) + QStringLiteral(": Not a directory.");
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text, Told);
    EXPECT_EQ(Frame.statusBar()->currentMessage(), Told);
    TSpreadF& W = NewTypingSeries(Frame, 4);
    TypeCell(W, 1, 1, QStringLiteral("3"));
    QTest::qWait(200);
    Recovery->WaitForWrite();
    TypeCell(W, 1, 2, QStringLiteral("4"));
    QTest::qWait(200);
    Recovery->WaitForWrite();
    EXPECT_EQ(Prompts_->Messages.size(), 1u); // not a box at every change
    EXPECT_EQ(Writes, 0);

    // Once the folder can be made, the work is kept, and the user hears of it.
    fs::remove(Root);
    TypeCell(W, 1, 3, QStringLiteral("5"));
    ASSERT_TRUE(NextWrite());
    EXPECT_EQ(Frame.statusBar()->currentMessage(),
              QStringLiteral("Unsaved work is kept for recovery again."));
    EXPECT_TRUE(ReadManifest(Recovery->Folder()));

    // It stops again: the status bar says so, the box is not shown twice.
    Recovery->WaitForWrite();
    fs::permissions(Root, fs::perms::all, fs::perm_options::replace);
    TypeCell(W, 1, 4, QStringLiteral("6"));
    QTest::qWait(200);
    Recovery->WaitForWrite();
    EXPECT_EQ(Frame.statusBar()->currentMessage(),
              QStringLiteral("Unsaved work cannot be kept for recovery: ") +
                  QString::fromStdString(Root) + QStringLiteral(": other users may write in it."));
    EXPECT_EQ(Prompts_->Messages.size(), 1u);
    fs::permissions(Root, fs::perms::owner_all, fs::perm_options::replace);
}

// Sessions in a folder others may write are nobody's to offer.
TEST_F(RecoveryTest, NothingIsOfferedFromAFolderOthersMayWrite) {
    TypeASession(Start());
    Crash();
    fs::permissions(Root, fs::perms::all, fs::perm_options::replace);
    TMDIMainF& Frame = Start();
    EXPECT_FALSE(Recovery->OfferAbandoned());
    EXPECT_TRUE(Frame.SeriesList().empty());
    ASSERT_EQ(Prompts_->Messages.size(), 1u);
    EXPECT_EQ(Prompts_->Messages[0].Text,
              QStringLiteral("Unsaved work cannot be kept for recovery: ") +
                  QString::fromStdString(Root) + QStringLiteral(": other users may write in it."));
    fs::permissions(Root, fs::perms::owner_all, fs::perm_options::replace);
}

// A text grown beyond a text window's limits (pasted piece by piece) comes
// back within them, and the rest is offered as a file.
TEST_F(RecoveryTest, ARecoveredTextKeepsToTheWindowsLimitsAndTheRestIsOfferedAsAFile) {
    TMDIMainF& First = Start();
    TTextF* Text = First.NewTextWindow();
    QString Big;
    const QString Line = QString(99, QLatin1Char('y'));
    for (int I = 0; I < 44000; ++I)
        Big += Line + QStringLiteral("\n");
    Text->TextMemo->setPlainText(Big);
    TypeText(*Text, QStringLiteral("z"));
    Crash();

    TMDIMainF& Frame = Start();
    Prompts_->Answers.push_back(MessageButton::Yes);
    Prompts_->Answers.push_back(MessageButton::Yes);
    Prompts_->ChooseSave(PathOf(QStringLiteral("rest.txt")));
    ASSERT_TRUE(Recovery->OfferAbandoned());
    ASSERT_EQ(Frame.TextList().size(), 1u);
    const QString Shown = Frame.TextList()[0]->TextMemo->toPlainText();
    EXPECT_LE(Shown.toUtf8().size(), qsizetype(MaxTextWindowBytes));
    ASSERT_EQ(Prompts_->Messages.size(), 2u);
    EXPECT_EQ(Prompts_->Messages[1].Text,
              QStringLiteral("The recovered text NoName.txt is too large for a text window, which "
                             "holds its first 4 MB and 500000 lines. Save the rest to a file?"));
    // The window's lines and the file's are the text, whole.
    const QString Rest = QString::fromUtf8(ReadBytes(QStringLiteral("rest.txt")));
    EXPECT_FALSE(Rest.isEmpty());
    const auto Letters = [](QString T) {
        T.remove(QLatin1Char('\r'));
        T.remove(QLatin1Char('\n'));
        return T;
    };
    EXPECT_EQ(Letters(Shown).size() + Letters(Rest).size(), Letters(Big).size() + 1);
    EXPECT_EQ(Letters(Shown + Rest).count(QLatin1Char('z')), 1);
}

TEST_F(RecoveryTest, TheUnsavedChartsOfTwoFramesComeBackEachInAFrameOfItsOwn) {
    std::vector<std::string> Typed;
    {
        TFrameSet Frames(Root, Quick);
        TMDIMainF& First = Frames.NewFrame();
        TMDIMainF& Second = Frames.NewFrame(&First);
        for (TMDIMainF* Frame : {&First, &Second}) {
            int Writes = 0;
            Frames.RecoveryOf(*Frame).Written = [&Writes](std::int64_t) { ++Writes; };
            TSpreadF& W = NewTypingSeries(*Frame, 3);
            TypeCell(W, 1, 1, Frame == &First ? QStringLiteral("1.5") : QStringLiteral("7"));
            TypeCell(W, 2, 2, Frame == &First ? QStringLiteral("-2e3") : QStringLiteral("0.125"));
            ProcessEvents();
            ASSERT_TRUE(QTest::qWaitFor([&Writes] { return Writes > 0; }, 5000));
            Frames.RecoveryOf(*Frame).WaitForWrite();
            Frames.RecoveryOf(*Frame).Written = nullptr;
            Typed.push_back(SessionDump(*Frame));
        }
        EXPECT_NE(Frames.RecoveryOf(First).Folder(), Frames.RecoveryOf(Second).Folder());
        // Killed: the folders stay under the name of a program that is gone.
        const pid_t Child = ::fork();
        if (Child == 0) ::_exit(0);
        ::waitpid(Child, nullptr, 0);
        const std::string Gone = "session-" + std::to_string(Child) + "-1";
        fs::rename(Frames.RecoveryOf(First).Folder(), fs::path(Root) / Gone);
        fs::rename(Frames.RecoveryOf(Second).Folder(), fs::path(Root) / (Gone + "-2"));
    }

    TFrameSet Frames(Root, Quick);
    TMDIMainF& First = Frames.NewFrame();
    Prompts_->Answers.push_back(MessageButton::Yes);
    Prompts_->Answers.push_back(MessageButton::Yes);
    EXPECT_TRUE(Frames.OfferAbandoned(First));
    ProcessEvents();
    ASSERT_EQ(Prompts_->Messages.size(), 2u);
    ASSERT_EQ(Frames.Frames().size(), 2u);
    std::vector<std::string> Back;
    for (TMDIMainF* Frame : Frames.Frames())
        Back.push_back(SessionDump(*Frame));
    std::sort(Typed.begin(), Typed.end());
    std::sort(Back.begin(), Back.end());
    EXPECT_EQ(Back, Typed);
    // Each frame keeps its chart in a folder of its own again; nothing else is left.
    EXPECT_TRUE(fs::exists(Frames.RecoveryOf(*Frames.Frames()[0]).Folder()));
    EXPECT_TRUE(fs::exists(Frames.RecoveryOf(*Frames.Frames()[1]).Folder()));
    EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()), 2);
}

} // namespace
} // namespace tessel::ui::test

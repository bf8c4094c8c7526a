// The command monkey on the whole program: random commands, keys and dialog
// entries from fixed seeds, every rule of CheckInvariants checked after every
// step and graph files saved and opened again on the way.
//
// A long run by hand, any seed and as many steps as wanted:
//   TESSEL_MONKEY_STEPS=100000 TESSEL_MONKEY_SEED=7 build/bin/ui_tests
//       --gtest_filter='MonkeyTest.LongRun*'
// and in several frames, --gtest_filter='FramesMonkeyLongTest.LongRun*'.

#include "core/graph_settings.h"
#include "core/series_numbers.h"
#include "monkey.h"
#include "session_typing.h"
#include "test_document.h"
#include "ui/file_names.h"
#include "ui/frame_set.h"
#include "ui/graph_window.h"
#include "ui/program_state.h"
#include "ui/program_windows.h"
#include "ui/recovery.h"
#include "ui_test_support.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace tessel::ui::test {
namespace {

// Runs the monkey in a single frame and then puts the session it left through a simulated kill and
// recovery. The frame lives in Frame_, which the start hook replaces whenever the monkey asks for
// the program again.
class MonkeyTest : public UiTest {
protected:
    // True only if the monkey kept every rule and its last session came back. Recovery is tried
    // even after a broken rule, so one run can report both.
    bool RunMonkey(std::uint32_t Seed, int Steps, int RoundTripEvery) {
        // Each run starts without the preferences an earlier one saved.
        QFile::remove(FromFileSystemName(ProgramConfigPath()));
        MonkeyHost Host;
        // Can be called several times in a run. The old frame goes first, then the document is
        // renewed, and the new frame is built on that document.
        Host.StartProgram = [this]() -> TMDIMainF& {
            Frame_.reset();
            NewTestDocument();
            return MakeFrame(ProgramWindowHooks());
        };
        // Only the folder of this path is used; the file itself need not exist.
        Host.Folder = QFileInfo(PathOf("any")).absolutePath();
        Host.Prompts = Prompts_;
        Monkey Run(Host, Seed);
        const auto Start = std::chrono::steady_clock::now();
        const bool Kept = Run.Run(Steps, RoundTripEvery);
        const double Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        const MonkeyTally& T = Run.Tally();
        std::cout << "command monkey, seed " << Seed << ": " << T.Steps << " steps in " << Seconds
                  << " s (" << (Seconds > 0 ? T.Steps / Seconds : 0) << " steps/s), "
                  << T.RoundTrips << " round trips, " << T.Dialogs << " dialogs, " << T.Restarts
                  << " restarts, " << T.UndoChecks << " steps undone and redone, "
                  << T.UnscriptedPrompts << " unscripted prompts, " << T.UnusedAnswers
                  << " unused answers, " << T.UnknownModals << " unknown dialogs\n";
        // Without a frame there is no session to recover, which counts as success. This must come
        // before the reset below, as the check reads the frame.
        const bool Recovered = Frame_ == nullptr || RecoversTheSession(Seed);
        Frame_.reset();
        return Kept && Recovered;
    }

    // The session the monkey left, written as a snapshot, the program gone
    // as a kill leaves it and started again: Yes gives back the same session.
    bool RecoversTheSession(std::uint32_t Seed) {
        const std::string Root = PathOf("recovery").toStdString();
        std::string Left;
        {
            // This block is the program before the kill. The write is waited for before the folder
            // is looked at, and a missing folder then means there was nothing to save, so the
            // check passes.
            TRecovery Recovery(*Frame_, Root);
            Recovery.SnapshotNow();
            Recovery.WaitForWrite();
            if (!std::filesystem::exists(Recovery.Folder())) {
                std::cout << "nothing unsaved after the run\n";
                return true;
            }
            // Dumped while the frame is still alive, as the text the recovered session must equal.
            Left = SessionDump(*Frame_);
            // Moved while Recovery still exists, so that when it goes out of scope the snapshot no
            // longer lies under its own folder name.
            std::filesystem::rename(Recovery.Folder(),
                                    std::filesystem::path(Root) / "session-999999999-1");
        }
        Frame_.reset();
        NewTestDocument();
        MakeFrame(ProgramWindowHooks());
        TRecovery Recovery(*Frame_, Root);
        // The answer is queued first because the question is put inside OfferAbandoned.
        Prompts_->Answers.push_back(MessageButton::Yes);
        const bool Offered = Recovery.OfferAbandoned();
        const std::string Back = SessionDump(*Frame_);
        EXPECT_TRUE(Offered) << "seed " << Seed;
        EXPECT_EQ(Back, Left) << "seed " << Seed;
        std::cout << "recovered after the run: " << Frame_->SeriesList().size() << " series, "
                  << Frame_->TextList().size() << " text windows\n";
        // The expectations above do not stop the test, so the result is also returned and the
        // caller's check fails with them.
        return Offered && Back == Left;
    }
};

// The monkey in a program of several frames: two at each start, more when it
// opens them; every step in one of them, the rules checked in each. What
// the frames leave unsaved comes back after a kill, each chart in a frame.
class FramesMonkeyTest : public MonkeyTest, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    // The counterpart of RunMonkey for a TFrameSet. One set serves the whole monkey run, is
    // destroyed as if killed, and a second set on the same root must offer the snapshots again.
    bool RunFramesMonkey(std::uint32_t Seed, int Steps, int RoundTripEvery) {
        QFile::remove(FromFileSystemName(ProgramConfigPath()));
        const std::string Root = PathOf("recovery").toStdString();
        auto Frames = std::make_unique<TFrameSet>(Root);
        MonkeyHost Host;
        // Captures the pointer by reference and adds two frames to the set it holds at that
        // moment; the first one is handed to the monkey.
        Host.StartProgram = [&Frames]() -> TMDIMainF& {
            TMDIMainF& First = Frames->NewFrame();
            Frames->NewFrame(&First);
            return First;
        };
        Host.Frames = [&Frames] { return Frames->Frames(); };
        Host.Folder = QFileInfo(PathOf("any")).absolutePath();
        Host.Prompts = Prompts_;
        // Declared outside the block so that the result outlives the monkey, which is gone before
        // the frames are snapshotted and destroyed.
        bool Kept = false;
        {
            Monkey Run(Host, Seed);
            Kept = Run.Run(Steps, RoundTripEvery);
            const MonkeyTally& T = Run.Tally();
            std::cout << "command monkey in frames, seed " << Seed << ": " << T.Steps << " steps, "
                      << Frames->Frames().size() << " frames at the end, " << T.Restarts
                      << " restarts, " << T.UndoChecks << " steps undone and redone\n";
        }
        // Killed: each frame's last snapshot stays under a program that is gone.
        std::vector<std::string> Left;
        // Counts only frames that left a snapshot. If the second of three frames has nothing
        // unsaved, the first gets the plain name and the third the ending "-2", so no two folders
        // share a name.
        int Number = 1;
        for (TMDIMainF* Frame : Frames->Frames()) {
            TRecovery& Recovery = Frames->RecoveryOf(*Frame);
            Recovery.SnapshotNow();
            Recovery.WaitForWrite();
            if (!std::filesystem::exists(Recovery.Folder())) continue;
            Left.push_back(SessionDump(*Frame));
            std::string Name = "session-999999999-1";
            if (Number > 1) Name += "-" + std::to_string(Number);
            ++Number;
            std::filesystem::rename(Recovery.Folder(), std::filesystem::path(Root) / Name);
        }
        // Without this reset make_unique would build the second set while the first was still
        // alive on the same root.
        Frames.reset();
        Frames = std::make_unique<TFrameSet>(Root);
        TMDIMainF& First = Frames->NewFrame();
        // One Yes for each snapshot left behind, queued before the questions come.
        for (std::size_t I = 0; I < Left.size(); ++I)
            Prompts_->Answers.push_back(MessageButton::Yes);
        const bool Offered = Frames->OfferAbandoned(First);
        EXPECT_EQ(Offered, !Left.empty()) << "seed " << Seed;
        std::vector<std::string> Back;
        // Empty frames are passed over, such as the first one when nothing was recovered into it.
        for (TMDIMainF* Frame : Frames->Frames())
            if (!Frame->SeriesList().empty() || !Frame->TextList().empty())
                Back.push_back(SessionDump(*Frame));
        // Frames may come back in another order, so both lists are sorted and compared by content
        // alone. Two equal sessions must still appear twice.
        std::sort(Left.begin(), Left.end());
        std::sort(Back.begin(), Back.end());
        EXPECT_EQ(Back, Left) << "seed " << Seed;
        std::cout << "recovered after the run: " << Back.size() << " of " << Left.size()
                  << " frames with unsaved work\n";
        return Kept && Back == Left;
    }
};

TEST_P(FramesMonkeyTest, ThousandRandomStepsInSeveralFramesKeepEveryRuleInEach) {
    EXPECT_TRUE(RunFramesMonkey(GetParam(), 1000, 50));
}

// Each seed becomes a test of its own, so a failing seed can be run again alone.
INSTANTIATE_TEST_SUITE_P(Seeds, FramesMonkeyTest, ::testing::Values(1u, 2u, 3u));

// Adds the seed parameter in a derived class, which leaves MonkeyTest free for the plain TEST_F
// below.
class MonkeySeedTest : public MonkeyTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(MonkeySeedTest, ThousandRandomStepsKeepEveryRule) {
    EXPECT_TRUE(RunMonkey(GetParam(), 1000, 50));
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySeedTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

// An unset or empty variable gives Default. Text that does not begin with a number gives 0 through
// atoi, so "abc" as the step count skips the long run, while "12x" counts as 12.
int EnvironmentNumber(const char* Name, int Default) {
    const char* Text = std::getenv(Name);
    return Text && *Text ? std::atoi(Text) : Default;
}

TEST_F(MonkeyTest, LongRunFromTheEnvironment) {
    const int Steps = EnvironmentNumber("TESSEL_MONKEY_STEPS", 0);
    // The default of 0 steps skips the test in an ordinary run of the suite.
    if (Steps <= 0)
        GTEST_SKIP() << "set TESSEL_MONKEY_STEPS (and TESSEL_MONKEY_SEED) for a long run";
    const auto Seed = std::uint32_t(EnvironmentNumber("TESSEL_MONKEY_SEED", 1));
    EXPECT_TRUE(RunMonkey(Seed, Steps, EnvironmentNumber("TESSEL_MONKEY_ROUND_TRIP", 50)));
}

using FramesMonkeyLongTest = FramesMonkeyTest;

// The fixture carries a seed parameter, but a TEST_F supplies none, so GetParam must not be called
// here; the seed comes from the environment.
TEST_F(FramesMonkeyLongTest, LongRunFromTheEnvironment) {
    const int Steps = EnvironmentNumber("TESSEL_MONKEY_STEPS", 0);
    if (Steps <= 0)
        GTEST_SKIP() << "set TESSEL_MONKEY_STEPS (and TESSEL_MONKEY_SEED) for a long run";
    const auto Seed = std::uint32_t(EnvironmentNumber("TESSEL_MONKEY_SEED", 1));
    EXPECT_TRUE(RunFramesMonkey(Seed, Steps, EnvironmentNumber("TESSEL_MONKEY_ROUND_TRIP", 50)));
}

} // namespace
} // namespace tessel::ui::test

// The program killed at random moments while it is typed into: after every
// restart the work recovered is what was typed up to the last snapshot, and
// the recovery folder holds nothing but whole snapshots.
//
// The test binary runs itself as the program: "--typing-child LOG SEED"
// builds the main window offscreen with the program's windows and recovery
// (short snapshot times), answers Yes to the recovery question, logs what it
// recovered, then types scripted cells and text and logs each snapshot it
// takes (with a digest of the session at that moment) and each one written.

#include "core/document.h"
#include "core/session_snapshot.h"
#include "session_typing.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/prompts.h"
#include "ui/recovery.h"
#include "ui/spread_window.h"
#include "ui/text_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tessel;
using namespace tessel::ui;

std::string SelfPath;

// FNV-1a of the session's text: the log stays short.
std::string Digest(const std::string& Text) {
    std::uint64_t H = 1469598103934665603ull;
    for (const unsigned char C : Text) {
        H ^= C;
        H *= 1099511628211ull;
    }
    return std::to_string(H);
}

// ---- The child -------------------------------------------------------------------

class ChildLog {
public:
    explicit ChildLog(const char* Path) : Fd_(::open(Path, O_WRONLY | O_CREAT | O_APPEND, 0644)) {}
    ~ChildLog() { ::close(Fd_); }
    // One line per write, so that a kill never leaves half a line.
    void Line(const std::string& Text) {
        const std::string L = Text + "\n";
        if (::write(Fd_, L.data(), L.size()) < 0) std::_Exit(4);
    }

private:
    int Fd_;
};

class YesPrompts final : public Prompts {
public:
    MessageButton Message(const QString&, MessageIcon, MessageButtons Buttons) override {
        return Buttons.Has(MessageButton::Yes) ? MessageButton::Yes : MessageButton::Ok;
    }
    void Beep() override {}
    std::optional<FileChoice> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FileChoice> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FigureChoice> ExportFigure(const FigureChoice&) override { return std::nullopt; }
    bool Print(QPrinter&, const PrintDialogRequest&) override { return false; }
    bool PrinterSetup(QPrinter&, int) override { return false; }
    void StandardError(const QString&) override {}
};

// Every entry of Root is this program's folder, and it holds only the files
// its manifest names.
std::string FolderProblems(const std::string& Root, const std::string& Own) {
    std::string Problems;
    std::error_code Ec;
    for (const auto& Entry : fs::directory_iterator(Root, Ec))
        if (Entry.path().string() != Own) Problems += " stray:" + Entry.path().filename().string();
    if (!fs::exists(Own)) return Problems;
    const std::optional<SnapshotManifest> M = ReadManifest(Own);
    if (!M) return Problems + " no-manifest";
    std::set<std::string> Named{ManifestName, M->ChartFile};
    for (const SnapshotSeries& S : M->Series)
        Named.insert(S.File);
    for (const SnapshotText& T : M->Texts)
        Named.insert(T.File);
    for (const auto& Entry : fs::directory_iterator(Own, Ec))
        if (!Named.contains(Entry.path().filename().string()))
            Problems += " unnamed:" + Entry.path().filename().string();
    return Problems;
}

constexpr int SeriesRows = 10000;

int RunTypingChild(int argc, char** argv) {
    if (argc < 4) return 2;
    QTemporaryDir Config;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TESSEL_CONFIG", QDir(Config.path()).filePath("tessel.cfg").toLocal8Bit());
    qputenv("TESSEL_SETTINGS_DIR", Config.path().toLocal8Bit());
    QApplication App(argc, argv);
    InstallFontStandIns();
    InstallPrompts(std::make_unique<YesPrompts>());
    ChildLog Log(argv[2]);
    std::mt19937 Random(std::uint32_t(std::strtoul(argv[3], nullptr, 10)));

    TDocument Doc;
    TMDIMainF Frame(Doc, ProgramWindowHooks());
    Frame.show();
    const std::string Root = RecoveryRoot();
    TRecovery Recovery(Frame, Root, RecoveryTimes{15, 60});
    // By hand, TESSEL_KILL_DUMPS keeps the sessions themselves beside the log.
    const bool Dumps = std::getenv("TESSEL_KILL_DUMPS") != nullptr;
    const auto KeepDump = [&](const std::string& Name) {
        if (Dumps) std::ofstream(std::string(argv[2]) + "." + Name) << test::SessionDump(Frame);
    };
    Recovery.Taken = [&](std::int64_t Sequence) {
        KeepDump("taken-" + std::to_string(Sequence));
        Log.Line("taken " + std::to_string(Sequence) + " " + Digest(test::SessionDump(Frame)));
    };
    Recovery.Written = [&](std::int64_t Sequence) {
        Log.Line("written " + std::to_string(Sequence));
    };
    const bool Recovered = Recovery.OfferAbandoned();
    const std::string Problems = FolderProblems(Root, Recovery.Folder());
    KeepDump("start");
    Log.Line("start " + std::to_string(Recovered ? Recovery.Sequence() : 0) + " " +
             Digest(test::SessionDump(Frame)) +
             (Problems.empty() ? " clean" : " unclean" + Problems));

    // "idle": only recover, type nothing, until killed.
    if (argc > 4 && std::string(argv[4]) == "idle") {
        QTest::qWait(20000);
        return 3;
    }
    auto Pick = [&Random](int N) {
        return int(std::uniform_int_distribution<int>(0, N - 1)(Random));
    };
    QElapsedTimer Clock;
    Clock.start();
    // The parent kills it long before; the limit only ends a child it lost.
    while (Clock.elapsed() < 20000) {
        const int Action = Pick(100);
        if (Frame.SeriesList().empty() || (Action < 3 && Frame.SeriesList().size() < 4)) {
            test::NewTypingSeries(Frame, Frame.SeriesList().empty() ? SeriesRows : 50);
        } else if (Action < 15) {
            if (Frame.TextList().empty() || (Action < 5 && Frame.TextList().size() < 2))
                Frame.NewTextWindow();
            TTextF* Text = Frame.TextList().at(std::size_t(Pick(int(Frame.TextList().size()))));
            test::TypeText(*Text, QString::number(Pick(1000)) + (Pick(4) == 0 ? "\n" : " "));
        } else {
            auto* W = qobject_cast<TSpreadF*>(
                Frame.SeriesList().at(std::size_t(Pick(int(Frame.SeriesList().size())))));
            const int Rows = W->SeriesRecord().MaxIndex;
            test::TypeCell(*W, 1 + Pick(2), 1 + Pick(std::min(Rows, 300)),
                           QString::number(Pick(20000) - 10000) + "." +
                               QString::number(Pick(1000)));
        }
        QApplication::processEvents();
        if (Pick(3) == 0) QTest::qWait(Pick(30));
    }
    return 3;
}

// ---- The parent ------------------------------------------------------------------

struct Figures {
    int Runs = 0;
    int Recovered = 0;
    int KilledDuringWrite = 0;
    int SnapshotsWritten = 0;
    int Lost = 0;
};

std::vector<std::string> LogLines(const std::string& Path) {
    std::ifstream In(Path);
    std::stringstream All;
    All << In.rdbuf();
    std::vector<std::string> Lines;
    std::string Text = All.str(), Line;
    // A line cut by the kill has no line end and is left out.
    std::size_t Start = 0;
    for (std::size_t End; (End = Text.find('\n', Start)) != std::string::npos; Start = End + 1)
        Lines.push_back(Text.substr(Start, End - Start));
    return Lines;
}

pid_t StartChild(const std::string& Log, unsigned Seed, const char* Mode = "type") {
    const pid_t Child = ::fork();
    if (Child == 0) {
        const std::string S = std::to_string(Seed);
        ::execl(SelfPath.c_str(), SelfPath.c_str(), "--typing-child", Log.c_str(), S.c_str(), Mode,
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return Child;
}

// The child's "start" line, once it has recovered; empty when it never came.
std::string WaitForStart(const std::string& Log) {
    for (int I = 0; I < 2000; ++I) {
        for (const std::string& Line : LogLines(Log))
            if (Line.starts_with("start ")) return Line;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

TEST(RecoveryKillTest, TheProgramKilledAtRandomMomentsRecoversWhatItsLastSnapshotHeld) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    Dir.setAutoRemove(std::getenv("TESSEL_KILL_DUMPS") == nullptr);
    const std::string Root = QDir(Dir.path()).filePath("recovery").toStdString();
    ::setenv("TESSEL_RECOVERY_DIR", Root.c_str(), 1);
    const char* RunsText = std::getenv("TESSEL_KILL_RUNS");
    const int Runs = RunsText ? std::atoi(RunsText) : 200;
    std::mt19937 Random(20261221);

    // Digest of each snapshot taken, by its number; the highest number known
    // to be on disk.
    std::map<std::int64_t, std::string> Taken;
    std::int64_t OnDisk = 0;
    Figures F;
    for (int Run = 0; Run <= Runs; ++Run) {
        const std::string Log =
            QDir(Dir.path()).filePath(QString("run-%1.log").arg(Run)).toStdString();
        const pid_t Child = StartChild(Log, Random());
        const std::string Start = WaitForStart(Log);
        if (Start.empty()) {
            ::kill(Child, SIGKILL);
            ::waitpid(Child, nullptr, 0);
            FAIL() << "run " << Run << ": the program did not start";
        }
        std::istringstream Fields(Start.substr(6));
        std::int64_t Sequence = 0;
        std::string Got, Clean;
        Fields >> Sequence >> Got >> Clean;
        EXPECT_EQ(Clean, "clean") << "run " << Run << ": " << Start;
        bool Lost = false;
        if (Sequence == 0) {
            // Nothing recovered: right only when no snapshot was on disk.
            Lost = OnDisk != 0;
            Taken.clear();
        } else {
            ++F.Recovered;
            Lost = Sequence < OnDisk || !Taken.contains(Sequence) || Taken[Sequence] != Got;
            OnDisk = Sequence;
        }
        EXPECT_FALSE(Lost) << "run " << Run << ": recovered " << Sequence << " (" << Got
                           << "), last on disk " << OnDisk << ", taken as "
                           << (Taken.contains(Sequence) ? Taken[Sequence] : "-");
        F.Lost += Lost ? 1 : 0;
        if (Run == Runs) {
            // The last one only recovers; it ends as a clean exit would not.
            ::kill(Child, SIGKILL);
            ::waitpid(Child, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(Random)));
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
        ++F.Runs;

        std::int64_t LastTaken = 0, LastWritten = 0;
        for (const std::string& Line : LogLines(Log)) {
            std::istringstream L(Line);
            std::string Word;
            std::int64_t N = 0;
            L >> Word >> N;
            if (Word == "taken") {
                L >> Taken[N];
                LastTaken = N;
            } else if (Word == "written") {
                LastWritten = N;
                OnDisk = std::max(OnDisk, N);
                ++F.SnapshotsWritten;
            }
        }
        if (LastTaken > LastWritten) ++F.KilledDuringWrite;
    }
    std::printf("kill loop: %d runs killed, %d snapshots recovered, %d snapshots written, "
                "%d kills during a snapshot write, data lost: %d\n",
                F.Runs, F.Recovered, F.SnapshotsWritten, F.KilledDuringWrite, F.Lost);
    EXPECT_EQ(F.Lost, 0);
    EXPECT_GT(F.KilledDuringWrite, 0);
    EXPECT_GT(F.Recovered, F.Runs / 2);
}

// Digest of every snapshot a log says was taken and written, by number.
std::map<std::int64_t, std::string> WrittenDigests(const std::string& Log) {
    std::map<std::int64_t, std::string> Taken, Written;
    for (const std::string& Line : LogLines(Log)) {
        std::istringstream L(Line);
        std::string Word;
        std::int64_t N = 0;
        L >> Word >> N;
        if (Word == "taken") L >> Taken[N];
        if (Word == "written") Written[N] = Taken[N];
    }
    return Written;
}

std::string StartDigest(const std::string& Start) {
    std::istringstream Fields(Start.substr(6));
    std::int64_t Sequence = 0;
    std::string Digest;
    Fields >> Sequence >> Digest;
    return Digest;
}

TEST(RecoveryKillTest, TwoProgramsAtOnceKeepSeparateSnapshotsAndEachIsRecovered) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const std::string Root = QDir(Dir.path()).filePath("recovery").toStdString();
    ::setenv("TESSEL_RECOVERY_DIR", Root.c_str(), 1);
    const auto LogOf = [&Dir](const char* Name) {
        return QDir(Dir.path()).filePath(Name).toStdString();
    };
    const pid_t A = StartChild(LogOf("a.log"), 1), B = StartChild(LogOf("b.log"), 2);
    ASSERT_FALSE(WaitForStart(LogOf("a.log")).empty());
    ASSERT_FALSE(WaitForStart(LogOf("b.log")).empty());
    for (int I = 0; I < 400 && (WrittenDigests(LogOf("a.log")).size() < 3 ||
                                WrittenDigests(LogOf("b.log")).size() < 3);
         ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()), 2);
    for (const pid_t P : {A, B}) {
        ::kill(P, SIGKILL);
        ::waitpid(P, nullptr, 0);
    }
    // What each was known to hold last, or a later snapshot it took.
    const std::map<std::int64_t, std::string> WrittenA = WrittenDigests(LogOf("a.log"));
    const std::map<std::int64_t, std::string> WrittenB = WrittenDigests(LogOf("b.log"));
    ASSERT_FALSE(WrittenA.empty());
    ASSERT_FALSE(WrittenB.empty());

    // The first restart takes one, and while it runs the second takes the other.
    const pid_t C = StartChild(LogOf("c.log"), 3, "idle");
    const std::string FromC = StartDigest(WaitForStart(LogOf("c.log")));
    const pid_t D = StartChild(LogOf("d.log"), 4, "idle");
    const std::string FromD = StartDigest(WaitForStart(LogOf("d.log")));
    for (const pid_t P : {C, D}) {
        ::kill(P, SIGKILL);
        ::waitpid(P, nullptr, 0);
    }
    // A program's work is recovered when the digest is that of a snapshot it
    // took no earlier than the last one it knew written.
    const auto Recovers = [](const std::string& Log,
                             const std::map<std::int64_t, std::string>& Written,
                             const std::string& Digest) {
        for (const std::string& Line : LogLines(Log)) {
            std::istringstream L(Line);
            std::string Word, Got;
            std::int64_t N = 0;
            L >> Word >> N >> Got;
            if (Word == "taken" && Got == Digest && N >= Written.rbegin()->first) return true;
        }
        return false;
    };
    const std::string LogA = LogOf("a.log"), LogB = LogOf("b.log");
    EXPECT_TRUE((Recovers(LogA, WrittenA, FromC) && Recovers(LogB, WrittenB, FromD)) ||
                (Recovers(LogB, WrittenB, FromC) && Recovers(LogA, WrittenA, FromD)))
        << "recovered " << FromC << " and " << FromD;
}

} // namespace

int main(int argc, char** argv) {
    SelfPath = fs::canonical("/proc/self/exe").string();
    if (argc > 1 && std::string(argv[1]) == "--typing-child") return RunTypingChild(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The real program, killed at random moments while a user types into it:
// started again with the user's own home, it offers the work back, and what
// it saves is what was typed up to the last pause of two seconds.
//
// The program runs offscreen with its keys from a FIFO (TESSEL_KEY_SCRIPT):
// each goes through its key handling as a keyboard's would. Every round
// types numbers into a new series (each committed by Tab), with pauses now
// and then, kills the program with SIGKILL at a random moment within 5 s,
// starts it again, answers Yes to the recovery question, saves the chart
// with Save Graph and compares the file's cells with what was typed.
// TESSEL_PROGRAM_KILL_ROUNDS and TESSEL_PROGRAM_KILL_SEED choose a longer
// run by hand.

#include "core/document.h"
#include "core/graph_file.h"
#include "core/series.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The program's quiet time before a snapshot, and how late the snapshot may
// be on disk after it on a busy machine.
constexpr double QuietSeconds = 2.0;
constexpr double SnapshotLateness = 1.0;

int EnvNumber(const char* Name, int Default) {
    const char* V = std::getenv(Name);
    return V != nullptr && *V != '\0' ? std::atoi(V) : Default;
}

class Program {
public:
    Program(const fs::path& Home, const fs::path& Keys, const fs::path& Log,
            const std::vector<std::string>& Files = {}) {
        Pid_ = ::fork();
        if (Pid_ == 0) {
            const int Err = ::open(Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (Err >= 0) ::dup2(Err, 2);
            ::setenv("HOME", Home.c_str(), 1);
            for (const char* Name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "TESSEL_RECOVERY_DIR",
                                     "DISPLAY", "WAYLAND_DISPLAY"})
                ::unsetenv(Name);
            ::setenv("XDG_RUNTIME_DIR", Home.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("TESSEL_CONFIG", (Home / "tessel.cfg").c_str(), 1);
            ::setenv("TESSEL_KEY_SCRIPT", Keys.c_str(), 1);
            std::vector<char*> Args{const_cast<char*>(TESSEL_EXE)};
            for (const std::string& File : Files)
                Args.push_back(const_cast<char*>(File.c_str()));
            Args.push_back(nullptr);
            ::execv(TESSEL_EXE, Args.data());
            ::_exit(127);
        }
        // The FIFO opens once the program holds its end: it is up.
        const auto Until = Clock::now() + std::chrono::seconds(20);
        while (Fd_ < 0 && Clock::now() < Until) {
            Fd_ = ::open(Keys.c_str(), O_WRONLY | O_NONBLOCK);
            if (Fd_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Program() { Kill(); }
    bool Up() const { return Fd_ >= 0; }
    void Send(const std::string& Lines) {
        if (Fd_ >= 0 && ::write(Fd_, Lines.data(), Lines.size()) < 0) std::perror("key script");
    }
    void Kill() {
        if (Fd_ >= 0) ::close(Fd_);
        Fd_ = -1;
        if (Pid_ > 0) {
            ::kill(Pid_, SIGKILL);
            ::waitpid(Pid_, nullptr, 0);
        }
        Pid_ = -1;
    }

private:
    pid_t Pid_ = -1;
    int Fd_ = -1;
};

// The whole snapshots left behind: session folders with a manifest.
int SnapshotsLeft(const fs::path& Home) {
    std::error_code Ec;
    const fs::path Root = Home / ".local/state/tessel/recovery";
    int Found = 0;
    for (const fs::directory_entry& E : fs::directory_iterator(Root, Ec))
        if (fs::exists(E.path() / "manifest")) ++Found;
    return Found;
}

bool SnapshotLeft(const fs::path& Home) {
    return SnapshotsLeft(Home) > 0;
}

// The X and Y cells of every series of a chart file, each in the order Tab
// walks them up to its last cell that is not empty; sorted, so that charts
// of the same series compare equal whatever their numbers.
std::vector<std::vector<long double>> ChartCells(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    std::stringstream Bytes;
    Bytes << In.rdbuf();
    tessel::TDocument Doc;
    std::vector<std::vector<long double>> All;
    if (!tessel::ReadGraphText(Doc, Bytes.str()).Ok) return All;
    for (const tessel::Series* S : Doc.SeriesList()) {
        std::vector<long double> Cells;
        std::size_t Used = 0;
        for (int Row = 1; Row <= S->MaxIndex; ++Row)
            for (const int Col : {tessel::Series::ColX, tessel::Series::ColY}) {
                const bool Empty = S->CellEmpty(Col, Row);
                Cells.push_back(Empty ? 0 : S->ColumnValues(Col)[std::size_t(Row - 1)]);
                if (!Empty) Used = Cells.size();
            }
        Cells.resize(Used);
        All.push_back(Cells);
    }
    std::sort(All.begin(), All.end());
    return All;
}

// The cells a save of the recovered chart holds, in the order Tab walks
// them (X1, Y1, X2, ...), up to the last one that is not empty.
std::optional<std::vector<long double>> SavedCells(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    std::stringstream Bytes;
    Bytes << In.rdbuf();
    tessel::TDocument Doc;
    if (!tessel::ReadGraphText(Doc, Bytes.str()).Ok || Doc.SeriesList().size() != 1)
        return std::nullopt;
    const tessel::Series& S = *Doc.SeriesList().front();
    std::vector<long double> Cells;
    std::size_t Used = 0;
    for (int Row = 1; Row <= S.MaxIndex; ++Row)
        for (const int Col : {tessel::Series::ColX, tessel::Series::ColY}) {
            const bool Empty = S.CellEmpty(Col, Row);
            Cells.push_back(Empty ? 0 : S.ColumnValues(Col)[std::size_t(Row - 1)]);
            if (!Empty) Used = Cells.size();
        }
    Cells.resize(Used);
    return Cells;
}

struct Typed {
    std::string Text;
    long double Value = 0;
    double At = 0; // seconds after the start, when it was sent
};

TEST(ProgramKillTest, TheRealProgramKilledAtRandomGivesBackWhatWasTypedBeforeTheLastPause) {
    const int Rounds = EnvNumber("TESSEL_PROGRAM_KILL_ROUNDS", 3);
    const unsigned Seed = unsigned(EnvNumber("TESSEL_PROGRAM_KILL_SEED", 20270104));
    std::mt19937 Random(Seed);
    const fs::path Dir = fs::temp_directory_path() / ("tessel-kill-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    const fs::path Home = Dir / "home", Keys = Dir / "keys", Log = Dir / "stderr.txt";
    fs::create_directories(Home);
    ASSERT_EQ(::mkfifo(Keys.c_str(), 0600), 0);
    std::uniform_real_distribution<double> KillAt(0.0, 5.0), Quick(0.1, 0.4), Pause(2.3, 2.8),
        Chance(0.0, 1.0);
    std::uniform_int_distribution<int> Digits(0, 99999);
    int Recovered = 0, Nothing = 0;
    for (int Round = 0; Round < Rounds; ++Round) {
        SCOPED_TRACE("round " + std::to_string(Round) + " of seed " + std::to_string(Seed));
        fs::remove_all(Home / ".local");
        const double Kill = KillAt(Random);
        std::vector<Typed> Plan;
        double At = Quick(Random);
        while (At < Kill && Plan.size() < 18) {
            Typed T;
            T.Text = std::to_string(Digits(Random) - 50000) + "." + std::to_string(Digits(Random));
            T.Value = std::strtold(T.Text.c_str(), nullptr);
            T.At = At;
            Plan.push_back(T);
            At += Chance(Random) < 0.3 ? Pause(Random) : Quick(Random);
        }

        std::vector<Typed> Sent;
        {
            Program First(Home, Keys, Log);
            ASSERT_TRUE(First.Up());
            const Clock::time_point Start = Clock::now();
            First.Send("key Ctrl+N\n");
            for (const Typed& T : Plan) {
                std::this_thread::sleep_until(
                    Start + std::chrono::duration_cast<Clock::duration>(Seconds(T.At)));
                First.Send("type " + T.Text + "\nkey Tab\n");
                Typed Done = T;
                Done.At = Seconds(Clock::now() - Start).count();
                Sent.push_back(Done);
            }
            std::this_thread::sleep_until(
                Start + std::chrono::duration_cast<Clock::duration>(Seconds(Kill)));
            First.Kill();
        }
        // What may have been kept: the values up to a pause whose snapshot
        // was certainly on disk at the kill, or up to a later pause whose
        // snapshot may just have been.
        std::set<std::size_t> Allowed;
        std::optional<std::size_t> Certain;
        for (std::size_t K = 1; K <= Sent.size(); ++K) {
            const double Next = K < Sent.size() ? Sent[K].At : Kill;
            if (Next - Sent[K - 1].At < QuietSeconds) continue;
            if (Sent[K - 1].At + QuietSeconds + SnapshotLateness <= Kill) Certain = K;
            if (Sent[K - 1].At + QuietSeconds < Kill) Allowed.insert(K);
        }
        if (Certain) {
            for (auto I = Allowed.begin(); I != Allowed.end();)
                I = *I < *Certain ? Allowed.erase(I) : std::next(I);
        } else {
            Allowed.insert(0);
        }

        if (!SnapshotLeft(Home)) {
            EXPECT_TRUE(Allowed.contains(0)) << "nothing was kept";
            ++Nothing;
            continue;
        }
        const fs::path Saved = Dir / ("saved-" + std::to_string(Round) + ".gra");
        Program Second(Home, Keys, Log);
        ASSERT_TRUE(Second.Up());
        Second.Send("wait-modal\nkey Alt+Y\nmenu SaveGraph1\nwait-modal\ntype " + Saved.string() +
                    "\nkey Return\n");
        const auto Until = Clock::now() + std::chrono::seconds(30);
        while (!fs::exists(Saved) && Clock::now() < Until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Second.Kill();
        ASSERT_TRUE(fs::exists(Saved)) << "the recovered chart was not saved";
        const std::optional<std::vector<long double>> Cells = SavedCells(Saved);
        ASSERT_TRUE(Cells) << "the saved chart cannot be read";
        bool Matches = false;
        for (const std::size_t K : Allowed) {
            if (Cells->size() != K) continue;
            bool Same = true;
            for (std::size_t I = 0; I < K; ++I)
                Same = Same && std::fabs(double((*Cells)[I] - Sent[I].Value)) <=
                                   1e-9 * std::fabs(double(Sent[I].Value));
            Matches = Matches || Same;
        }
        std::string Told = "saved " + std::to_string(Cells->size()) + " cells; typed";
        for (const Typed& T : Sent)
            Told += " " + T.Text + "@" + std::to_string(T.At);
        Told += "; killed at " + std::to_string(Kill);
        EXPECT_TRUE(Matches) << Told;
        ++Recovered;
    }
    std::printf("%d rounds: %d recovered and compared, %d killed before anything was kept\n",
                Rounds, Recovered, Nothing);
    fs::remove_all(Dir);
}

TEST(ProgramKillTest, TwoChartsNamedOnTheCommandLineComeBackEachWholeInAFrameOfItsOwn) {
    const fs::path Dir =
        fs::temp_directory_path() / ("tessel-kill-frames-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    const fs::path Home = Dir / "home", Keys = Dir / "keys", Log = Dir / "stderr.txt";
    fs::create_directories(Home);
    ASSERT_EQ(::mkfifo(Keys.c_str(), 0600), 0);
    const fs::path Climate = Dir / "climate.gra", Decay = Dir / "decay.gra";
    fs::copy_file(fs::path(TESSEL_EXAMPLES_DIR) / "climate.gra", Climate);
    fs::copy_file(fs::path(TESSEL_EXAMPLES_DIR) / "decay.gra", Decay);
    const auto Wait = [](const std::function<bool()>& Done, int Seconds) {
        const auto Until = Clock::now() + std::chrono::seconds(Seconds);
        while (!Done() && Clock::now() < Until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Done();
    };
    {
        Program First(Home, Keys, Log, {Climate.string(), Decay.string()});
        ASSERT_TRUE(First.Up());
        // A new series in the frame the keys go to, then one in the other.
        // Both charts open first.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        First.Send("key Ctrl+N\ntype 7\nkey Tab\ntype 8\nkey Tab\nmenu OtherFrame\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        First.Send("key Ctrl+N\ntype 1.5\nkey Tab\ntype 2.5\nkey Tab\n");
        EXPECT_TRUE(Wait([&Home] { return SnapshotsLeft(Home) == 2; }, 15))
            << SnapshotsLeft(Home) << " snapshots";
        // Each frame's snapshot is on disk once the user paused.
        std::this_thread::sleep_for(Seconds(QuietSeconds + SnapshotLateness));
        First.Kill();
    }
    ASSERT_EQ(SnapshotsLeft(Home), 2);

    const fs::path SavedA = Dir / "saved-a.gra", SavedB = Dir / "saved-b.gra";
    Program Second(Home, Keys, Log);
    ASSERT_TRUE(Second.Up());
    // Two questions, one for each frame's chart, each answered once it is up.
    Second.Send("wait-modal\nkey Alt+Y\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    Second.Send("wait-modal\nkey Alt+Y\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    Second.Send("menu SaveGraph1\nwait-modal\ntype " + SavedA.string() + "\nkey Return\n");
    EXPECT_TRUE(Wait([&SavedA] { return fs::exists(SavedA); }, 30));
    Second.Send("menu OtherFrame\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Second.Send("menu SaveGraph1\nwait-modal\ntype " + SavedB.string() + "\nkey Return\n");
    EXPECT_TRUE(Wait([&SavedB] { return fs::exists(SavedB); }, 30));
    Second.Kill();

    // Each chart whole: the series of its file and the one typed into it.
    std::vector<std::vector<std::vector<long double>>> Expected;
    for (const auto& [File, Typed] : {std::pair(Climate, std::vector<long double>{7, 8}),
                                      std::pair(Decay, std::vector<long double>{1.5L, 2.5L}),
                                      std::pair(Climate, std::vector<long double>{1.5L, 2.5L}),
                                      std::pair(Decay, std::vector<long double>{7, 8})}) {
        std::vector<std::vector<long double>> Chart = ChartCells(File);
        ASSERT_FALSE(Chart.empty());
        Chart.push_back(Typed);
        std::sort(Chart.begin(), Chart.end());
        Expected.push_back(Chart);
    }
    const std::vector<std::vector<long double>> A = ChartCells(SavedA), B = ChartCells(SavedB);
    // The frames the keys went to first are the program's to choose.
    const bool OneWay =
        (A == Expected[0] && B == Expected[1]) || (A == Expected[1] && B == Expected[0]);
    const bool OtherWay =
        (A == Expected[2] && B == Expected[3]) || (A == Expected[3] && B == Expected[2]);
    const auto Told = [](const std::vector<std::vector<long double>>& Chart) {
        std::string Text;
        for (const std::vector<long double>& Cells : Chart) {
            Text += " [" + std::to_string(Cells.size()) + " cells";
            for (std::size_t I = 0; I < Cells.size() && I < 4; ++I)
                Text += " " + std::to_string(double(Cells[I]));
            Text += "]";
        }
        return Text;
    };
    EXPECT_TRUE(OneWay || OtherWay) << "saved" << Told(A) << " and" << Told(B) << "; expected"
                                    << Told(Expected[0]) << " and" << Told(Expected[1]);
    fs::remove_all(Dir);
}

} // namespace

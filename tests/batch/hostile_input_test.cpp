// The batch tool as a process, under an address-space limit as `ulimit -v`
// sets it, against inputs that once made it abort, hang or replace what it
// should not.

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// `ulimit -v 4000000`: 4 000 000 KiB.
constexpr rlim_t FourGigabytes = rlim_t(4000000) * 1024;

// How a run of the tool ended. Exit stays -1 when a signal ended the process, so a crash cannot
// pass for an exit code.
struct Outcome {
    bool Signalled = false;
    int Exit = -1;
    std::string Out, Err;
};

// Runs the tool as a child process on files in a folder of its own. Batch waits for the child and
// gathers its result; Fifo starts writer processes that live beside it and are ended in TearDown.
class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-hostile-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override {
        // A writer may still wait in open or write, so it is killed before waitpid. One that has
        // already exited stays a zombie until then, so its process id cannot have passed to
        // another process.
        for (const pid_t Writer : Writers) {
            ::kill(Writer, SIGKILL);
            ::waitpid(Writer, nullptr, 0);
        }
        fs::remove_all(Dir);
    }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    std::string Write(const std::string& Name, const std::string& Text) const {
        std::ofstream(Path(Name), std::ios::binary) << Text;
        return Path(Name);
    }
    static std::string Read(const std::string& P) {
        std::ifstream In(P, std::ios::binary);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }

    // One line of X and 21 Y values, then blank lines to Lines lines.
    std::string Wide(const std::string& Name, int Lines) const {
        // Lines must be at least 1: the numbers 1 to 22 take the first line, and Lines - 1 further
        // line ends follow. With 0 the count would wrap round to a huge size.
        std::string Text;
        for (int I = 0; I < 22; ++I)
            Text += std::to_string(I + 1) + (I < 21 ? " " : "\n");
        Text.append(std::size_t(Lines - 1), '\n');
        return Write(Name, Text);
    }

    // A FIFO that a process of its own fills with Text (Endless: for ever).
    std::string Fifo(const std::string& Name, const std::string& Text, bool Endless = false) {
        const std::string P = Path(Name);
        EXPECT_EQ(::mkfifo(P.c_str(), 0600), 0);
        // The writer has to be a process of its own, because opening a FIFO for writing blocks
        // until somebody opens it for reading.
        const pid_t Writer = ::fork();
        if (Writer == 0) {
            const int Fd = ::open(P.c_str(), O_WRONLY);
            do {
                std::size_t Done = 0;
                // A pipe may take less than it is offered, so the loop goes on from Done until the
                // whole text is written.
                while (Done < Text.size()) {
                    const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
                    // Leaves by _exit so that the forked copy of the test program runs no exit
                    // handlers and flushes no inherited buffers.
                    if (N <= 0) ::_exit(0);
                    Done += std::size_t(N);
                }
            } while (Endless);
            ::_exit(0);
        }
        Writers.push_back(Writer);
        return P;
    }

    // tessel-batch with Args, its address space limited to Limit bytes.
    Outcome Batch(const std::vector<std::string>& Args, rlim_t Limit = FourGigabytes) const {
        // The streams go to files, not pipes, so the child cannot block on a full pipe while the
        // parent waits for it. O_TRUNC below empties them for the next run in the same test.
        const std::string OutFile = Path("stdout"), ErrFile = Path("stderr");
        const pid_t Child = ::fork();
        if (Child == 0) {
            // Set after the fork, so the limit binds the child alone, and it stays in force across
            // execv.
            const rlimit Cap{Limit, Limit};
            ::setrlimit(RLIMIT_AS, &Cap);
            const int Out = ::open(OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int Err = ::open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(Out, 1);
            ::dup2(Err, 2);
            // The first entry is the program's own name by convention. The casts are needed
            // because execv takes pointers to non-const char. If execv fails, the child exits with
            // 127, which no test here accepts.
            std::vector<char*> Argv{const_cast<char*>(TESSEL_BATCH_EXE)};
            for (const std::string& A : Args)
                Argv.push_back(const_cast<char*>(A.c_str()));
            // execv finds the end of the list by this null pointer.
            Argv.push_back(nullptr);
            ::execv(TESSEL_BATCH_EXE, Argv.data());
            ::_exit(127);
        }
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        Outcome O;
        // Status must be asked which way the child ended before an exit code is taken from it.
        O.Signalled = WIFSIGNALED(Status);
        O.Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        O.Out = Read(OutFile);
        O.Err = Read(ErrFile);
        return O;
    }

    fs::path Dir;
    std::vector<pid_t> Writers;
};

std::string RowLimit() {
    return "Sorry the number of rows is LIMITED to 1000000.\n";
}

std::string NotRegular(const std::string& P, const char* What) {
    return P + ": Not a regular file (" + What + ")\n";
}

// Cases run one after another on a table that is built first, so the input files, links and the
// endless writer all exist before the first run.
TEST_F(HostileInputTest, EveryHostileInputEndsWithAMessageAndExit2AndWritesNothing) {
    const std::string Zero = Path("zero.gra");
    fs::create_symlink("/dev/zero", Zero);
    const std::string ZeroData = Path("zero.prn");
    fs::create_symlink("/dev/zero", ZeroData);
    std::string Million;
    // Counts from 0 to 1000000 inclusive, which makes 1 000 001 lines, one more than the limit.
    for (int I = 0; I <= 1000000; ++I)
        Million += "1 2\n";
    // Exactly 1 000 000 lines, so the row limit does not stop this file. The memory check must:
    // 4431 MB is more than the 4 096 000 000 bytes allowed.
    const std::string Wide1M = Wide("wide.prn", 1000000);
    const std::string Out = Path("out.gra");
    struct Case {
        const char* What;
        std::vector<std::string> Args;
        // Left empty for the endless pipe, where just the start of the message is compared.
        std::string Err; // the whole of stderr
        // The endless pipe lowers this to 1 GiB, so the tool reaches its limit sooner.
        rlim_t Limit = FourGigabytes;
    };
    const std::vector<Case> Cases = {
        {"two data lines and 20 000 000 blank lines",
         {"fit", Write("blank.prn", "1 2\n3 4\n" + std::string(20000000, '\n'))},
         RowLimit()},
        {"22 columns, then 999 999 blank lines",
         {"convert", Wide1M, Out},
         "Not enough memory to open " + Wide1M + ": it needs about 4431 MB.\n"},
        {"a graph file that is /dev/zero", {"convert", Zero, Out}, NotRegular(Zero, "a device")},
        {"a data file that is /dev/zero", {"fit", ZeroData}, NotRegular(ZeroData, "a device")},
        {"render of /dev/zero", {"render", Zero, Path("out.png")}, NotRegular(Zero, "a device")},
        {"a folder", {"fit", Dir.string() + "/"}, Dir.string() + "/: Is a directory\n"},
        {"a fit of 1 000 001 lines", {"fit", Write("long.prn", Million)}, RowLimit()},
        {"a graph file that is an endless pipe",
         {"convert", Fifo("endless.gra", std::string(1 << 16, '\n'), true), Out},
         "",
         rlim_t(1) << 30},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        const Outcome O = Batch(C.Args, C.Limit);
        EXPECT_FALSE(O.Signalled);
        EXPECT_EQ(O.Exit, 2);
        // rfind with position 0 can match at the start alone, so a result of 0 means that the
        // message begins with this text. The size after it is left open.
        if (!C.Err.empty())
            EXPECT_EQ(O.Err, C.Err);
        else
            EXPECT_EQ(O.Err.rfind("Not enough memory to open " + Path("endless.gra") +
                                      ": it needs about ",
                                  0),
                      0u)
                << O.Err;
        EXPECT_TRUE(O.Out.empty());
        EXPECT_FALSE(fs::exists(Out));
        EXPECT_FALSE(fs::exists(Path("out.png")));
    }
}

TEST_F(HostileInputTest, WhatFitsOpensAsItAlwaysDid) {
    // 21 series of 200 000 rows, nearly all of them empty.
    const Outcome Wide200k = Batch({"convert", Wide("wide.prn", 200000), Path("wide.gra")});
    // The same 22 columns as in the refused case, but with a fifth of the rows, must open under
    // the same limit.
    EXPECT_EQ(Wide200k.Exit, 0) << Wide200k.Err;
    const std::string Chart = Read(Path("wide.gra"));
    // The three header lines take 4, 8 and 3 bytes, 15 together.
    EXPECT_EQ(Chart.substr(0, 15), "21\r\n200000\r\n1\r\n");
    const std::string EmptyRow = " 1.00000000000000E+4932  1.00000000000000E+4932\r\n";
    // A row is 49 bytes with its line end, so this skips the header and the first row, which holds
    // the values, and looks at the second.
    EXPECT_EQ(Chart.substr(15 + 49, 49), EmptyRow);
    // A fit of exactly the row limit.
    std::string Million;
    // Writes points on Y = 2X + 1, from "1 3" to "1000000 2000001", one line for each row allowed.
    for (int I = 1; I <= 1000000; ++I)
        Million += std::to_string(I) + " " + std::to_string(2 * I + 1) + "\n";
    const Outcome Fit = Batch({"fit", Write("million.prn", Million)});
    EXPECT_EQ(Fit.Exit, 0) << Fit.Err;
    // Checks that a result was printed, by its first label and the tab; the value is not compared.
    EXPECT_EQ(Fit.Out.substr(0, 2), "A\t");
}

TEST_F(HostileInputTest, APipeIsReadOnceAndGivesWhatTheSameFileGives) {
    const std::string Data = "1 10 100\n2 20 200\n3 35 290\n\n";
    const std::string File = Write("table.prn", Data);
    const Outcome FromFile = Batch({"convert", File, Path("file.gra")});
    ASSERT_EQ(FromFile.Exit, 0) << FromFile.Err;
    // The writer sends the text once and exits, so a tool that opened the pipe again for a second
    // pass would find no writer left.
    const Outcome FromPipe = Batch({"convert", Fifo("pipe.prn", Data), Path("pipe.gra")});
    ASSERT_EQ(FromPipe.Exit, 0) << FromPipe.Err;
    std::string Piped = Read(Path("pipe.gra")), Filed = Read(Path("file.gra"));
    // The series' titles hold no file name; the two charts are the same.
    EXPECT_EQ(Piped, Filed);

    const Outcome FitFile = Batch({"fit", "--column", "2", File});
    // A new FIFO is needed for each run, since the text of the earlier one has been used up.
    const Outcome FitPipe = Batch({"fit", "--column", "2", Fifo("fit.prn", Data)});
    EXPECT_EQ(FitPipe.Exit, 0) << FitPipe.Err;
    EXPECT_EQ(FitPipe.Out, FitFile.Out);

    // A graph file through a pipe renders as the file does.
    const Outcome Render = Batch({"render", Fifo("chart.gra", Filed), Path("chart.png")});
    EXPECT_EQ(Render.Exit, 0) << Render.Err;
    EXPECT_TRUE(fs::exists(Path("chart.png")));
}

TEST_F(HostileInputTest, SavingOverWhatIsNoRegularFileReplacesNothing) {
    const std::string In = Write("in.prn", "1 2\n2 4\n");
    // This FIFO has no reader. A tool that opened it for writing in the usual blocking way would
    // hang here, so the refusal has to come before the open.
    const std::string Fifo = Path("out.gra");
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    const Outcome OverFifo = Batch({"convert", In, Fifo});
    EXPECT_EQ(OverFifo.Exit, 2);
    EXPECT_EQ(OverFifo.Err, NotRegular(Fifo, "a FIFO"));
    // Renaming a finished temporary file over the path would have left a regular file here.
    EXPECT_TRUE(fs::is_fifo(Fifo));
    const std::string Null = Path("null.gra");
    // Goes through a link in the test folder, and the message must still call the target a device.
    fs::create_symlink("/dev/null", Null);
    const Outcome OverDevice = Batch({"convert", In, Null});
    EXPECT_EQ(OverDevice.Exit, 2);
    EXPECT_EQ(OverDevice.Err, NotRegular(Null, "a device"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // The longest legal names save, the temporary name beside them is short.
    const std::string Long = Path(std::string(237, 'g') + ".gra");
    const Outcome LongName = Batch({"convert", In, Long});
    EXPECT_EQ(LongName.Exit, 0) << LongName.Err;
    EXPECT_TRUE(fs::is_regular_file(Long));
}

} // namespace

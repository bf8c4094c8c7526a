#include "core/config_file.h"
#include "core/data_file.h"
#include "core/file_checks.h"
#include "core/file_names.h"
#include "core/graph_file.h"
#include "core/graph_settings.h"
#include "core/number_text.h"
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tessel::test {
namespace {

namespace fs = std::filesystem;

// Decimal megabytes, as the messages count them: a need of 4431 * Mb is expected to read "4431
// MB".
constexpr std::uint64_t Mb = 1000000;

// The process id in the folder name keeps test programs running side by side out of each other's
// files.
class FileChecksTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Dir = fs::temp_directory_path() / ("tessel-checks-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would otherwise bring its old files
        // into this test.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    // Takes things down in the reverse order of SetUp, the base class last. Closing the socket
    // does not remove its entry in the folder; remove_all does that.
    void TearDown() override {
        Doc().SetMemoryLimits.reset();
        if (Socket >= 0) ::close(Socket);
        fs::remove_all(Dir);
        CoreTest::TearDown();
    }
    std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }
    std::string Put(const std::string& Name, std::string_view Bytes) const {
        const std::string Path = PathOf(Name);
        // The stream is a temporary, so the file is written and closed before the path is
        // returned. An existing file of that name is emptied first.
        std::ofstream(Path, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
        return Path;
    }

    // One 22-column line, then blank lines: Open plans 21 series of Lines rows.
    std::string WideFile(const std::string& Name, int Lines) const {
        // Lines must be at least 1, since Lines - 1 is converted to an unsigned count. The file
        // stays small whatever it plans: a million lines take 1,000,056 bytes.
        std::string Text;
        for (int I = 0; I < 22; ++I)
            Text += std::to_string(I) + ' ';
        Text += '\n';
        Text.append(std::size_t(Lines - 1), '\n');
        return Put(Name, Text);
    }

    DataOpenResult Open(const std::string& Path) { return OpenDataFile(Doc(), Path, nullptr); }

    // Every kind of file that is not a regular one, by name.
    struct Special {
        std::string Path;
        FileKind Kind;
        // The words in brackets at the end of the refusal message.
        const char* Reason;
    };
    // To be called once in a test: the names in the folder are fixed and would be taken the second
    // time, and Socket holds a single descriptor.
    std::vector<Special> SpecialFiles() {
        std::vector<Special> List;
        List.push_back({"/dev/zero", FileKind::Device, "a device"});
        const std::string Link = PathOf("zero.gra");
        // The link has to be reported as the device it leads to, so the check must look through
        // links.
        fs::create_symlink("/dev/zero", Link);
        List.push_back({Link, FileKind::Device, "a device"});
        // Nobody writes to this FIFO, so a reader that opened it in the ordinary blocking way
        // would wait forever.
        const std::string Fifo = PathOf("pipe.prn");
        EXPECT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
        List.push_back({Fifo, FileKind::Fifo, "a FIFO"});
        const std::string SocketPath = PathOf("socket.gra");
        Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        // Copying at most one byte less than the field holds leaves the last zero of the cleared
        // address in place, which ends the path.
        SocketPath.copy(Address.sun_path, sizeof Address.sun_path - 1);
        // Binding is what creates the socket's entry in the folder.
        EXPECT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
        List.push_back({SocketPath, FileKind::Socket, "a socket"});
        return List;
    }

    fs::path Dir;
    // -1 means that no socket was opened, and TearDown then closes none.
    int Socket = -1;
    // The series the readers made: those of the test's document.
    static const std::vector<Series*>& Created() { return Doc().SeriesList(); }
};

TEST_F(FileChecksTest, TheBudgetIsTheSmallerLimitAndANeedBeyondItIsRefused) {
    struct Case {
        std::uint64_t Need;
        MemoryLimits Limits;
        bool Refused;
    };
    // UINT64_MAX takes a limit out of play. A need equal to the smaller limit passes and one byte
    // more is refused; 3 MB against 2 MB and 8 MB is refused whichever of the two limits is the
    // smaller.
    const Case Cases[] = {
        {100 * Mb, {UINT64_MAX, UINT64_MAX}, false},
        {100 * Mb, {100 * Mb, UINT64_MAX}, false},
        {100 * Mb + 1, {100 * Mb, UINT64_MAX}, true},
        {100 * Mb + 1, {UINT64_MAX, 100 * Mb}, true},
        {3 * Mb, {2 * Mb, 8 * Mb}, true},
        {3 * Mb, {8 * Mb, 2 * Mb}, true},
        {3 * Mb, {8 * Mb, 4 * Mb}, false},
    };
    for (const Case& C : Cases) {
        const std::string Refusal = MemoryRefusal("run.prn", C.Need, C.Limits);
        // An empty text means that the file may be opened.
        EXPECT_EQ(!Refusal.empty(), C.Refused)
            << C.Need << " " << C.Limits.Available << " " << C.Limits.AddressSpaceLeft;
    }
    EXPECT_EQ(MemoryRefusal("/data/run.prn", 4431 * Mb, {4000 * Mb, UINT64_MAX}),
              "Not enough memory to open /data/run.prn: it needs about 4431 MB.");
    // Even 10 bytes are told as 1 MB, so that a small need does not read as 0 MB.
    EXPECT_EQ(NotEnoughMemoryMessage("a.gra", 10),
              "Not enough memory to open a.gra: it needs about 1 MB.");
}

// A check passed to the reader holds for the file it was made of: the file
// replaced since by one too big for memory is checked again and refused.
TEST_F(FileChecksTest, TheReaderTakesACheckOnlyOfTheSameFile) {
    const std::string Path = Put("chart.gra", "1\r\n");
    const std::optional<FileIdentity> Before = IdentityOfFile(Path);
    ASSERT_TRUE(Before);
    std::string Big;
    for (int R = 0; R < 20000; ++R)
        Big += "1 2\r\n";
    // Same path, other content: the file grows from 3 bytes to 20000 lines of 5 bytes.
    Put("chart.gra", Big);
    const std::optional<FileIdentity> After = IdentityOfFile(Path);
    ASSERT_TRUE(After);
    EXPECT_FALSE(*After == *Before);
    // The limit equals the 100,000 bytes of the text, so the estimate for its lines takes the need
    // beyond it once the file is counted.
    Doc().SetMemoryLimits = MemoryLimits{100 * 1000, UINT64_MAX};
    const GraphReadResult Stale =
        ReadGraphFile(Doc(), Path, nullptr, nullptr, CheckedGraphFile{10, *Before});
    // rfind from position 0 asks whether the message begins with these words.
    EXPECT_EQ(Stale.Message.rfind("Not enough memory to open ", 0), 0u) << Stale.Message;
    // The same file with its own check is not counted again: the reader goes
    // on to read it (and finds it no chart).
    const GraphReadResult Same =
        ReadGraphFile(Doc(), Path, nullptr, nullptr, CheckedGraphFile{10, *After});
    EXPECT_EQ(Same.Message.find("Not enough memory"), std::string::npos) << Same.Message;
}

TEST_F(FileChecksTest, TheMachinesLimitsComeFromTheSystem) {
    const MemoryLimits Machine = CurrentMemoryLimits();
    EXPECT_GT(Machine.Available, 0u);
    EXPECT_LT(Machine.Available, UINT64_MAX); // /proc/meminfo or sysconf answers
    // Limits set on the document take the place of the machine's, and the budget is the smaller of
    // 5 and 7.
    Doc().SetMemoryLimits = MemoryLimits{5, 7};
    EXPECT_EQ(MemoryBudget(Doc().OpenMemoryLimits()), 5u);
}

TEST_F(FileChecksTest, AFailedAllocationWhileReadingTellsTheFileAndItsNeed) {
    // Runs a read that is expected to fail and hands back the exception for inspection. Since the
    // lambda returns a value it cannot use ASSERT, so a read without a failure is recorded and an
    // empty shortage returned.
    const auto Shortage = [](const auto& Read) -> TMemoryShortage {
        try {
            ReadingWithNeed("outer.prn", 7, Read);
        } catch (const TMemoryShortage& Failure) {
            return Failure;
        }
        ADD_FAILURE() << "no shortage";
        return {"", 0};
    };
    // A plain bad_alloc knows no file, so the name and need given to ReadingWithNeed are filled
    // in.
    const TMemoryShortage Plain = Shortage([] { throw std::bad_alloc(); });
    EXPECT_EQ(Plain.FileName, "outer.prn");
    EXPECT_EQ(Plain.Need, 7u);
    // The innermost reader knows the file best.
    const TMemoryShortage Inner = Shortage([] { throw TMemoryShortage("inner.gra", 9); });
    EXPECT_EQ(Inner.FileName, "inner.gra");
    EXPECT_EQ(Inner.Need, 9u);
    // When nothing fails, the result of the read is passed through.
    EXPECT_EQ(ReadingWithNeed("a.prn", 1, [] { return 5; }), 5);
}

TEST_F(FileChecksTest, EstimatesCountEveryPlannedRowOfEverySeries) {
    // One wide line and 999 999 blank lines: 21 series of a million rows.
    EXPECT_EQ(DataOpenNeed(1000000, 21), 21 * 1000000 * SeriesRowBytes);
    // The product would overflow 64 bits, so the estimate stops at the largest value; a wrapped
    // one could look small enough to fit.
    EXPECT_EQ(DataOpenNeed(UINT64_MAX, 21), UINT64_MAX);
    // A chart needs the bytes of its file plus a fixed amount for each line.
    EXPECT_EQ(GraphOpenNeed(4900, 100), 4900 + 100 * GraphRowBytes);
    // A graph file has at most 21 series of a million rows, whatever its lines.
    EXPECT_EQ(GraphOpenNeed(10, UINT64_MAX), 10 + 21 * std::uint64_t(1000000) * GraphRowBytes);
}

TEST_F(FileChecksTest, ADataFileItsSeriesWouldNotFitInIsRefusedBeforeAnythingIsCreated) {
    const std::string Path = WideFile("wide.prn", 1000000);
    // 21 series of 1,000,000 rows at 211 bytes each come to 4431 MB, more than the 4000 allowed.
    Doc().SetMemoryLimits = MemoryLimits{4000 * Mb, UINT64_MAX};
    int Plans = 0;
    const DataOpenResult R =
        OpenDataFile(Doc(), Path, nullptr, [&Plans](const DataOpenPlan&) { ++Plans; });
    EXPECT_EQ(R.ScanError, "Not enough memory to open " + Path + ": it needs about 4431 MB.");
    EXPECT_TRUE(Created().empty());
    // The refusal comes before the plan is handed to the caller.
    EXPECT_EQ(Plans, 0);
    // With the memory it needs, the same file opens as it always did.
    Doc().SetMemoryLimits = MemoryLimits{UINT64_MAX, UINT64_MAX};
    const std::string Small = WideFile("small.prn", 1000);
    const DataOpenResult Opened = Open(Small);
    EXPECT_TRUE(Opened.ScanError.empty());
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(Created().size(), 21u);
    // Blank lines count as rows: one line holds numbers, yet the series has 1000.
    EXPECT_EQ(Created()[0]->MaxIndex, 1000);
}

TEST_F(FileChecksTest, AGraphFileItsSeriesWouldNotFitInIsRefusedBeforeAnythingIsRead) {
    std::string Text = "1\r\n3\r\n1\r\n";
    for (int I = 0; I < 3; ++I)
        Text += " 1.00000000000000E+0000  2.00000000000000E+0000\r\n";
    const std::string Path = Put("small.gra", Text);
    // The text is 156 bytes and would fit into 256; the estimate for its lines takes it over. This
    // time the address space is the limit that refuses.
    Doc().SetMemoryLimits = MemoryLimits{UINT64_MAX, 256};
    int Made = 0;
    const GraphReadResult R = ReadGraphFile(Doc(), Path, [&Made](Series&) {
        ++Made;
        return true;
    });
    EXPECT_FALSE(R.Ok);
    // The estimate counts all 6 lines of the file, the three before the rows included.
    const std::uint64_t Need = GraphOpenNeed(Text.size(), 6);
    EXPECT_EQ(R.Message, NotEnoughMemoryMessage(Path, Need));
    EXPECT_EQ(Made, 0);
    std::uint64_t Counted = 0;
    // The check called by itself must agree with the reader, both in the message and in the need
    // it reports.
    EXPECT_EQ(GraphFileOpenProblem(Path, nullptr, *Doc().SetMemoryLimits, &Counted), R.Message);
    EXPECT_EQ(Counted, Need);
}

TEST_F(FileChecksTest, TheGraphFileCheckCountsLinesAsTheReadersEndThemAcrossItsBlocks) {
    // The check reads 64 KB at a time: a CR LF split by that boundary is one line end.
    constexpr std::size_t Block = std::size_t(1) << 16;
    // In the first text the CR is the last byte of one block and the LF the first of the next: one
    // line end, then "b", so 2 lines. In the second, CR, CR LF and LF make 3. LF followed by CR,
    // as in the third, is two line ends. A last line without an end counts too.
    const struct {
        std::string Text;
        std::uint64_t Lines;
    } Cases[] = {
        {std::string(Block - 1, 'a') + "\r\nb", 2},
        {std::string(Block - 1, 'a') + "\r\r\n\n", 3},
        {std::string(Block, 'a') + "\n\rb\r", 3},
        {"a\rb\nc", 3},
    };
    for (const auto& C : Cases) {
        const std::string Path = Put("lines.gra", C.Text);
        // Memory for this chart and no more: the lines are counted.
        const std::uint64_t Exact = GraphOpenNeed(C.Text.size(), C.Lines);
        std::uint64_t Need = 0;
        EXPECT_EQ(GraphFileOpenProblem(Path, nullptr, MemoryLimits{Exact, UINT64_MAX}, &Need), "");
        EXPECT_EQ(Need, Exact) << C.Lines;
        // Memory for a chart of a line end per byte: they need no counting,
        // and there is no estimate.
        const std::uint64_t Bound = GraphOpenNeed(C.Text.size(), C.Text.size());
        // A line takes at least one byte, so the file size is an upper bound for the number of
        // lines. Need still holds Exact from the call before, so the 0 expected below shows that
        // the check clears it.
        EXPECT_EQ(GraphFileOpenProblem(Path, nullptr, MemoryLimits{Bound, UINT64_MAX}, &Need), "");
        EXPECT_EQ(Need, 0u) << C.Lines;
    }
}

TEST_F(FileChecksTest, WhatIsNoRegularFileIsRefusedByEveryReaderWithoutWaiting) {
    for (const Special& S : SpecialFiles()) {
        SCOPED_TRACE(S.Path);
        const std::string Message = S.Path + ": Not a regular file (" + S.Reason + ")";
        EXPECT_EQ(KindOfFile(S.Path), S.Kind);
        EXPECT_EQ(NotRegularFileMessage(S.Path, S.Kind), Message);
        // From here the same path goes through one entry point after another, and each has to
        // answer with the same message. Reading /dev/zero instead would never come to an end.
        DataFileShape Shape;
        std::string Error;
        EXPECT_FALSE(CountDataFile(S.Path, Shape, Error));
        EXPECT_EQ(Error, Message);
        EXPECT_EQ(Open(S.Path).ScanError, Message);
        int Made = 0;
        const GraphReadResult Graph = ReadGraphFile(Doc(), S.Path, [&Made](Series&) {
            ++Made;
            return false;
        });
        EXPECT_EQ(Graph.Message, Message);
        EXPECT_EQ(GraphFileOpenProblem(S.Path), Message);
        EXPECT_EQ(Made, 0);
        EXPECT_EQ(FileReadProblem(S.Path), Message);
        // A marker value: the failed load must put the default back and not leave the old setting.
        Doc().MaxDataIndex = 77;
        const ConfigLoadResult Config = LoadConfig(S.Path, Doc());
        EXPECT_TRUE(Config.Failed);
        EXPECT_EQ(Config.Message, Message);
        EXPECT_EQ(Doc().MaxDataIndex, DefaultMaxDataIndex);
        std::string Text;
        EXPECT_EQ(LoadInputText(S.Path, InputKinds::RegularOnly, 1000, Text, Error),
                  LoadOutcome::Failed);
        EXPECT_EQ(Error, Message);
    }
    EXPECT_TRUE(Created().empty());
}

TEST_F(FileChecksTest, ReadingStopsPastTheLargestFileAChartCanComeFrom) {
    // Sparse files: as long as the bounds, without the disk space.
    const std::string Graph = PathOf("huge.gra");
    // resize_file needs an existing file, so one byte is written first.
    std::ofstream(Graph).put(' ');
    // One byte beyond the bound is enough to be refused.
    fs::resize_file(Graph, MaxGraphFileBytes() + 1);
    const GraphReadResult R = ReadGraphFile(Doc(), Graph);
    EXPECT_EQ(R.Message, "The file " + Graph + " has an incompatible format.");
    // Nothing but separators and no line end: a data file of no lines, past the bound.
    const std::string Data = PathOf("huge.prn");
    std::ofstream(Data).put(' ');
    fs::resize_file(Data, MaxDataFileBytes() + 1);
    DataFileShape Shape;
    std::string Error;
    EXPECT_FALSE(CountDataFile(Data, Shape, Error));
    EXPECT_EQ(Error, "The file " + Data + " has an incompatible format.");
    // The bounds hold the largest files the program writes.
    EXPECT_GE(MaxGraphFileBytes(), 21 * (std::uint64_t(1000000) * 49 + 17 * 25));
    EXPECT_GE(MaxDataFileBytes(), std::uint64_t(1000000) * 49);
}

TEST_F(FileChecksTest, LoadingAnInputStopsAtItsLimit) {
    const std::string Path = Put("ten.txt", "0123456789");
    std::string Text, Error;
    // The limit is inclusive: ten bytes are too long for 9 and are loaded with 10. A text that is
    // too long delivers no part of itself.
    EXPECT_EQ(LoadInputText(Path, InputKinds::RegularOnly, 9, Text, Error), LoadOutcome::TooLong);
    EXPECT_TRUE(Text.empty());
    EXPECT_EQ(LoadInputText(Path, InputKinds::RegularOnly, 10, Text, Error), LoadOutcome::Loaded);
    EXPECT_EQ(Text, "0123456789");
    EXPECT_EQ(LoadInputText(PathOf("none.txt"), InputKinds::RegularOnly, 10, Text, Error),
              LoadOutcome::Failed);
    // A missing file is told by its path and the system's reason.
    EXPECT_EQ(Error, PathOf("none.txt") + ": No such file or directory");
}

TEST_F(FileChecksTest, LinesAreCountedAsTheReadersEndThem) {
    // An empty text has no lines, and an unfinished last line counts as one. "\r\r\n\n" is CR, CR
    // LF and LF, so 3, the same answer the graph file check gives across its blocks.
    const std::pair<std::string_view, std::uint64_t> Cases[] = {
        {"", 0},       {"a", 1},        {"a\r\n", 1},  {"a\r\nb", 2},
        {"\n\n\n", 3}, {"\r\r\n\n", 3}, {"a\rb\n", 2},
    };
    for (const auto& [Text, Lines] : Cases)
        EXPECT_EQ(CountTextLines(Text), Lines) << Text;
}

TEST_F(FileChecksTest, ATextWindowTakesTheMostWholeLinesWithinItsLimits) {
    const std::size_t Limit = MaxTextWindowBytes;
    const std::string Line(99, 'x');
    // Lines of 100 bytes: the cut falls after the last whole line within 4 MB.
    std::string Big;
    while (Big.size() < Limit + 1000)
        Big += Line + "\n";
    EXPECT_EQ(TextWindowCut(Big), Limit / 100 * 100);
    // Within the limits: all of it.
    EXPECT_EQ(TextWindowCut(std::string_view(Big).substr(0, 5000)), 5000u);
    EXPECT_EQ(TextWindowCut(""), 0u);
    // Too many lines: the 500000th ends it.
    const std::string Short(MaxTextWindowLines + 10, '\n');
    EXPECT_EQ(TextWindowCut(Short), MaxTextWindowLines);
    // One line longer than the limit, of two-byte characters: cut between them.
    std::string Long;
    while (Long.size() < Limit + 10)
        Long += "\xc3\xa9";
    const std::size_t Cut = TextWindowCut(std::string("a") + Long);
    EXPECT_LE(Cut, Limit);
    EXPECT_EQ(Cut % 2, 1u); // "a", then whole characters
}

TEST_F(FileChecksTest, TheEmptyFieldIsTheFormattedMarker) {
    // The field is a constant of its own, so a change to the number format or to the marker must
    // be carried over to it.
    EXPECT_EQ(std::string(EmptyRealField), FormatRealField(EmptyValue));
}

} // namespace
} // namespace tessel::test

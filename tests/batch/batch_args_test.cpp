/*
 * Checks the command line of tessel-batch: its help, version, usage errors and progress output.
 * The first tests call BatchMain in this process through Main and compare the exit status and both
 * streams with the command table and UsageText. The last two run the built program through a
 * shell, because the environment and the kind of output stream matter there. Expected texts are
 * mostly built from the table itself, so a changed synopsis is followed without editing the tests.
 */
#include "batch_args.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tessel::batch {
namespace {

struct Finished {
    int Status = -1;
    std::string Out, Err;
};

// Runs the tool in this process with string streams for its output and its errors, so a test can
// tell which of the two a text went to. Args starts with the command; no program name goes before
// it.
Finished Main(const std::vector<std::string>& Args) {
    std::ostringstream O, E;
    Finished F;
    F.Status = BatchMain(Args, O, E);
    F.Out = O.str();
    F.Err = E.str();
    return F;
}

// The whole version answer, newline included; the same text is expected from BatchMain and from
// the built program.
std::string Version() {
    return std::string("tessel-batch (Tessel Graphics) ") + TESSEL_PROJECT_VERSION + "\n";
}

TEST(BatchArgs, EveryCommandAnswersHelpAndVersionEvenBesideWrongArguments) {
    for (const CommandEntry& C : BatchCommands()) {
        const std::string Name(C.Name);
        const std::string Usage = "usage: tessel-batch " + std::string(C.Synopsis) + "\n";
        // In the last two sets --help comes after an unknown option or three file names. Help
        // still has to win: status ExitOk, the help text on the output and nothing on the error
        // stream.
        for (const std::vector<std::string>& Args : {std::vector<std::string>{Name, "--help"},
                                                     {Name, "-h"},
                                                     {Name, "--bogus", "--help"},
                                                     {Name, "a", "b", "c", "--help"}}) {
            const Finished F = Main(Args);
            EXPECT_EQ(F.Status, ExitOk) << Name;
            EXPECT_EQ(F.Out, CommandHelp(C)) << Name;
            EXPECT_EQ(F.Out.substr(0, Usage.size()), Usage) << Name;
            EXPECT_EQ(F.Err, "") << Name;
        }
        const Finished V = Main({Name, "--version"});
        EXPECT_EQ(V.Status, ExitOk) << Name;
        EXPECT_EQ(V.Out, Version()) << Name;
    }
    // Without a command, help is the usage of the whole tool instead of one command's.
    for (const char* Ask : {"--help", "-h"}) {
        const Finished F = Main({Ask});
        EXPECT_EQ(F.Status, ExitOk);
        EXPECT_EQ(F.Out, UsageText());
    }
    EXPECT_EQ(Main({"--version"}).Out, Version());
}

// The usage text is written by hand; the parser works from the option
// table. Each command's synopsis must name exactly its options (with their
// values) and as many file names as it takes.
TEST(BatchArgs, TheUsageTextShowsEveryCommandAsItsParserTakesIt) {
    const std::string Usage = UsageText();
    for (const CommandEntry& C : BatchCommands()) {
        const std::string Synopsis(C.Synopsis);
        // The line breaks at both ends make this match a whole line, indented by two spaces, so a
        // synopsis that is only the start of a longer line does not pass.
        EXPECT_NE(Usage.find("\n  " + Synopsis + "\n"), std::string::npos) << Synopsis;
        std::istringstream Words(Synopsis);
        std::string Word;
        Words >> Word;
        EXPECT_EQ(Word, C.Name);
        std::vector<std::string> Options;
        std::size_t Files = 0;
        while (Words >> Word) {
            // Brackets go first so that dots inside them end up last: "[X...]" becomes "X..." and
            // then "X".
            std::erase_if(Word, [](char Ch) { return Ch == '[' || Ch == ']'; });
            if (Word.ends_with("...")) Word.resize(Word.size() - 3);
            if (!Word.starts_with("--")) {
                ++Files;
                continue;
            }
            Options.push_back(Word);
            const auto Entry =
                std::find_if(C.Options.begin(), C.Options.end(),
                             [&Word](const CommandOption& O) { return O.Name == Word; });
            // Stops the test here, since Entry is dereferenced next and the end iterator must not
            // be.
            ASSERT_NE(Entry, C.Options.end()) << Synopsis << ": " << Word;
            if (!Entry->Value.empty()) {
                // Reads the option's value now, so that the outer loop does not count it as a file
                // name. With "--size WxH", WxH is taken here and Files stays as it was.
                ASSERT_TRUE(Words >> Word) << Synopsis;
                std::erase_if(Word, [](char Ch) { return Ch == '[' || Ch == ']'; });
                if (Word.ends_with("...")) Word.resize(Word.size() - 3);
                EXPECT_EQ(Word, Entry->Value) << Synopsis;
            }
        }
        // Every option named in the synopsis was found in the table above, so equal counts mean
        // the table has none left out, as long as the synopsis names none twice.
        EXPECT_EQ(Options.size(), C.Options.size()) << Synopsis;
        EXPECT_EQ(Files, C.Files) << Synopsis;
    }
}

TEST(BatchArgs, UsageErrorsSayWhatIsWrongThenTheCommandsUsage) {
    struct Case {
        std::vector<std::string> Args;
        std::string Reason;
    };
    // Covers wrong numbers of file names, a value missing at the end of the line and unknown
    // options. The noun follows the number wanted, not the number given: "1 file name wanted, 2
    // given" but "2 file names wanted, 1 given". After --colour two words are left where fit takes
    // one name, yet the unknown option is what gets reported.
    const Case Cases[] = {
        {{"fit"}, "tessel-batch fit: 1 file name wanted, 0 given"},
        {{"fit", "a.prn", "b.prn"}, "tessel-batch fit: 1 file name wanted, 2 given"},
        {{"fit", "a.prn", "--type"}, "tessel-batch fit: --type wants a value N"},
        {{"fit", "--colour", "2", "a.prn"}, "tessel-batch fit: unknown option --colour"},
        {{"convert", "a.prn"}, "tessel-batch convert: 2 file names wanted, 1 given"},
        {{"convert", "a.prn", "b.gra", "--landscape"},
         "tessel-batch convert: unknown option --landscape"},
        {{"render", "a.gra", "b.png", "--size"}, "tessel-batch render: --size wants a value WxH"},
        {{"print", "a.gra"}, "tessel-batch print: 2 file names wanted, 1 given"},
        {{"print-data", "a.gra", "b.pdf", "--mono"},
         "tessel-batch print-data: unknown option --mono"},
    };
    for (const Case& C : Cases) {
        const Finished F = Main(C.Args);
        EXPECT_EQ(F.Status, ExitUsage) << C.Reason;
        const CommandEntry* Entry = FindCommand(C.Args[0]);
        ASSERT_NE(Entry, nullptr);
        // The reason comes first, then the usage of this command alone, all on the error stream.
        EXPECT_EQ(F.Err, C.Reason + "\nusage: tessel-batch " + std::string(Entry->Synopsis) + "\n");
        EXPECT_EQ(F.Out, "");
    }
    // With no command there is no reason to name, so the error stream gets just the usage text; an
    // unknown command gets a line of its own before it.
    const Finished None = Main({});
    EXPECT_EQ(None.Status, ExitUsage);
    EXPECT_EQ(None.Err, UsageText());
    const Finished Unknown = Main({"plot", "a.gra"});
    EXPECT_EQ(Unknown.Status, ExitUsage);
    EXPECT_EQ(Unknown.Err, "tessel-batch: unknown command plot\n" + UsageText());
}

// Help and the version need no display: no command that draws has started Qt yet.
TEST(BatchArgs, TheToolAnswersHelpAndVersionWithoutADisplay) {
    for (const char* Args : {"--version", "--help", "fit --help", "render --help",
                             "print --version", "print-data -h", "convert --help"}) {
        // env -u takes the variables away from the program only, not from this test. 2>&1 joins
        // the error stream to Out, so a complaint printed ahead of the answer would fail the check
        // of how Out starts.
        const std::string Line = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                 std::string(TESSEL_BATCH_EXE) + " " + Args + " 2>&1";
        std::FILE* Pipe = ::popen(Line.c_str(), "r");
        ASSERT_NE(Pipe, nullptr);
        std::string Out;
        std::array<char, 4096> Chunk{};
        for (std::size_t Got; (Got = std::fread(Chunk.data(), 1, Chunk.size(), Pipe)) > 0;)
            Out.append(Chunk.data(), Got);
        const int Status = ::pclose(Pipe);
        // The exit code can be read only after a normal exit, so WIFEXITED is asked first; a
        // program ended by a signal fails here.
        EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Args;
        EXPECT_TRUE(Out.starts_with("usage: tessel-batch ") || Out == Version()) << Args << Out;
    }
}

// print-data tells a person at a terminal how far it is; into a file or a
// pipe it says nothing.
TEST(BatchArgs, PrintDataShowsItsProgressOnlyToATerminal) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string Dir = ::testing::TempDir() + "tessel-progress-" + std::to_string(::getpid());
    std::filesystem::create_directories(Dir);
    const std::string Prn = Dir + "/rows.prn", Gra = Dir + "/rows.gra", Pdf = Dir + "/rows.pdf";
    {
        std::ofstream Out(Prn, std::ios::binary);
        // Writes 300 rows, from "1 2" to "300 600"; the row counts expected below rest on this
        // number.
        for (int R = 1; R <= 300; ++R)
            Out << R << " " << R * 2 << "\r\n";
    }
    const auto Run = [](const std::string& Line) {
        std::FILE* Pipe = ::popen(Line.c_str(), "r");
        std::string Out;
        std::array<char, 4096> Chunk{};
        for (std::size_t Got; Pipe && (Got = std::fread(Chunk.data(), 1, Chunk.size(), Pipe)) > 0;)
            Out.append(Chunk.data(), Got);
        if (Pipe) ::pclose(Pipe);
        return Out;
    };
    // convert is to print nothing on either stream. The test stops if it does, since print-data
    // needs the graph file made here.
    ASSERT_EQ(Run(std::string(TESSEL_BATCH_EXE) + " convert " + Prn + " " + Gra + " 2>&1"), "");
    const std::string Command = std::string(TESSEL_BATCH_EXE) + " print-data " + Gra + " " + Pdf;
    // script(1) gives the command a terminal of its own.
    const std::string OnTerminal = Run("script -qec '" + Command + "' /dev/null 2>&1");
    EXPECT_NE(OnTerminal.find("print-data: 100 % (300 of 300 rows)"), std::string::npos)
        << OnTerminal;
    // A report from partway through: 48 * 100 / 300 = 16 %. The \r before it returns to the start
    // of the line, so a report is written over the one before.
    EXPECT_NE(OnTerminal.find("\rprint-data: 16 % (48 of 300 rows)"), std::string::npos)
        << OnTerminal;
    // The same command again, now with both streams going into the pipe popen made, so no progress
    // may appear.
    EXPECT_EQ(Run(Command + " 2>&1"), "");
    std::filesystem::remove_all(Dir);
}

} // namespace
} // namespace tessel::batch

/*
 * Feeds graph files without a value to the commands that read one, in process and through a common
 * function pointer type, and checks exit code, both streams and the absence of output files. The
 * fixture works in a temporary folder named after the process id, so test processes running side
 * by side do not meet. Run replaces Out and Err at each call, so checks must come before the next
 * one.
 */
#include "convert_command.h"
#include "fit_command.h"
#include "render_commands.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace tessel::batch {
namespace {

namespace fs = std::filesystem;

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// The commands that read a graph file, each with its arguments after the file.
struct GraphCommand {
    const char* Name;
    Command Run;
    std::vector<std::string> After;
};

class GraphInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("tessel-graph-input-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
    std::string Write(const std::string& Name, const std::string& Text) const {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a command opens the file.
        std::ofstream(Path(Name), std::ios::binary) << Text;
        return Path(Name);
    }

    std::vector<GraphCommand> Commands() const {
        // The arguments in After are output files, which the test relies on when it checks that
        // none exists; fit has none.
        return {{"fit", FitCommand, {}},
                {"convert", ConvertCommand, {Path("out.gra")}},
                {"render", RenderCommand, {Path("out.png")}},
                {"print", PrintCommand, {Path("out.pdf")}},
                {"print-data", PrintDataCommand, {Path("out.pdf")}}};
    }

    int Run(Command C, std::vector<std::string> Args) {
        std::ostringstream O, E;
        const int Code = C(Args, O, E);
        Out = O.str();
        Err = E.str();
        return Code;
    }

    fs::path Dir;
    std::string Out, Err;
};

// A file with no value in it is no chart: every command says so and writes nothing.
TEST_F(GraphInputTest, AnEmptyGraphFileIsIncompatibleEverywhere) {
    // The second text has a 2 after byte 1A, and the test expects that 2 not to count as a value.
    for (const std::string& Text : {std::string(), std::string("  \r\n\t\r\n \x1a 2\r\n")}) {
        const std::string File = Write("empty.gra", Text);
        for (const GraphCommand& C : Commands()) {
            std::vector<std::string> Args{File};
            Args.insert(Args.end(), C.After.begin(), C.After.end());
            EXPECT_EQ(Run(C.Run, Args), ExitUsage) << C.Name << " of " << Text.size() << " bytes";
            EXPECT_EQ(Err, "The file " + File + " has an incompatible format.\n") << C.Name;
            EXPECT_EQ(Out, "") << C.Name;
            for (const std::string& Output : C.After)
                EXPECT_FALSE(fs::exists(Output)) << C.Name;
        }
    }
}

} // namespace
} // namespace tessel::batch

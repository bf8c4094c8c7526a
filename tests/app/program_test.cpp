#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct Finished {
    int Status = -1;
    std::string Out;
};

// The program run with Args where no display is to be had: no X or Wayland
// display and no Qt platform chosen. stderr is left out of Out.
Finished RunWithoutDisplay(const std::string& Args) {
    const std::string Line = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                             std::string(TESSEL_EXE) + " " + Args + " 2>/dev/null";
    Finished F;
    std::FILE* Pipe = ::popen(Line.c_str(), "r");
    if (Pipe == nullptr) return F;
    std::array<char, 4096> Chunk{};
    std::size_t Got = 0;
    while ((Got = std::fread(Chunk.data(), 1, Chunk.size(), Pipe)) > 0)
        F.Out.append(Chunk.data(), Got);
    const int Status = ::pclose(Pipe);
    F.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return F;
}

TEST(ProgramCommandLine, HelpAndVersionAnswerWithoutADisplay) {
    struct Case {
        const char* Args;
        std::string Starts;
    };
    const Case Cases[] = {
        {"--help", "usage: tessel [FILE]\n       tessel --help | --version\n"},
        {"-h", "usage: tessel [FILE]\n"},
        {"--version", std::string("tessel (Tessel Graphics) ") + TESSEL_PROJECT_VERSION + "\n"},
        // Qt's own options before them change nothing.
        {"-style fusion --version", "tessel (Tessel Graphics) "},
    };
    for (const Case& C : Cases) {
        const Finished F = RunWithoutDisplay(C.Args);
        EXPECT_EQ(F.Status, 0) << C.Args;
        EXPECT_EQ(F.Out.substr(0, C.Starts.size()), C.Starts) << C.Args;
    }
    const Finished Help = RunWithoutDisplay("--help");
    for (const char* Said : {"data file (.prn)", "text file", "(.txt)", "graph file (.gra)"})
        EXPECT_NE(Help.Out.find(Said), std::string::npos) << Said;
}

} // namespace

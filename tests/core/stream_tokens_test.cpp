#include "core/stream_tokens.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessel {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> AllTokens(StreamTokens& In) {
    std::vector<std::string> Tokens;
    for (std::string_view T = In.NextToken(); !T.empty(); T = In.NextToken())
        Tokens.emplace_back(T);
    return Tokens;
}

// A file that grows after it was opened is read on past its first size,
// a token across its first end whole, and past the limit it says so.
TEST(StreamTokensTest, AFileReadsItsTokensAsItIsGrownAndCut) {
    const fs::path Path =
        fs::temp_directory_path() / ("tessel-tokens-" + std::to_string(::getpid()));
    struct Case {
        const char* Name;
        std::string Text, Added;
        std::uint64_t Limit;
        std::vector<std::string> Tokens;
        bool TooLong;
    };
    const Case Cases[] = {
        {"as it is", "1 2\r\n 3\t4\n", "", 1000, {"1", "2", "3", "4"}, false},
        {"a token across the first end", "3", "45 6", 1000, {"345", "6"}, false},
        {"grown after opening",
         "1 2\r\n3",
         " 4\r\n5 6\r\n",
         1000,
         {"1", "2", "3", "4", "5", "6"},
         false},
        // What was read with the byte past the limit is there; the reader
        // refuses a file that is too long whatever it holds.
        {"past the limit", "1 2 3", " 4 5 6", 8, {"1", "2", "3", "4", "5", "6"}, true},
    };
    for (const Case& C : Cases) {
        std::ofstream(Path, std::ios::binary) << C.Text;
        const int Fd = ::open(Path.c_str(), O_RDONLY);
        ASSERT_GE(Fd, 0);
        {
            StreamTokens In(Fd, C.Text.size(), C.Limit);
            if (!C.Added.empty()) std::ofstream(Path, std::ios::binary | std::ios::app) << C.Added;
            EXPECT_EQ(AllTokens(In), C.Tokens) << C.Name;
            EXPECT_EQ(In.TooLong(), C.TooLong) << C.Name;
            EXPECT_FALSE(In.Failed()) << C.Name;
            EXPECT_TRUE(In.AtEnd()) << C.Name;
        }
        ::close(Fd);
    }
    fs::remove(Path);
}

} // namespace
} // namespace tessel

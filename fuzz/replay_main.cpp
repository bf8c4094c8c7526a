// Runs a fuzz target once over each input named on the command line: a file,
// or every regular file of a folder in name order. "--optional" before a name
// lets that one be missing (a target without regression inputs yet). Fails
// when an input cannot be read or when no input was run; a broken check
// aborts the run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

namespace fs = std::filesystem;

bool Replay(const fs::path& File) {
    std::ifstream In(File, std::ios::binary);
    if (!In) {
        std::fprintf(stderr, "cannot read %s\n", File.c_str());
        return false;
    }
    const std::vector<char> Bytes{std::istreambuf_iterator<char>(In),
                                  std::istreambuf_iterator<char>()};
    // A copy of exactly Size bytes, as libFuzzer hands them, so that a read
    // past the end is caught by the sanitizers in a fuzzing build.
    const std::vector<std::uint8_t> Input(Bytes.begin(), Bytes.end());
    LLVMFuzzerTestOneInput(Input.data(), Input.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int Replayed = 0;
    bool Optional = false;
    for (int I = 1; I < argc; ++I) {
        if (std::string_view(argv[I]) == "--optional") {
            Optional = true;
            continue;
        }
        const fs::path Arg(argv[I]);
        std::vector<fs::path> Files;
        std::error_code Ec;
        if (std::exchange(Optional, false) && !fs::exists(Arg, Ec)) continue;
        if (fs::is_directory(Arg, Ec)) {
            for (const fs::directory_entry& E : fs::directory_iterator(Arg))
                if (E.is_regular_file()) Files.push_back(E.path());
            std::sort(Files.begin(), Files.end());
        } else {
            Files.push_back(Arg);
        }
        for (const fs::path& F : Files) {
            if (!Replay(F)) return 1;
            ++Replayed;
        }
    }
    std::printf("replayed %d inputs\n", Replayed);
    return Replayed > 0 ? 0 : 1;
}

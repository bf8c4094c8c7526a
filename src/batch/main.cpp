#include "convert_command.h"
#include "fit_command.h"
#include "render_commands.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage =
    "usage: tessel-batch fit [--type N] [--column K] [--at X]... FILE.prn\n"
    "       tessel-batch convert IN.prn|IN.gra OUT.gra\n"
    "       tessel-batch render FILE.gra OUT.bmp|OUT.png [--size WxH] [--screen WIDTH]\n"
    "       tessel-batch print FILE.gra OUT.pdf [--landscape] [--mono]\n"
    "       tessel-batch print-data FILE.gra OUT.pdf [--landscape]\n";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    if (Args.empty() || Args[0] == "--help" || Args[0] == "-h") {
        (Args.empty() ? std::cerr : std::cout) << Usage;
        return Args.empty() ? tessel::batch::ExitUsage : tessel::batch::ExitOk;
    }
    const std::string Command = Args[0];
    Args.erase(Args.begin());
    if (Command == "fit") return tessel::batch::FitCommand(Args, std::cout, std::cerr);
    if (Command == "convert") return tessel::batch::ConvertCommand(Args, std::cout, std::cerr);
    if (Command == "render") return tessel::batch::RenderCommand(Args, std::cout, std::cerr);
    if (Command == "print") return tessel::batch::PrintCommand(Args, std::cout, std::cerr);
    if (Command == "print-data") return tessel::batch::PrintDataCommand(Args, std::cout, std::cerr);
    std::cerr << "tessel-batch: unknown command " << Command << '\n' << Usage;
    return tessel::batch::ExitUsage;
}

#include "batch_args.h"
#include "core/parallel.h"
#include "usable_cores.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Work is shared among the cores the process may use: threads beyond
    // them would only take turns on the same cores.
    const unsigned Cores = tessel::batch::UsableCores();
    const tessel::TWorkThreadsLimit Limit(Cores > 0 ? Cores : tessel::WorkCores());
    return tessel::batch::BatchMain(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                    std::cerr);
}

#include "batch_args.h"
#include "core/parallel.h"
#include "usable_cores.h"

#include <iostream>
#include <malloc.h>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A batch command builds its chart once and ends: the large buffers it
    // gives back (the file's pieces, the pixels of a drawing, a picture's
    // rows) are taken again from the heap instead of each being mapped and
    // faulted in afresh, which costs a small chart a tenth of its time. The
    // columns of the largest chart a file can hold stay below the threshold.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    // Work is shared among the cores the process may use: threads beyond
    // them would only take turns on the same cores.
    const unsigned Cores = tessel::batch::UsableCores();
    const tessel::TWorkThreadsLimit Limit(Cores > 0 ? Cores : tessel::WorkCores());
    return tessel::batch::BatchMain(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                    std::cerr);
}

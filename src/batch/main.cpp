#include "batch_args.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    return tessel::batch::BatchMain(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                    std::cerr);
}

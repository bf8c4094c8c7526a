#pragma once

#include <string>
#include <vector>

namespace tessel::batch::test {

// What one run of tessel-batch as a process gave.
struct BatchRun {
    int Exit = -1; // -1 when it did not exit by itself
    std::string Out, Err;
};

// Runs tessel-batch with Args (no shell between), its output and errors
// caught in files of the folder Scratch.
BatchRun RunBatchProcess(const std::vector<std::string>& Args, const std::string& Scratch);

} // namespace tessel::batch::test

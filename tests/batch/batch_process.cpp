/*
 * Forks and executes the tool, with its descriptors 1 and 2 redirected into two files, then waits
 * for it and returns its exit code with both texts. Each run truncates the same two files, so runs
 * that share a Scratch must not overlap.
 */
#include "batch_process.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tessel::batch::test {

namespace {

std::string ReadWhole(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

} // namespace

BatchRun RunBatchProcess(const std::vector<std::string>& Args, const std::string& Scratch) {
    const std::string OutFile = Scratch + "/batch-stdout", ErrFile = Scratch + "/batch-stderr";
    const pid_t Child = ::fork();
    if (Child == 0) {
        const int Out = ::open(OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int Err = ::open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(Out, 1);
        ::dup2(Err, 2);
        std::vector<char*> Argv{const_cast<char*>(TESSEL_BATCH_EXE)};
        for (const std::string& A : Args)
            Argv.push_back(const_cast<char*>(A.c_str()));
        // execv finds the end of the arguments by this null pointer.
        Argv.push_back(nullptr);
        ::execv(TESSEL_BATCH_EXE, Argv.data());
        ::_exit(127);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    BatchRun Run;
    // An exit code of 127 can also mean that execv failed.
    Run.Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    Run.Out = ReadWhole(OutFile);
    Run.Err = ReadWhole(ErrFile);
    return Run;
}

} // namespace tessel::batch::test

// The command line's run, timed as a separate process on all cores and on one.
#include "CommandLineRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pelmorra::bench {
namespace {

// Runs the program to its end; its exit status, or -1 when it did not exit normally.
int runProgram(const std::vector<std::string>& arguments, bool oneCore)
{
    // execv takes a null-terminated array of mutable char pointers; the strings stay owned by
    // arguments, which outlives the call.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot start the program");
    if (child == 0) {
        // The child pins itself to the lowest-numbered core it is allowed before exec, so the
        // program starts with that affinity.
        if (oneCore) {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            ::sched_getaffinity(0, sizeof allowed, &allowed);
            int first = 0;
            while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed))
                ++first;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(first, &one);
            ::sched_setaffinity(0, sizeof one, &one);
        }
        // Both output streams of the child go to /dev/null; if execv returns, _exit(127) ends the
        // child without running this process's exit handlers.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which like any nonzero status marks the times as failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

CommandLineTimes timeCommandLine(const std::string& program, const std::string& gameFolder,
                                 const std::function<void()>& prepare, int runs)
{
    namespace stdfs = std::filesystem;
    const std::vector<std::string> arguments{program, "--convert",   "--game-dir", gameFolder,    "--edition",
                                             "0",     "--option",    "0",          "--no-rename", "--format",
                                             "jpeg",  "--originals", "delete",     "--quality",   "90"};
    CommandLineTimes times;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ::sched_getaffinity(0, sizeof allowed, &allowed);
    // cores is the number of CPUs in this process's affinity mask, which the all-cores runs
    // inherit.
    times.cores = static_cast<unsigned>(CPU_COUNT(&allowed));
    auto timeOne = [&](bool oneCore) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        const int status = runProgram(arguments, oneCore);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bool bitmapLeft = false;
        // A .bmp anywhere under the game folder after a run means some shot was not converted and
        // removed.
        for (const auto& entry : stdfs::recursive_directory_iterator(gameFolder))
            bitmapLeft = bitmapLeft || entry.path().extension() == ".bmp";
        // succeeded starts true and can only turn false, so one bad run fails the whole
        // measurement.
        times.succeeded = times.succeeded && status == 0 && !bitmapLeft;
        return seconds;
    };
    for (int run = 0; run < runs; ++run) {
        // Taken in turns, so that a machine whose speed drifts favours neither.
        const double all = timeOne(false);
        const double one = timeOne(true);
        // Each way keeps its fastest run; run 0 seeds the minimum.
        times.allCores = run == 0 ? all : std::min(times.allCores, all);
        times.oneCore = run == 0 ? one : std::min(times.oneCore, one);
    }
    return times;
}

} // namespace pelmorra::bench

// The program's life as the run time and the class library give it, seen from two probes built
// from the same sources linked in opposite orders: static construction in its fixed order, the
// main routine's steps, and the exit list in reverse.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct ProbeRun {
    std::string output;
    int status = -1;
};

ProbeRun RunProbe(const char* path) {
    ProbeRun run;
    FILE* pipe = popen(path, "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The run time's stream first and last; the class library's core state around the program's
// statics; the application before the lock; the class library's later statics after them; the
// shell's state, first used while running, destroyed first.
constexpr char kCourse[] =
    "stdout+ afxcore+ app+ lock+ afxwin+ "
    "init aygshell+ modal-failed exit(queue-untouched) no-main-window "
    "aygshell- afxwin- lock- app- afxcore- stdout- ";

TEST(Lifecycle, StaticsAndMainRoutineRunInTheirOrderWhateverTheLinkOrder) {
    for (const char* probe : {LIFECYCLE_PROBE_AB, LIFECYCLE_PROBE_BA}) {
        SCOPED_TRACE(probe);
        const ProbeRun run = RunProbe(probe);
        EXPECT_EQ(run.output, kCourse);
        // The instance exit processing's result is the process's exit status.
        EXPECT_EQ(run.status, 7);
    }
}

}  // namespace

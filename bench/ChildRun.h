#pragma once

// A timed child run with the child's own peak memory, measured by tt_bench_child_peak
// (ChildPeak.cpp). A target that includes this defines TT_BENCH_CHILD_PEAK as its path.

#include <sys/wait.h>
#include <unistd.h>

#include <spawn.h>
#include <sstream>
#include <string>
#include <vector>

#ifndef TT_BENCH_CHILD_PEAK
#error "TT_BENCH_CHILD_PEAK must name the tt_bench_child_peak program"
#endif

extern char** environ;

namespace tt::bench {

struct ChildRun
{
    bool succeeded = false; // started, and exited on its own with 0
    double seconds = 0;     // from its start to its end
    long peakKb = 0;        // its own peak resident size
};

// Runs argv[0] (looked up on PATH) with this process's environment, no shell, its standard
// output into /dev/null, and waits for it.
inline ChildRun runChild(const std::vector<std::string>& argv)
{
    struct Pipe
    {
        int ends[2] = {-1, -1};
        ~Pipe()
        {
            for (int fd : ends)
                if (fd >= 0)
                    close(fd);
        }
    } out;
    ChildRun run;
    if (pipe(out.ends) != 0)
        return run;

    struct FileActions
    {
        posix_spawn_file_actions_t actions;
        FileActions() { posix_spawn_file_actions_init(&actions); }
        ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    } files;
    posix_spawn_file_actions_adddup2(&files.actions, out.ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files.actions, out.ends[0]);
    posix_spawn_file_actions_addclose(&files.actions, out.ends[1]);

    std::vector<char*> args{const_cast<char*>(TT_BENCH_CHILD_PEAK)};
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &files.actions, nullptr, args.data(), environ) != 0)
        return run;
    close(out.ends[1]);
    out.ends[1] = -1;

    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(out.ends[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(n));
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return run;
    std::istringstream fields(report);
    run.succeeded =
        bool(fields >> run.seconds >> run.peakKb) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace tt::bench

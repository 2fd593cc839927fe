// Whole commands timed in rounds, each round running every command once in
// turn (A B A B ...), so that a machine shared with other work slows them
// alike: per command the median and the range of its wall times, its peak
// memory, and the ratio of its median to the last command's, the yardstick
// (a walk such as "fdfind -u -t f DIR", or a peer program), and the median
// of the processor time each took. With --in-use,
// another program allocates, fills and frees that many megabytes right
// before every run, as on a desktop where other programs run between two
// scans: the memory it leaves is scattered, and a scan that wants large
// pages may have to wait for the kernel to gather them.
// Usage: rounds_bench [--rounds N] [--in-use MB] COMMAND... (each a shell command)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TRun {
    double seconds = 0;
    double processorSeconds = 0;  // user and system, which another program's load alters less
    double peakMB = 0;
    bool failed = false;
};

// Runs command through the shell, its output thrown away.
TRun Run(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(126);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    TRun run;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        run.failed = true;
        return run;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    run.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    return run;
}

// Another program's use of memory: a child that fills megabytes and ends.
void UseMemoryElsewhere(std::size_t megabytes)
{
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> blocks;
        for (std::size_t i = 0; i < megabytes; ++i) {
            // Small and large blocks mixed, as a program's heap holds them.
            const std::size_t size = i % 2 ? 4000 : 1 << 20, count = i % 2 ? 262 : 1;
            for (std::size_t n = 0; n < count; ++n) {
                blocks.push_back(static_cast<char*>(std::malloc(size)));
                if (blocks.back())
                    std::memset(blocks.back(), static_cast<int>(i), size);
            }
        }
        for (std::size_t i = 0; i < blocks.size(); i += 2)
            std::free(blocks[i]);
        _exit(0);
    }
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    std::size_t inUse = 0;
    std::vector<std::string> commands;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--in-use" && i + 1 < argc)
            inUse = static_cast<std::size_t>(std::max(0, std::atoi(argv[++i])));
        else
            commands.push_back(arg);
    }
    if (commands.empty()) {
        std::fprintf(stderr, "usage: %s [--rounds N] [--in-use MB] COMMAND...\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<TRun>> runs(commands.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t c = 0; c < commands.size(); ++c) {
            if (inUse > 0)
                UseMemoryElsewhere(inUse);
            runs[c].push_back(Run(commands[c]));
            std::printf("round %d, command %zu: %.3f s%s\n", round + 1, c + 1, runs[c].back().seconds,
                        runs[c].back().failed ? " (failed)" : "");
            std::fflush(stdout);
        }
    std::vector<double> medians;
    bool failed = false;
    for (std::size_t c = 0; c < commands.size(); ++c) {
        std::vector<double> seconds, processor, peaks;
        for (const TRun& run : runs[c]) {
            seconds.push_back(run.seconds);
            processor.push_back(run.processorSeconds);
            peaks.push_back(run.peakMB);
            failed |= run.failed;
        }
        medians.push_back(Median(seconds));
        std::printf("%zu: median %.3f s (%.3f-%.3f), processor %.3f s, peak %.0f MB: %s\n", c + 1, medians.back(),
                    *std::min_element(seconds.begin(), seconds.end()),
                    *std::max_element(seconds.begin(), seconds.end()), Median(processor),
                    *std::max_element(peaks.begin(), peaks.end()), commands[c].c_str());
    }
    for (std::size_t c = 0; c + 1 < commands.size(); ++c)
        if (medians.back() > 0)
            std::printf("%zu / %zu: %.2f\n", c + 1, commands.size(), medians[c] / medians.back());
    return failed ? 1 : 0;
}

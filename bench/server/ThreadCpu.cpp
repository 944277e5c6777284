#include "ThreadCpu.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace velmora::bench {

namespace {

std::vector<pid_t> Threads() {
    std::vector<pid_t> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        threads.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    std::sort(threads.begin(), threads.end());
    return threads;
}

// The kernel's per-thread scheduler clock of any thread of this process, as the C library builds
// it for pthread_getcpuclockid: the inverted id above three bits of clock kind.
clockid_t ThreadClock(pid_t thread) {
    constexpr clockid_t PER_THREAD_SCHEDULER_CLOCK = 6;
    return static_cast<clockid_t>((~static_cast<unsigned>(thread)) << 3) |
           PER_THREAD_SCHEDULER_CLOCK;
}

}  // namespace

pid_t ThreadStartedBy(const std::function<void()>& start) {
    const std::vector<pid_t> before = Threads();
    start();
    std::vector<pid_t> started;
    const std::vector<pid_t> after = Threads();
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(started));
    return started.size() == 1 ? started.front() : 0;
}

double ThreadCpuSeconds(pid_t thread) {
    timespec time{};
    if (thread == 0 || clock_gettime(ThreadClock(thread), &time) != 0) {
        return 0.0;
    }
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

bool PinThread(pid_t thread, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return thread != 0 && sched_setaffinity(thread, sizeof(set), &set) == 0;
}

std::vector<int> AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof(set), &set) != 0) {
        return cpus;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            cpus.push_back(cpu);
        }
    }
    return cpus;
}

}  // namespace velmora::bench

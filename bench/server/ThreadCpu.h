// The CPU time and the core of one thread of this process, named by its kernel id: the relay
// benchmarks measure the relaying thread alone (not the load's threads, not wall time) and keep it
// on a core of its own.
#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

namespace velmora::bench {

// The kernel id of the one thread `start` leaves running in this process; 0 when it made none
// or several.
pid_t ThreadStartedBy(const std::function<void()>& start);

// The thread's CPU time so far (user and system), in seconds; 0 when the thread is gone.
double ThreadCpuSeconds(pid_t thread);

// Keeps the thread on `cpu`; false when the kernel refuses.
bool PinThread(pid_t thread, int cpu);

// The cores this process may run on (as `taskset` left them), in order.
std::vector<int> AllowedCpus();

}  // namespace velmora::bench

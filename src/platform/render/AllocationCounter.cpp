// A per-thread count, so that other threads (audio, loading) do not show in a frame's figure.
#include "platform/render/AllocationCounter.h"

namespace velmora {

namespace {

thread_local std::uint64_t allocations = 0;
bool recording = false;

}  // namespace

std::uint64_t AllocationCounter::Count() {
    return allocations;
}

void AllocationCounter::Record() {
    ++allocations;
    recording = true;
}

bool AllocationCounter::Active() {
    return recording;
}

}  // namespace velmora

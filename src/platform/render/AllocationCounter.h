// Heap allocations of the calling thread, as counted by the replacement operator new of the
// velmora_counting_allocator module. Test and benchmark binaries link that module to see what a
// frame allocates; everywhere else nothing records and the count stays 0.
#pragma once

#include <cstdint>  // std::uint64_t

namespace velmora {

class AllocationCounter {
public:
    static std::uint64_t Count();
    // Called by the replacement operator new for every allocation it makes.
    static void Record();
    // Whether a counting operator new is linked in (it says so on its first allocation).
    static bool Active();
};

}  // namespace velmora

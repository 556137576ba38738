#pragma once
// Counts heap allocations made by the whole process (malloc and everything on
// top of it), so a benchmark can report allocations per frame.
#include <cstdint>

namespace cb::bench {
std::uint64_t allocationCount();
}  // namespace cb::bench

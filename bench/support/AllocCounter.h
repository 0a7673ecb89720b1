// Counts heap allocations made through the global operator new, so benchmarks can report how many
// allocations a frame makes. Linked only into benchmark programs (bench_support replaces the
// global operator new/delete there); tests and the game use the ordinary allocator.
#pragma once

#include <cstdint>

namespace benchsupport {

// Allocations (every form of operator new) since the program started.
uint64_t allocationCount();

// Counts the allocations made while it is alive.
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    uint64_t count() const { return allocationCount() - start_; }

private:
    uint64_t start_;
};

} // namespace benchsupport

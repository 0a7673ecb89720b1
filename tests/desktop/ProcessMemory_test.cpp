// The soak tells a rise of the resident set from growth of what the game keeps by these readings,
// so they must follow a block the program takes and gives back, large mappings included (the
// glibc and the sanitizer allocators both hand big blocks out as their own mappings). The peak the
// host reports at exit keeps the largest resident set.
#include "ProcessMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

constexpr long kBlockKiB = 32 * 1024;

TEST(ProcessMemory, ReadingsFollowABlockTakenTouchedAndGivenBack) {
    const long liveBefore = desktop::ProcessMemory::liveHeapKiB();
    const long residentBefore = desktop::ProcessMemory::residentKiB();
    ASSERT_GT(residentBefore, 0);

    auto block = std::make_unique<char[]>(kBlockKiB * 1024);
    std::memset(block.get(), 0x5a, kBlockKiB * 1024);
    EXPECT_EQ(block[kBlockKiB * 512], 0x5a);
    const long liveHolding = desktop::ProcessMemory::liveHeapKiB();
    EXPECT_GE(liveHolding - liveBefore, kBlockKiB);
    EXPECT_GE(desktop::ProcessMemory::heapReservedKiB(), liveHolding);
    EXPECT_GE(desktop::ProcessMemory::residentKiB() - residentBefore, kBlockKiB * 3 / 4);

    block.reset();
    EXPECT_LT(desktop::ProcessMemory::liveHeapKiB(), liveHolding - kBlockKiB / 2);
    // The high-water mark keeps the block after it has gone (the kernel updates it a little lazily,
    // so it is not compared with the resident set to the page).
    EXPECT_GE(desktop::ProcessMemory::peakResidentKiB() - residentBefore, kBlockKiB * 3 / 4);
}

} // namespace

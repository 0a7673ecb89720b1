// A headless session draws every frame and holds steady memory however long it runs: a surface
// nobody shows paces nothing, so the host waits for each frame's drawing itself. Measured as the
// peak resident size of the session process (memory, not time: the frame rate is in bench/).
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// The largest peak resident size of any child process waited for so far, in kilobytes.
long childrenPeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

TEST(HeadlessMemory, AMinuteOfTheFirstSceneStaysWithinAFixedBoundOverFiveSeconds) {
    // A small window keeps the software rasteriser quick; the queued frames grew memory at any size.
    // The first scene has loaded everything it shows by five seconds.
    const std::string window = "--window 240x160";
    testsupport::TempDir shortDir, longDir;
    auto shortRun = headless::run(shortDir, {"at 5 quit"}, window);
    ASSERT_EQ(shortRun.exitStatus, 0) << shortRun.output;
    const long fiveSecondsKilobytes = childrenPeakKilobytes();

    auto longRun = headless::run(longDir, {"at 60 quit"}, window);
    ASSERT_EQ(longRun.exitStatus, 0) << longRun.output;
    EXPECT_NE(longRun.output.find("3600 frames"), std::string::npos) << longRun.output;
    const long oneMinuteKilobytes = childrenPeakKilobytes();

    // Queued frames grew it by about a megabyte a second of game time at this size.
    const long allowanceKilobytes = 16 * 1024;
    EXPECT_LE(oneMinuteKilobytes, fiveSecondsKilobytes + allowanceKilobytes)
        << "five seconds: " << fiveSecondsKilobytes << " kB, one minute: " << oneMinuteKilobytes << " kB";
}

} // namespace

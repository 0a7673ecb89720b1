// A headless session draws every frame and holds steady memory however long it runs: a surface
// nobody shows paces nothing, so the host waits for each frame's drawing itself. Measured as the
// peak resident size of the session process (memory, not time: the frame rate is in bench/).
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/resource.h>

namespace {

// The largest peak resident size of any child process waited for so far, in kilobytes.
long childrenPeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// A session of `scriptLines` at `window`. The sanitizer build's allocator holds freed memory in a
// quarantine that fills over a minute whatever the program does, so it is turned off here: what is
// measured is what the session keeps.
headless::Result session(const testsupport::TempDir& dir, const std::string& quitLine,
                         const std::string& window) {
    std::ofstream(dir.file("script.txt")) << quitLine << "\n";
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "quarantine_size_mb=0";
    return headless::launch(
        dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS='" + asanOptions + "'",
        "--headless --mute --save-dir '" + dir.file("save") + "' --script '" + dir.file("script.txt") + "' " +
            window);
}

TEST(HeadlessMemory, AMinuteOfTheFirstSceneStaysWithinAFixedBoundOverFiveSeconds) {
    // A small window keeps the software rasteriser quick; the queued frames grew memory at any size.
    // The first scene has loaded everything it shows by five seconds.
    const std::string window = "--window 120x80";
    testsupport::TempDir shortDir, longDir;
    auto shortRun = session(shortDir, "at 5 quit", window);
    ASSERT_EQ(shortRun.exitStatus, 0) << shortRun.output;
    const long fiveSecondsKilobytes = childrenPeakKilobytes();

    auto longRun = session(longDir, "at 60 quit", window);
    ASSERT_EQ(longRun.exitStatus, 0) << longRun.output;
    EXPECT_NE(longRun.output.find("3600 frames"), std::string::npos) << longRun.output;
    const long oneMinuteKilobytes = childrenPeakKilobytes();

    // Queued frames grew it by over 3 MB a second of game time at this size (161 to 373 MB).
    const long allowanceKilobytes = 16 * 1024;
    EXPECT_LE(oneMinuteKilobytes, fiveSecondsKilobytes + allowanceKilobytes)
        << "five seconds: " << fiveSecondsKilobytes << " kB, one minute: " << oneMinuteKilobytes << " kB";
}

} // namespace

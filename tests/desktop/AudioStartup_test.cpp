// Sound costs the launch nothing: a muted session never loads the mixer library at all, and a
// session with sound loads it (and opens the audio device) only after its first frame, when the
// title preloads its sounds. Seen through the dynamic loader's own account of the files it opens
// (glibc's LD_DEBUG=files), in the order the host's lines and the loader's interleave on stderr.
#include "HeadlessRun.h"

#include <gtest/gtest.h>

namespace {

headless::Result session(const testsupport::TempDir& dir, const std::string& args) {
    std::ofstream(dir.file("script.txt")) << "at 4 quit\n";
    return headless::launch(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LD_DEBUG=files",
                            "--headless --save-dir '" + dir.file("save") + "' --script '" +
                                dir.file("script.txt") + "' " + args);
}

constexpr const char* kMixer = "file=libSDL2_mixer-2.0.so.0";
constexpr const char* kFirstFrame = "first frame shown at";

TEST(AudioStartup, AMutedSessionNeverLoadsTheMixer) {
    testsupport::TempDir dir;
    auto r = session(dir, "--mute");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    ASSERT_NE(r.output.find(kFirstFrame), std::string::npos) << r.output;
    if (r.output.find("file=") == std::string::npos)
        GTEST_SKIP() << "the dynamic loader here does not report its files";
    EXPECT_EQ(r.output.find(kMixer), std::string::npos);
}

TEST(AudioStartup, ASessionWithSoundLoadsTheMixerAfterItsFirstFrame) {
    testsupport::TempDir dir;
    auto r = session(dir, "");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const size_t firstFrame = r.output.find(kFirstFrame);
    ASSERT_NE(firstFrame, std::string::npos) << r.output;
    if (r.output.find("file=") == std::string::npos)
        GTEST_SKIP() << "the dynamic loader here does not report its files";
    const size_t mixer = r.output.find(kMixer);
    ASSERT_NE(mixer, std::string::npos) << "the title's sounds never loaded the mixer";
    EXPECT_GT(mixer, firstFrame);
}

} // namespace

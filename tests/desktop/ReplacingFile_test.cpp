// Screenshots and dumps are replaced whole: a write that runs out of room keeps the earlier file
// byte for byte and leaves no temporary file behind. Running out of room is a file-size limit
// lowered for the moment of the write (the process's own, with its signal ignored), which fails
// the write the way a full disk does, part way through.
#include "ReplacingFile.h"
#include "StateDump.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Files may grow to `bytes` while it lives; writes past that fail (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

struct Writer {
    const char* name;
    // Writes something of at least a few hundred bytes to `path`; false with `error`.
    std::function<bool(const std::string& path, std::string& error)> write;
};

std::ostream& operator<<(std::ostream& os, const Writer& w) {
    return os << w.name;
}

class ReplacingFileWriter : public ::testing::TestWithParam<Writer> {};

TEST_P(ReplacingFileWriter, AWriteThatRunsOutOfRoomKeepsTheEarlierFileAndLeavesNothing) {
    testsupport::TempDir dir;
    const std::string path = dir.file("shot.png");
    const std::string earlier(4000, 'e');
    std::ofstream(path, std::ios::binary) << earlier;

    std::string error;
    bool written = true;
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        written = GetParam().write(path, error);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(desktop::ReplacingFile::temporaryName(path)), std::string::npos) << error;
    EXPECT_TRUE(readAll(path) == earlier) << "the earlier file is kept byte for byte";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"shot.png"}) << "no temporary file is left";

    // With room again the same write replaces the file.
    ASSERT_TRUE(GetParam().write(path, error)) << error;
    EXPECT_FALSE(readAll(path) == earlier);
    EXPECT_FALSE(std::filesystem::exists(desktop::ReplacingFile::temporaryName(path)));
}

INSTANTIATE_TEST_SUITE_P(ScreenshotAndDump, ReplacingFileWriter,
                         ::testing::Values(Writer{"Bytes",
                                                  [](const std::string& path, std::string& error) {
                                                      const std::string png(3000, 'p');
                                                      return desktop::ReplacingFile::write(path, png.data(),
                                                                                           png.size(), error);
                                                  }},
                                           Writer{"StateDump",
                                                  [](const std::string& path, std::string& error) {
                                                      desktop::StateDump d;
                                                      d.set("host", "padding", std::string(1000, 'd'));
                                                      return d.writeFile(path, error);
                                                  }}),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                             return std::string(info.param.name);
                         });

TEST(ReplacingFile, AFolderThatIsNotThereIsReportedAndNothingIsCreated) {
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(desktop::ReplacingFile::write(dir.file("missing/shot.png"), "x", 1, error));
    EXPECT_NE(error.find("missing/shot.png.tmp"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace

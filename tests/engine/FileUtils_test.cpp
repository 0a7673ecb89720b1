/*
 * Checks how asset paths are resolved and read: which folder wins, which paths are refused, and
 * what counts as a readable file. The fixture points the shared file lookup at a fresh temporary
 * folder and collects log lines, and each test writes the files it needs. Refused and missing
 * paths both read as empty data, so several tests aim a bad path at a file that does exist, to
 * tell a refusal from a plain miss.
 */
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Creates the parent folders first, because an output stream does not make them and would fail
// silently. Binary mode keeps the bytes exactly as given.
void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class FileUtilsTest : public ::testing::Test {
protected:
    // The once-only log memory is cleared along with the lines, or a path reported by an earlier
    // test would stay silent here.
    void SetUp() override {
        engine::resetLogOnce();
        lines_.clear();
        engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
        files().setResourceRoot(dir_.path());
        files().setSearchPaths({});
    }
    void TearDown() override {
        // The sink captures this fixture and must be gone before it is destroyed. The root is
        // moved away too, since the temporary folder does not outlast the test.
        engine::setLogSink(nullptr);
        files().setResourceRoot(".");
        files().setSearchPaths({});
    }
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }

    testsupport::TempDir dir_;
    std::vector<std::string> lines_;
};

TEST_F(FileUtilsTest, SearchPathIsTriedBeforeTheRoot) {
    writeFile(dir_.file("image/a.png"), "root");
    writeFile(dir_.file("hd/image/a.png"), "hd");
    writeFile(dir_.file("image/b.png"), "only-root");
    files().setSearchPaths({"hd"});
    // Both copies exist and differ in content, so the text shows which one was read. The second
    // file exists under the root alone and proves the fallback.
    EXPECT_EQ(files().getStringFromFile("image/a.png"), "hd");
    EXPECT_EQ(files().getStringFromFile("image/b.png"), "only-root");
    EXPECT_EQ(files().fullPathForFilename("image/a.png"), dir_.file("hd/image/a.png"));
}

TEST_F(FileUtilsTest, MissingFileIsEmptyAndLoggedOnceWithItsPath) {
    EXPECT_TRUE(files().getDataFromFile("sound/none.mp3").empty());
    EXPECT_TRUE(files().getDataFromFile("sound/none.mp3").empty());
    EXPECT_FALSE(files().isFileExist("sound/none.mp3"));
    // Two reads and an existence check leave a single line between them.
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("sound/none.mp3"), std::string::npos);
}

TEST_F(FileUtilsTest, PathsThatCouldLeaveTheRootAreRefused) {
    writeFile(dir_.file("inside.txt"), "x");
    // With "../" in front, this leads out of the root and back in to the file just written. An
    // empty result therefore comes from the path rule, not from a missing file.
    std::string outsideName = std::filesystem::path(dir_.path()).filename().string() + "/inside.txt";
    // A ".." segment is refused wherever it stands, even if the path would end up inside, and a
    // backslash counts as a separator. The explicit length of 11 keeps the null byte in the last
    // entry, which would otherwise end the string after "in".
    const std::vector<std::string> refused = {"",
                                              "/etc/passwd",
                                              "../" + outsideName,
                                              "a/../inside.txt",
                                              "a/..",
                                              "..",
                                              "..\\x",
                                              "\\abs",
                                              "ok/..\\..",
                                              std::string("in\0side.txt", 11)};
    for (const auto& p : refused) {
        EXPECT_FALSE(engine::FileUtils::isSafeRelativePath(p)) << p;
        EXPECT_TRUE(files().getDataFromFile(p).empty()) << p;
    }
    // Dots matter only when they form the whole segment "..", so names such as "..a", "a..b" and
    // "..." pass, and so does a single dot.
    for (const char* p : {"inside.txt", "./inside.txt", "a/b/c.plist", "a..b/c", "..a", "a/.../b"})
        EXPECT_TRUE(engine::FileUtils::isSafeRelativePath(p)) << p;
    EXPECT_EQ(files().getStringFromFile("./inside.txt"), "x");
}

TEST_F(FileUtilsTest, SearchPathsThatCouldLeaveTheRootAreDropped) {
    files().setSearchPaths({"hd", "../elsewhere", "/abs"});
    EXPECT_EQ(files().getSearchPaths(), std::vector<std::string>{"hd"});
}

TEST(FileUtilsResolve, ReferencesMayClimbInsideTheRootButNeverAboveIt) {
    struct Case {
        const char* base;
        const char* ref;
        const char* expected;
    };
    // A reference starts from the folder of the base file. For "a/b/c/map.tmx", two steps up from
    // a/b/c give a, and "x/./y.png" then makes a/x/y.png. Climbing is allowed as long as no step
    // goes above the root: from maps, one ".." is fine and two are not.
    const Case cases[] = {
        {"maps/a.tmx", "t.tsx", "maps/t.tsx"},
        {"maps/a.tmx", "../tiles/t.tsx", "tiles/t.tsx"},
        {"a/b/c/map.tmx", "../../x/./y.png", "a/x/y.png"},
        {"map.tmx", "sub/t.tsx", "sub/t.tsx"},
        {"map.tmx", "../t.tsx", ""},
        {"maps/a.tmx", "../../t.tsx", ""},
        {"maps/a.tmx", "/etc/passwd", ""},
        {"maps/a.tmx", "", ""},
        {"maps/a.tmx", "x/../../../t.tsx", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::FileUtils::resolveRelative(c.base, c.ref), c.expected) << c.base << " + " << c.ref;
}

TEST_F(FileUtilsTest, ReadUnderRootUsesTheGivenFolderWithTheSameRules) {
    testsupport::TempDir other;
    writeFile(other.file("maps/m.tmx"), "map");
    std::vector<uint8_t> out;
    ASSERT_TRUE(engine::FileUtils::readUnderRoot(other.path(), "maps/m.tmx", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "map");
    // The path names the file read just above, but it leaves the given folder on the way, so it is
    // refused.
    EXPECT_FALSE(engine::FileUtils::readUnderRoot(other.path() + "/maps", "../maps/m.tmx", out));
    EXPECT_FALSE(engine::FileUtils::readUnderRoot(other.path(), "maps", out)); // a folder is no file
}

TEST(FileUtilsRegular, OnlyRegularFilesWithinTheCapAreRead) {
    testsupport::TempDir dir;
    namespace fs = std::filesystem;
    writeFile(dir.file("small.txt"), "hello");
    writeFile(dir.file("big.bin"), std::string(2048, 'x'));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    // The size check alone would not stop this one, because a device reports size 0. The link is
    // followed and the file type of its target decides.
    fs::create_symlink("/dev/zero", dir.file("zero"));
    fs::create_directory(dir.file("folder"));
    struct Case {
        std::string path;
        bool ok;
        const char* why;
    };
    const Case cases[] = {
        {dir.file("small.txt"), true, ""},
        {dir.file("big.bin"), false, "larger than 1024"},
        {dir.file("fifo"), false, "not a regular file"}, // must not block waiting for a writer
        {dir.file("zero"), false, "not a regular file"}, // must not read forever
        {dir.file("folder"), false, "folder"},
        {dir.file("missing"), false, "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled beforehand, so the empty check below proves that a failed read clears old content
        // instead of leaving it for the caller.
        std::vector<uint8_t> out{1, 2, 3};
        std::string why;
        EXPECT_EQ(engine::FileUtils::readRegularFile(c.path, 1024, out, &why), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(out.begin(), out.end()), "hello");
        } else {
            EXPECT_TRUE(out.empty());
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

TEST_F(FileUtilsTest, AnAssetThatIsNotARegularFileReadsAsEmpty) {
    // The same file type rule applies to reads through the search paths. Without it, opening a
    // pipe that has no writer would hang the test.
    ASSERT_EQ(::mkfifo(dir_.file("pipe.plist").c_str(), 0644), 0);
    EXPECT_TRUE(files().getDataFromFile("pipe.plist").empty());
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("pipe.plist"), std::string::npos);
}

} // namespace

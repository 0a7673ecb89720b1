// Runs the assetinfo executable the way a level designer does, over the real files in
// ../shared/real-data and over a few broken ones.
#include "support/RealData.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the tool
// runs with the environment of the tests.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
    bool exited = false; // false when a signal ended it (a crash)
    // The exit code after a normal end, or the negated signal number after a crash, such as -11
    // for signal 11. It keeps -1, with exited false, when the tool could not be started.
    int status = -1;
    std::string out, err;
};

// Gives an empty string for a file that is empty or cannot be opened.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts the tool with its output and error streams sent to two files, waits for it to end and
// returns both texts with the way it ended.
RunResult runAssetinfo(const std::vector<std::string>& args) {
    // One folder serves all the runs of this process. Each run empties the two files again, and
    // their contents are copied into the result before returning, so earlier results are not
    // disturbed.
    static testsupport::TempDir scratch;
    const std::string exe = testpaths::program("tools/assetinfo/assetinfo");
    // The first entry is the program itself, as is usual for argv. All strings must be in place
    // before their addresses are taken below, since a growing vector may move them.
    std::vector<std::string> argv = {exe};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    // posix_spawn finds the end of the list by this null pointer.
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files rather than pipes: a tool that prints a lot cannot block on a full pipe while the test
    // is waiting for it to end.
    posix_spawn_file_actions_addopen(&actions, 1, scratch.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, scratch.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    RunResult r;
    pid_t pid = 0;
    // Returns an error number directly instead of setting errno. The path is used as given,
    // without a search through PATH.
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return r;
    int status = 0;
    // The output files are complete only after the tool has ended, so the wait must come before
    // they are read.
    waitpid(pid, &status, 0);
    r.exited = WIFEXITED(status);
    // WEXITSTATUS has a meaning only after a normal end and WTERMSIG only after a signal, which is
    // why the two are kept apart.
    r.status = r.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.out = slurp(scratch.file("out"));
    r.err = slurp(scratch.file("err"));
    return r;
}

// Walks the whole tree and keeps regular files whose extension, dot included, is in the list; an
// empty list takes every file. The iterator throws if the folder does not exist.
std::vector<std::string> filesBelow(const std::string& dir, const std::vector<std::string>& extensions) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file())
            continue;
        std::string ext = e.path().extension().string();
        if (extensions.empty() || std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            found.push_back(e.path().string());
    }
    // Directory order is unspecified, so sorting keeps the order of the checks the same from run
    // to run.
    std::sort(found.begin(), found.end());
    return found;
}

class AssetinfoTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so a tool that was not built
    // gives one clear message instead of many failed runs.
    void SetUp() override {
        if (!fs::exists(testpaths::program("tools/assetinfo/assetinfo")))
            GTEST_FAIL() << "build the assetinfo target first";
    }
};

TEST_F(AssetinfoTest, EveryRealMapAndTilesetLoadsOrIsRefusedNamingTheFeature) {
    REQUIRE_REAL_DATA("tmx");
    const std::string root = testpaths::realData("tmx");
    // The features the reader refuses, and the maps that use them.
    const std::map<std::string, std::string> refused = {
        {"baylej-tmx/examples/data/b64zstd.tmx", "zstd"},
        {"mapeditor-rs-tiled/assets/tiled_base64_zstandard.tmx", "zstd"},
        {"mapeditor-rs-tiled/assets/tiled_base64_zlib_infinite.tmx", "infinite maps are not supported"},
        {"mapeditor-tiled/tests/automapping/infinite-target-map/map.tmx", "infinite maps are not supported"},
    };
    std::vector<std::string> files = filesBelow(root, {".tmx", ".tsx"});
    // Keeps the test from passing on an almost empty folder, where the loop would have little or
    // nothing to check.
    ASSERT_GE(files.size(), 25u);
    for (const auto& file : files) {
        // Relative, with forward slashes: this is the form of the table's keys and also the name
        // the tool prints when it is given the same root.
        std::string rel = fs::path(file).lexically_relative(root).generic_string();
        SCOPED_TRACE(rel);
        RunResult r = runAssetinfo({"--root", root, file});
        // A crash is a failure even for the maps that are to be refused; they must end normally
        // with status 1 and a message.
        ASSERT_TRUE(r.exited) << "crashed: " << r.err;
        auto it = refused.find(rel);
        if (it == refused.end()) {
            EXPECT_EQ(r.status, 0) << r.err;
            // rfind with position 0 can match only at the very start, so this asks whether the
            // output begins with the kind of file and its relative name.
            EXPECT_TRUE(r.out.rfind("map " + rel, 0) == 0 || r.out.rfind("tile set " + rel, 0) == 0) << r.out;
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(it->second), std::string::npos) << r.err;
        }
    }
}

TEST_F(AssetinfoTest, AMapSummaryShowsSizesTilesetsLayersAndProperties) {
    REQUIRE_REAL_DATA("tmx");
    RunResult r = runAssetinfo({"--root", testpaths::realData("tmx"),
                                testpaths::realData("tmx/mapeditor-tiled/examples/orthogonal-outside.tmx")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each piece is looked for on its own, so the order and layout of the summary may change
    // without breaking the test.
    for (const char* expected :
         {"size 45 x 31 tiles, tile size 16 x 16 pixels", "firstgid 1 \"outdoor\"", "\"Ground\": 45 x 31",
          "(3 flipped)", "(48 flipped)", "enemyTint = #ffa33636", "1 object groups"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

TEST_F(AssetinfoTest, EveryRealPropertyListAndAtlasLoads) {
    REQUIRE_REAL_DATA("plist");
    REQUIRE_REAL_DATA("spritesheets");
    // No extension is given, so each file in the folder must load as a property list, whatever it
    // is called.
    std::vector<std::string> files = filesBelow(testpaths::realData("plist"), {});
    ASSERT_EQ(files.size(), 7u);
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        RunResult r = runAssetinfo({file});
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind("plist ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("top-level dict"), std::string::npos) << r.out;
    }
    const std::map<std::string, std::string> atlases = {
        {"justbilt-untp/tests/data/v0.plist", "format 0"},
        {"justbilt-untp/tests/data/v1.plist", "format 1"},
        {"justbilt-untp/tests/data/v2.plist", "format 2"},
        {"justbilt-untp/tests/data/subdir/v3.plist", "format 3"},
        {"wo1fsea-PyTexturePacker/PyTexturePacker/test_case.plist", "892 frames"},
    };
    // Ties the table to the folder: an atlas added there without a row here fails at once instead
    // of going untested.
    ASSERT_EQ(filesBelow(testpaths::realData("spritesheets"), {".plist"}).size(), atlases.size());
    for (const auto& [rel, expected] : atlases) {
        SCOPED_TRACE(rel);
        RunResult r = runAssetinfo({testpaths::realData("spritesheets/" + rel)});
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind("atlas ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    }
    // Looks at one frame in detail, where the summary has to show its rectangle and also that it
    // is stored rotated.
    RunResult v2 = runAssetinfo({testpaths::realData("spritesheets/justbilt-untp/tests/data/v2.plist")});
    EXPECT_NE(v2.out.find("oooo_001.png: {446, 92, 38, 40} rotated"), std::string::npos) << v2.out;
}

// A designer sees at once when an atlas's texture is not where the frame list says.
TEST_F(AssetinfoTest, AnAtlasSaysWhenItsTextureIsMissingOrRefused) {
    testsupport::TempDir dir;
    // The pictures hold plain text, yet the runs below must exit with 0: what counts here is
    // whether the file is there, not what is in it.
    std::ofstream(dir.file("sheet.png")) << "stand-in";
    std::ofstream(dir.file("present.png")) << "stand-in";
    struct Case {
        const char* named;
        const char* shows; // "" when the line must carry no remark
    };
    // In each row the list is called sheet.plist, and the picture that takes over is sheet.png,
    // which has the same base name and exists. The three names stand for a file that is there, one
    // that is not, and an absolute path.
    const Case cases[] = {
        {"present.png", ""},
        {"gone.png", "texture \"gone.png\" MISSING, the game loads sheet.png instead"},
        {"/etc/hostname",
         "texture \"/etc/hostname\" REFUSED (absolute path), the game loads sheet.png instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        // The list is written anew for each case. The stream is a temporary, so the file is closed
        // before the tool reads it.
        std::ofstream(dir.file("sheet.plist"), std::ios::trunc)
            << "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
               "<string>{{0,0},{4,4}}</string></dict></dict><key>metadata</key><dict><key>format</key>"
               "<integer>2</integer><key>textureFileName</key><string>"
            << c.named << "</string></dict></dict></plist>";
        RunResult r = runAssetinfo({dir.file("sheet.plist")});
        ASSERT_EQ(r.status, 0) << r.err;
        // The remark has to be on the summary line itself, where it is seen first. If the output
        // has no line break, all of it is taken.
        const std::string firstLine = r.out.substr(0, r.out.find('\n'));
        if (*c.shows) {
            EXPECT_NE(firstLine.find(c.shows), std::string::npos) << firstLine;
        } else {
            EXPECT_EQ(firstLine.find("MISSING"), std::string::npos) << firstLine;
            EXPECT_EQ(firstLine.find("REFUSED"), std::string::npos) << firstLine;
        }
    }
    // The real format-0 list names a picture that was left out of the copy.
    REQUIRE_REAL_DATA("spritesheets");
    RunResult v0 = runAssetinfo({testpaths::realData("spritesheets/justbilt-untp/tests/data/v0.plist")});
    EXPECT_NE(v0.out.find("texture \"v0.png\" MISSING"), std::string::npos) << v0.out;
}

TEST_F(AssetinfoTest, ABadFileExitsNonZeroWithTheReadersMessage) {
    testsupport::TempDir dir;
    // The value that is not a number stands on the fourth line, which is the line the message must
    // name.
    std::ofstream(dir.file("broken.plist"))
        << "<plist>\n<dict>\n<key>a</key>\n<integer>x</integer>\n</dict></plist>";
    // A 2 x 1 map needs two tiles and the data holds one, hence "1 of 2" in the message.
    std::ofstream(dir.file("broken.tmx"))
        << "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
           "<layer name=\"L\"><data encoding=\"csv\">0</data></layer></map>";
    RunResult plist = runAssetinfo({dir.file("broken.plist")});
    EXPECT_EQ(plist.status, 1);
    EXPECT_NE(plist.err.find("line 4"), std::string::npos) << plist.err;
    RunResult map = runAssetinfo({"--root", dir.path(), dir.file("broken.tmx")});
    EXPECT_EQ(map.status, 1);
    EXPECT_NE(map.err.find("truncated (1 of 2 tiles)"), std::string::npos) << map.err;
    // Without --root a map outside the working folder is read with its own folder as the root, so
    // a reference that climbs out of it is refused with the folder used and the way to widen it.
    std::filesystem::create_directories(dir.file("maps"));
    std::ofstream(dir.file("maps/up.tmx"))
        << "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" "
           "source=\"../tiles/t.tsx\"/><layer name=\"L\"><data encoding=\"csv\">0</data></layer></map>";
    // The root becomes the maps folder, and "../tiles/t.tsx" leads out of it. That tile set is not
    // written anywhere, so the message shows that the path is refused for where it points, not
    // because the file is missing.
    RunResult narrow = runAssetinfo({dir.file("maps/up.tmx")});
    EXPECT_EQ(narrow.status, 1);
    EXPECT_NE(narrow.err.find("outside the resource folder (the resource folder is "), std::string::npos)
        << narrow.err;
    EXPECT_NE(narrow.err.find("--root"), std::string::npos) << narrow.err;
    // This file is not created. The message must repeat its name, so that a mistyped argument can
    // be recognised.
    RunResult missing = runAssetinfo({dir.file("none.plist")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.plist"), std::string::npos);
    // Calling the tool without a file is a usage error and has its own status, 2, so a script can
    // tell it from a bad file, which gives 1.
    EXPECT_EQ(runAssetinfo({}).status, 2);
}

} // namespace

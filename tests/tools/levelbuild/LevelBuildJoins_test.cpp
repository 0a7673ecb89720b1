// Where two segments meet: the floor of the join columns runs on into the next segment, so its
// tiles never show an exposed side at the segment's edge, and every one of the join columns (not
// only the outermost) must keep the common floor.
#include "engine/TmxMap.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// 17 rows of 30 with the common floor (rows 14 to 17) and a gap in the middle.
std::string terrain(int row = -1, const std::string& replaced = "") {
    std::string out;
    for (int r = 0; r < 17; ++r) {
        std::string line =
            r < 13 ? std::string(30, '.') : std::string(13, '#') + "..." + std::string(14, '#');
        out += (r == row ? replaced : line) + "\n";
    }
    return out;
}

struct Build {
    testsupport::TempDir dir;
    int exitStatus = -1;
    std::string messages;

    explicit Build(const std::string& segment) {
        const std::string src = dir.file("levels/chapter0");
        std::filesystem::create_directories(src);
        std::ofstream(src + "/list.txt") << "start 1\nplain\n";
        std::ofstream(src + "/plain.txt") << "terrain\n" << segment;
        const std::string log = dir.file("log.txt");
        const std::string cmd = "'" + testpaths::program("tools/levelbuild/levelbuild") + "' --src '" +
                                dir.file("levels") + "' --out '" + dir.file("out") + "' 2> '" + log + "'";
        const int status = std::system(cmd.c_str());
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(log);
        messages.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST(LevelBuildJoins, TheFloorAtASegmentsEdgesShowsNoExposedSide) {
    Build b(terrain());
    ASSERT_EQ(b.exitStatus, 0) << b.messages;
    const engine::TmxResult seg =
        engine::TmxMap::loadFromRoot(b.dir.file("out"), "image/tilemap/chapter0/ch0_bridge_plain.tmx");
    ASSERT_TRUE(seg.ok()) << seg.error;
    const engine::TmxLayer* blocks = seg.map.getLayer("BlockLayer");
    ASSERT_NE(blocks, nullptr);
    for (int row = 13; row < 17; ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        // The edge tile is the same as its inner neighbour's: ground goes on beyond the edge.
        EXPECT_EQ(blocks->gidAt(0, row), blocks->gidAt(1, row));
        EXPECT_EQ(blocks->gidAt(29, row), blocks->gidAt(28, row));
        // Beside the gap the side is exposed, so the tiles do tell sides apart.
        EXPECT_NE(blocks->gidAt(12, row), blocks->gidAt(11, row));
    }
}

TEST(LevelBuildJoins, EveryJoinColumnMustKeepTheCommonFloor) {
    const struct {
        const char* what;
        int row;
        std::string line;
    } cases[] = {
        {"third column open at the floor", 13, "##." + std::string(10, '#') + "..." + std::string(14, '#')},
        {"second column open below", 15, "#." + std::string(11, '#') + "..." + std::string(14, '#')},
        {"third column from the end open", 13, std::string(13, '#') + "..." + std::string(11, '#') + ".##"},
        {"a block above the floor in the second column from the end", 12, std::string(28, '.') + "#."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build b(terrain(c.row, c.line));
        EXPECT_EQ(b.exitStatus, 1) << b.messages;
        EXPECT_NE(b.messages.find("the first and last 3 columns"), std::string::npos) << b.messages;
    }
}

} // namespace

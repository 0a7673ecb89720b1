// The art manifest reader: group expansion (ranges, lists, inherited atlas variables), parameter
// substitution, comments, and the errors it reports with line numbers. Also the generator itself:
// the same manifest gives byte-identical files whatever the number of threads.
#include "../../../tools/artgen/Manifest.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Flattens the entries in manifest order to "atlas|name", or to the bare name for an entry with no
// atlas, so one vector comparison checks names, owners and order together.
std::vector<std::string> names(const artgen::Manifest& m) {
    std::vector<std::string> out;
    for (const auto& e : m.entries) {
        out.push_back(e.atlas.empty() ? e.name : e.atlas + "|" + e.name);
    }
    return out;
}

TEST(ArtManifestReader, ExpandsRangesListsAndAtlasVariables) {
    // Each line gives 2 x 2 = 4 entries, the leftmost group varying slowest. Range values keep
    // their leading zeros, as in 09..10, while L=0,7 is a list of just those two values.
    const auto m = artgen::parseManifest(R"(
atlas img/char_{c=01..02}
  char{c}_run_{f=1..2}.png 72x72 hero hero=$c frame=$f
file tip_{L=0,7}/tip_{n=09..10}.png 300x40 tip caption=tip$n
)");
    ASSERT_TRUE(m.ok()) << m.errors.front();
    const std::vector<std::string> expected = {
        "img/char_01|char01_run_1.png",
        "img/char_01|char01_run_2.png",
        "img/char_02|char02_run_1.png",
        "img/char_02|char02_run_2.png",
        "tip_0/tip_09.png",
        "tip_0/tip_10.png",
        "tip_7/tip_09.png",
        "tip_7/tip_10.png",
    };
    EXPECT_EQ(names(m), expected);
    ASSERT_EQ(m.atlases.size(), 2u);
    EXPECT_EQ(m.atlases[1].stem, "img/char_02");
    EXPECT_EQ(m.atlases[1].entries.size(), 2u);
    // Entry 3 is the second frame of the second atlas. Its hero comes from the group in the atlas
    // line above it and stays the text "02", not the number 2.
    EXPECT_EQ(m.entries[3].param("hero"), "02");
    EXPECT_EQ(m.entries[3].param("frame"), "2");
    // Entry 7 is the last combination, L=7 with n=10, and $n is replaced in the middle of a value:
    // "tip$n" gives "tip10".
    EXPECT_EQ(m.entries[7].param("caption"), "tip10");
    EXPECT_EQ(m.entries[7].vars.at("L"), "7");
    EXPECT_TRUE(m.entries[7].standalone);
}

TEST(ArtManifestReader, KeepsColourValuesAndFractionalSizes) {
    const auto m =
        artgen::parseManifest("atlas a # the atlas\n  g.png 96x5.5 gauge color=#ff6a5a  # a comment\n");
    ASSERT_TRUE(m.ok()) << m.errors.front();
    ASSERT_EQ(m.entries.size(), 1u);
    // A # inside a value belongs to it, while the # after a space on either line starts a comment.
    EXPECT_EQ(m.entries[0].param("color"), "#ff6a5a");
    EXPECT_FLOAT_EQ(m.entries[0].heightPoints, 5.5f);
    // Sizes in points may be fractional, pixels may not: 5.5 times 1 gives 6, and 5.5 times 2 is
    // exactly 11.
    EXPECT_EQ(artgen::pixelExtent(5.5f, 1), 6);
    EXPECT_EQ(artgen::pixelExtent(5.5f, 2), 11);
    EXPECT_EQ(artgen::pixelExtent(185.5f, 1), 186);
}

TEST(ArtManifestReader, ReportsBadLinesWithTheirNumbers) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"lonely.png 1x1 x\n", "line 1: frame outside an atlas"},
        {"atlas a\n  f.png 10 x\n", "line 2: bad size 10"},
        {"atlas a\n  f_{n=3..1}.png 1x1 x\n", "line 2: bad group {n=3..1} in f_{n=3..1}.png"},
        {"atlas a\n  f_{n}.png 1x1 x\n", "line 2: unknown variable {n} in f_{n}.png"},
        {"atlas a\n  f.png 1x1 x k=$nope\n", "line 2: unknown variable $nope"},
        {"atlas a\n  f.png 1x1 x\n  f.png 2x2 y\n", "line 3: duplicate name f.png in a"},
        {"atlas a format=5\n", "line 1: unknown atlas option format=5"},
    };
    for (const auto& c : cases) {
        const auto m = artgen::parseManifest(c.text);
        // Must stay an ASSERT: front() on an empty error list would be undefined.
        ASSERT_FALSE(m.ok()) << c.text;
        EXPECT_EQ(m.errors.front(), c.error) << c.text;
    }
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as "", which
// differs from any file with content.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ArtGenerator, WritesTheSameBytesWhateverTheThreadCount) {
    testsupport::TempDir dir;
    {
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the generator starts.
        std::ofstream(dir.file("manifest.txt"))
            << "atlas a/sheet\n"
               "  num.png 9x154 digits cellW=9 cellH=14 comma=6\n"
               "  run_{f=1..3}.png 72x72 hero hero=2 pose=run frame=$f of=10\n"
               "  yes.png 100x34 button caption=yes\n"
               "file b/tip_{L=0,8}.png 300x40 tip caption=tip\n";
        std::ofstream(dir.file("captions.tsv")) << "yes\tYes\t是\t예\tはい\n"
                                                   "tip\tJump!\t跳!\t점프!\tジャンプ！\n";
    }
    const std::string artgen = testpaths::program("tools/artgen/artgen");
    auto run = [&](const std::string& out, int jobs) {
        // The quotes keep paths with spaces in one piece; only standard output is dropped, so
        // error messages still show.
        const std::string cmd = "'" + artgen + "' --manifest '" + dir.file("manifest.txt") +
                                "' --captions '" + dir.file("captions.tsv") +
                                "' --font /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc --out '" + out +
                                "' --jobs " + std::to_string(jobs) + " > /dev/null";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(run(dir.file("one"), 1), 0);
    ASSERT_EQ(run(dir.file("four"), 4), 0);
    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("one"))) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string rel = std::filesystem::relative(entry.path(), dir.file("one")).string();
        EXPECT_EQ(readBytes(entry.path().string()), readBytes(dir.file("four/" + rel))) << rel;
        // Counting guards against an empty output folder, where the loop would compare nothing and
        // the test would pass.
        ++compared;
    }
    // Two sets of one atlas (frame list and texture) and two pictures.
    EXPECT_EQ(compared, 8u);
}

} // namespace

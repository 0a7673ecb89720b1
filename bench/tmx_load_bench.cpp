// Loading one chapter's worth of segment maps, as the run scene's loading step does: 30 maps of
// 30 x 17 tiles with 8 layers each, sharing one external tile set whose tiles carry the game's
// properties. The goal is well under 20 ms for the 30.
#include "engine/FileUtils.h"
#include "engine/TmxMap.h"
#include "engine/TmxTilesetCache.h"
#include "support/Base64Encode.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kMaps = 30;
// A layer has 30 x 17 = 510 cells. csv() also breaks its lines at this width, so the written rows
// match the map's rows.
constexpr int kWidthTiles = 30;
constexpr int kHeightTiles = 17;
// Every map gets one layer per name. loadChapter() looks up "BlockLayer", so that entry has to
// stay.
const char* kLayers[] = {"BlockLayer",   "MopLayer0",  "MopLayer1",  "SPItemLayer0",
                         "SPItemLayer1", "ItemLayer0", "ItemLayer1", "ItemLayer2"};

// Packs a layer in TMX's compressed form: each cell number becomes four bytes, lowest first
// whatever the machine's byte order, then zlib, then base64. Cell 258 gives the bytes 2, 1, 0, 0,
// and a layer is 510 x 4 = 2040 bytes before compression.
std::string zlibBase64(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> raw;
    for (uint32_t g : gids)
        for (int b = 0; b < 4; ++b)
            raw.push_back(static_cast<uint8_t>(g >> (8 * b)));
    // `size` goes in as the capacity of `packed` and comes back as the packed length.
    // compressBound() gives the worst case, so even data that grows fits; the resize then cuts the
    // unused tail, which would otherwise be encoded as well.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    packed.resize(size);
    return testsupport::base64(packed);
}

std::string csv(const std::vector<uint32_t>& gids) {
    std::string s = "\n";
    // A comma follows each number except the last, and a line break follows each full row: i = 29
    // adds a comma and a break, i = 509 just the break.
    for (size_t i = 0; i < gids.size(); ++i)
        s += std::to_string(gids[i]) +
             (i + 1 == gids.size() ? "\n" : (i % kWidthTiles == kWidthTiles - 1 ? ",\n" : ","));
    return s;
}

// A folder of generated maps that lives as long as the benchmark program.
class ChapterFixture {
public:
    // The deepest folder comes first, since creating it also creates the parent that holds the
    // tile set. One generator with a fixed seed serves all the maps, so repeated runs load the
    // same tiles. The zlib and csv maps of one index take successive draws and therefore hold
    // different tiles at the same density.
    ChapterFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnetide-bench-XXXXXX").string();
        // mkdtemp() overwrites the six X characters in place, so `pattern` must be writable and
        // holds the real folder name afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ + "/image/tilemap/chapter1");
        writeTileset();
        std::mt19937 rng(7);
        for (int i = 0; i < kMaps; ++i) {
            writeMap(i, "zlib", rng);
            writeMap(i, "csv", rng);
        }
    }
    ~ChapterFixture() {
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }

private:
    void writeTileset() {
        std::ofstream out(root_ + "/image/tilemap/segment_tiles.tsx");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"segment\" "
               "tilewidth=\"19\" tileheight=\"19\" tilecount=\"64\" columns=\"8\">\n <image "
               "source=\"segment_tiles.png\" width=\"152\" height=\"152\"/>\n";
        const char* types[] = {"RigidBlock", "Mop", "SPItem", "SPSubItem", "ItemCoin"};
        // The three properties repeat with different periods, so tiles carry mixed combinations:
        // tile 13 gets "SPSubItem" (13 % 5 = 3), coin type 40 (13 % 9 = 4) and mop type 1.
        for (int id = 0; id < 64; ++id) {
            out << " <tile id=\"" << id << "\">\n  <properties>\n   <property name=\"TileType\" value=\""
                << types[id % 5] << "\"/>\n   <property name=\"CoinType\" value=\"" << (id % 9) * 10
                << "\"/>\n   <property name=\"MopType\" value=\"" << id % 4
                << "\"/>\n  </properties>\n </tile>\n";
        }
        out << "</tileset>\n";
    }

    void writeMap(int index, const std::string& encoding, std::mt19937& rng) {
        std::ofstream out(root_ + "/image/tilemap/chapter1/ch1_bridge_" + encoding + std::to_string(index) +
                          ".tmx");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" tiledversion=\"1.10.2\" "
               "orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
            << kWidthTiles << "\" height=\"" << kHeightTiles
            << "\" tilewidth=\"19\" tileheight=\"19\" infinite=\"0\">\n <tileset firstgid=\"1\" "
               "source=\"../segment_tiles.tsx\"/>\n";
        for (const char* name : kLayers) {
            std::vector<uint32_t> gids(kWidthTiles * kHeightTiles, 0);
            // About one cell in four is filled. Zero is an empty cell and the tile set starts at
            // gid 1, so its ids 0..63 appear here as 1..64.
            for (auto& g : gids)
                if (rng() % 4 == 0)
                    g = 1 + rng() % 64;
            out << " <layer name=\"" << name << "\" width=\"" << kWidthTiles << "\" height=\"" << kHeightTiles
                << "\">\n";
            if (encoding == "zlib")
                out << "  <data encoding=\"base64\" compression=\"zlib\">\n   " << zlibBase64(gids)
                    << "\n  </data>\n";
            else
                out << "  <data encoding=\"csv\">" << csv(gids) << "</data>\n";
            out << " </layer>\n";
        }
        out << "</map>\n";
    }

    std::string root_;
};

// Built on the first call and removed at program exit, so all the benchmarks share one set of
// files.
ChapterFixture& fixture() {
    static ChapterFixture f;
    return f;
}

// With `shareTileset` the 30 maps read their common tile set once per chapter load, as a run does.
void loadChapter(benchmark::State& state, const std::string& encoding, bool shareTileset = false) {
    // The first fixture() call writes the files here, before the timed loop, so that work is not
    // measured.
    engine::FileUtils::getInstance().setResourceRoot(fixture().root());
    size_t tiles = 0;
    for (auto _ : state) {
        // A new cache for each iteration keeps one tile set read in every measured chapter load; a
        // cache kept across iterations would hide it after the first.
        engine::TmxTilesetCache cache;
        for (int i = 0; i < kMaps; ++i) {
            engine::TmxResult r = engine::TmxMap::loadFile("image/tilemap/chapter1/ch1_bridge_" + encoding +
                                                               std::to_string(i) + ".tmx",
                                                           shareTileset ? &cache : nullptr);
            if (!r.ok()) {
                state.SkipWithError(r.error.c_str());
                return;
            }
            // Adds up layers, 8 for each map, so the counter below shows 30 x 8 = 240 when every
            // map was read in full.
            tiles += r.map.getLayers().size();
            benchmark::DoNotOptimize(r.map.getLayer("BlockLayer"));
        }
    }
    state.counters["layers"] = static_cast<double>(tiles) / static_cast<double>(state.iterations());
}

// One iteration loads all 30 maps of the chapter.
void BM_LoadChapterZlibMaps(benchmark::State& state) {
    loadChapter(state, "zlib");
}
void BM_LoadChapterCsvMaps(benchmark::State& state) {
    loadChapter(state, "csv");
}

void BM_LoadChapterZlibMapsSharedTileset(benchmark::State& state) {
    loadChapter(state, "zlib", true);
}

BENCHMARK(BM_LoadChapterZlibMaps)->Unit(benchmark::kMillisecond);
// Against the benchmark above, this one shows what the 29 repeated reads of the tile set cost.
BENCHMARK(BM_LoadChapterZlibMapsSharedTileset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadChapterCsvMaps)->Unit(benchmark::kMillisecond);

} // namespace

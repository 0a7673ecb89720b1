// levelbuild: turns the level sources of assets/levels/ into the maps the game loads. For each
// chapter N it writes image/tilemap/chapterN/chN_tiles.tsx (the chapter's one tile set, with every
// tile property the run world reads), chN_bridge_<name>.tmx for every segment source and
// chN_bridges.tmx from list.txt; backgrounds/*.txt become the scenery maps with their tile sets.
// Any fault in a source stops the build with "file:line: what is wrong".
//
//   levelbuild --src assets/levels --out build/assets [--stamp FILE]
#include "LevelSource.h"
#include "TileKinds.h"
#include "TmxWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using namespace levelbuild;

namespace {

constexpr int kChapters = 6;
constexpr int kSegmentWidthTiles = 30;
constexpr int kSegmentHeightTiles = 17;
// Counted from 0 at the top, so rows 13 to 16 are ground: 17 - 13 = 4 rows of 19 points give the
// 76.
constexpr int kFloorRow = 13;   // the top ground row where segments meet: floor top at y 76
constexpr int kJoinColumns = 3; // columns at each end that keep that floor

// Takes column before row, both from 0, but prints the row first and from 1: (4, 12) becomes "row
// 13, column 5". The row counts within the grid, not within the file.
std::string cellAt(const SegmentSource& s, int c, int r) {
    return s.path + ": row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) + ": ";
}

// Rows above and below the grid count as open, while a column outside is clamped: for a ground
// cell in column 0 the left neighbour is the cell itself, so no open edge is drawn at the seam.
// Clouds and decorations are open.
bool solidAt(const SegmentSource& s, int c, int r) {
    if (r < 0 || r >= s.height)
        return false;
    c = std::clamp(c, 0, s.width - 1); // ground runs on beyond the edges into the next segment
    const CellKind k = terrainCell(s.terrain[static_cast<size_t>(r)][static_cast<size_t>(c)]).kind;
    return k == CellKind::Ground || k == CellKind::Brick || k == CellKind::Stone;
}

// The position in `names` fixes a segment's tile id (kFirstName + index), and buildChapter
// computes the bridge gids from the same vector, so both must see it in the same order. The caller
// has already limited it to kNameTiles. Decorations get no entry, as they carry no properties.
TsxFile chapterTileset(int chapter, const std::vector<std::string>& names) {
    using namespace tilekinds;
    TsxFile t;
    t.name = "ch" + std::to_string(chapter) + "_tiles";
    t.tileWidth = t.tileHeight = kTilePoints;
    t.columns = kColumns;
    t.tileCount = kTileCount;
    t.image = t.name + ".png";
    t.margin = t.spacing = kTileGapPoints;
    // 8 columns of 19 points give 8 * 20 + 1 = 161, and the 72 / 8 = 9 rows give 181.
    t.imageWidth = sheetPoints(kColumns, kTilePoints);
    t.imageHeight = sheetPoints(kRows, kTilePoints);
    for (int i = 0; i < 8; ++i)
        t.tiles.push_back({kGround + i, {{"TileType", "RigidBlock"}, {"RebornLandable", "1"}}});
    // Bricks are floors too (platforms, ledges, open roofs); stone hangs from above (low roofs), and a
    // hero dropping in after a continuation falls through it to the floor below.
    t.tiles.push_back({kBrick, {{"TileType", "RigidBlock"}, {"RebornLandable", "1"}}});
    t.tiles.push_back({kStone, {{"TileType", "RigidBlock"}}});
    for (int i = 0; i < 9; ++i)
        t.tiles.push_back(
            {kFirstCoin + i, {{"TileType", "ItemCoin"}, {"CoinType", std::to_string(kCoinValues[i])}}});
    // Types count from 1, hence the - 1: item type 4 is tile 25 + 4 - 1 = 28.
    for (int i = 1; i <= 6; ++i)
        t.tiles.push_back({kFirstSpItem + i - 1, {{"TileType", "SPItem"}, {"ItemType", std::to_string(i)}}});
    for (int i = 1; i <= 5; ++i)
        t.tiles.push_back({kFirstMonster + i - 1, {{"TileType", "Mop"}, {"MopType", std::to_string(i)}}});
    for (int i = 1; i <= 3; ++i)
        t.tiles.push_back({kFirstCloud + i - 1,
                           {{"TileType", "SPSubItem"}, {"ItemType", "2"}, {"SubInfo", std::to_string(i)}}});
    for (size_t i = 0; i < names.size(); ++i)
        t.tiles.push_back({kFirstName + static_cast<int>(i), {{"TileType", names[i]}}});
    return t;
}

// A value of 10 sits at index 3 and gives tile 19. The -1 for an unlisted value would turn into
// gid 0, an empty cell, once the caller adds 1, so objectCell must keep to listed values.
int coinTile(int value) {
    for (int i = 0; i < 9; ++i)
        if (tilekinds::kCoinValues[i] == value)
            return tilekinds::kFirstCoin + i;
    return -1;
}

// The segment's layers; false (with messages) when a cell breaks a rule.
bool compileSegment(const SegmentSource& s, bool fever, TmxFile& out, std::vector<std::string>& errors) {
    using namespace tilekinds;
    // The terrain fills the block layer and the clouds, the variants fill the object layers, and
    // the layers in use are copied out at the end. Faults are collected instead of stopping the
    // scan, and `out` is filled even then, so a caller must go by the return value.
    const size_t before = errors.size();
    const size_t cells = static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
    TmxLayerOut block{"BlockLayer", std::vector<uint32_t>(cells, 0)};
    TmxLayerOut mop[3], sp[3], coin[3];
    for (int v = 0; v < 3; ++v) {
        mop[v] = {"MopLayer" + std::to_string(v), std::vector<uint32_t>(cells, 0)};
        sp[v] = {"SPItemLayer" + std::to_string(v), std::vector<uint32_t>(cells, 0)};
        coin[v] = {"ItemLayer" + std::to_string(v), std::vector<uint32_t>(cells, 0)};
    }
    auto at = [&](int c, int r) {
        return static_cast<size_t>(r) * static_cast<size_t>(s.width) + static_cast<size_t>(c);
    };
    for (int r = 0; r < s.height; ++r) {
        for (int c = 0; c < s.width; ++c) {
            const char ch = s.terrain[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const Cell cell = terrainCell(ch);
            // -1 marks a cell with nothing for the block layer; 0 cannot, as it is a real ground
            // tile.
            int id = -1;
            switch (cell.kind) {
            case CellKind::Ground:
                // Open above and on the left but solid on the right gives 0 + 4 + 2 + 0 = tile 6,
                // written as gid 7.
                id = kGround + (solidAt(s, c, r - 1) ? 0 : 4) + (solidAt(s, c - 1, r) ? 0 : 2) +
                     (solidAt(s, c + 1, r) ? 0 : 1);
                break;
            case CellKind::Brick:
                id = kBrick;
                break;
            case CellKind::Stone:
                id = kStone;
                break;
            case CellKind::Decoration:
                id = cell.value;
                break;
            case CellKind::Cloud:
                if (fever)
                    errors.push_back(cellAt(s, c, r) + "the fever course has no clouds");
                // Clouds go to the special item layer of variant 0, not to the block layer.
                // Picture 2 is tile 36 + 2 - 1 = 37, and the last + 1 turns that id into gid 38.
                sp[0].gids[at(c, r)] = static_cast<uint32_t>(kFirstCloud + cell.value - 1 + 1);
                break;
            case CellKind::Empty:
                break;
            default:
                errors.push_back(cellAt(s, c, r) + "'" + std::string(1, ch) + "' is not a terrain character");
            }
            if (id >= 0)
                block.gids[at(c, r)] = static_cast<uint32_t>(id + 1);
        }
    }
    for (int v = 0; v < 3; ++v) {
        const Grid& g = s.variants[v];
        for (int r = 0; r < static_cast<int>(g.size()); ++r) {
            for (int c = 0; c < s.width; ++c) {
                const char ch = g[static_cast<size_t>(r)][static_cast<size_t>(c)];
                const char under = s.terrain[static_cast<size_t>(r)][static_cast<size_t>(c)];
                const Cell cell = objectCell(ch);
                const Cell ground = terrainCell(under);
                const bool object = cell.kind == CellKind::Coin || cell.kind == CellKind::SpItem ||
                                    cell.kind == CellKind::Monster;
                // A repeated terrain character must match the cell under it, so a variant drawing
                // cannot drift from the terrain: '=' over '=' passes, '=' over '.' is reported.
                if (!object) {
                    if (ch != '.' && ch != under)
                        errors.push_back(cellAt(s, c, r) + "variant " + std::to_string(v) + " shows '" +
                                         std::string(1, ch) + "' where the terrain has '" +
                                         std::string(1, under) + "'");
                    continue;
                }
                if (ground.kind != CellKind::Empty && ground.kind != CellKind::Decoration) {
                    errors.push_back(cellAt(s, c, r) + "variant " + std::to_string(v) +
                                     " puts an item inside a block or cloud");
                    continue;
                }
                if (fever && (v != 0 || cell.kind != CellKind::Coin)) {
                    errors.push_back(cellAt(s, c, r) + "the fever course holds coins of variant 0 only");
                    continue;
                }
                if (cell.kind == CellKind::Coin) {
                    coin[v].gids[at(c, r)] = static_cast<uint32_t>(coinTile(cell.value) + 1);
                } else if (cell.kind == CellKind::Monster) {
                    mop[v].gids[at(c, r)] = static_cast<uint32_t>(kFirstMonster + cell.value - 1 + 1);
                } else if (sp[v].gids[at(c, r)] != 0) {
                    errors.push_back(cellAt(s, c, r) + "variant 0 puts a special item on a cloud");
                } else {
                    sp[v].gids[at(c, r)] = static_cast<uint32_t>(kFirstSpItem + cell.value - 1 + 1);
                }
            }
        }
    }
    out = TmxFile{};
    out.width = s.width;
    out.height = s.height;
    out.tileWidth = out.tileHeight = kTilePoints;
    // The block layer is written even when empty, the other nine only when some gid is set.
    // tilesetSource is left for the caller to fill in.
    out.layers.push_back(block);
    auto used = [](const TmxLayerOut& l) {
        return std::any_of(l.gids.begin(), l.gids.end(), [](uint32_t g) { return g != 0; });
    };
    for (int v = 0; v < 3; ++v)
        for (const TmxLayerOut* l : {&mop[v], &sp[v], &coin[v]})
            if (used(*l))
                out.layers.push_back(*l);
    return errors.size() == before;
}

// Every segment starts and ends on the common floor, so any segment can follow any other.
void checkJoins(const SegmentSource& s, std::vector<std::string>& errors) {
    if (s.width != kSegmentWidthTiles || s.height != kSegmentHeightTiles) {
        errors.push_back(s.path + ": a segment is " + std::to_string(kSegmentWidthTiles) + " x " +
                         std::to_string(kSegmentHeightTiles) + " tiles");
        return;
    }
    for (int k = 0; k < kJoinColumns; ++k) {
        for (int c : {k, s.width - 1 - k}) {
            for (int r = 0; r < s.height; ++r) {
                // Just '#' counts as ground here, so brick or stone in the floor rows is refused.
                const bool solid =
                    terrainCell(s.terrain[static_cast<size_t>(r)][static_cast<size_t>(c)]).kind ==
                    CellKind::Ground;
                if (solid != (r >= kFloorRow)) {
                    errors.push_back(cellAt(s, c, r) + "the first and last " + std::to_string(kJoinColumns) +
                                     " columns must be ground from row " + std::to_string(kFloorRow + 1) +
                                     " down and open above it");
                    // One message per segment is enough; a shifted floor would otherwise be
                    // reported cell by cell.
                    return;
                }
            }
        }
    }
}

std::vector<std::string> sourceFiles(const fs::path& dir) {
    std::vector<std::string> out;
    // With an error code a missing folder gives an empty list instead of an exception, so a source
    // tree without backgrounds is accepted.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".txt" && e.path().filename() != "list.txt")
            out.push_back(e.path().string());
    // Directory order is unspecified; sorting keeps tile ids and messages the same from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

// Reads the list and the segments, settles the order of the name tiles and only then starts
// writing, so a fault in reading or naming leaves the chapter's output untouched. From there on
// each segment is compiled and written by itself, and one with a bad cell does not hold back the
// others.
bool buildChapter(int chapter, const fs::path& src, const fs::path& outDir,
                  std::vector<std::string>& errors) {
    const size_t before = errors.size();
    const std::string ch = "ch" + std::to_string(chapter);
    const fs::path dir = src / ("chapter" + std::to_string(chapter));
    ListSource list;
    if (!readList((dir / "list.txt").string(), list, errors))
        return false;
    std::vector<SegmentSource> segments;
    for (const std::string& path : sourceFiles(dir)) {
        SegmentSource s;
        if (readSegment(path, s, errors))
            segments.push_back(std::move(s));
    }
    // Goes no further with a segment unread, since the list check below could report it as missing
    // as well.
    if (errors.size() > before)
        return false;
    // Fever segments get a map of their own but no name tile, so the list cannot refer to them.
    auto isFever = [&](const SegmentSource& s) { return chapter == 1 && s.name.rfind("fever", 0) == 0; };
    // Name tiles: list order first, then segments the list does not (yet) run.
    std::vector<std::string> names;
    // A segment listed twice gets one name tile: a, b, a gives tiles 40 and 41 and later the
    // bridge gids 41, 42, 41.
    for (const ListEntry& e : list.entries) {
        const bool known = std::any_of(segments.begin(), segments.end(), [&](const SegmentSource& s) {
            return s.name == e.name && !isFever(s);
        });
        if (!known)
            errors.push_back(list.path + ":" + std::to_string(e.line) + ": no segment '" + e.name + "' in " +
                             dir.string());
        else if (std::find(names.begin(), names.end(), e.name) == names.end())
            names.push_back(e.name);
    }
    for (const SegmentSource& s : segments)
        if (!isFever(s) && std::find(names.begin(), names.end(), s.name) == names.end())
            names.push_back(s.name);
    if (names.size() > static_cast<size_t>(tilekinds::kNameTiles))
        errors.push_back(dir.string() + ": a chapter holds at most " + std::to_string(tilekinds::kNameTiles) +
                         " segments");
    if (errors.size() > before)
        return false;

    const fs::path out = outDir / "image" / "tilemap" / ("chapter" + std::to_string(chapter));
    const std::string tsxName = ch + "_tiles.tsx";
    bool written = writeIfChanged((out / tsxName).string(), writeTsx(chapterTileset(chapter, names)));
    for (const SegmentSource& s : segments) {
        const bool fever = isFever(s);
        if (!fever)
            checkJoins(s, errors);
        TmxFile map;
        if (!compileSegment(s, fever, map, errors))
            continue;
        map.tilesetSource = tsxName;
        // writeIfChanged stands left of the && so that this file is tried even after an earlier
        // one failed.
        written =
            writeIfChanged((out / (ch + "_bridge_" + s.name + ".tmx")).string(), writeTmx(map)) && written;
    }
    TmxFile listMap;
    // One column per bridge position, in list order. The three layers below share this width, so
    // each pass of the loop must push one gid to each of them.
    listMap.width = static_cast<int>(list.entries.size());
    listMap.height = 1;
    listMap.tileWidth = listMap.tileHeight = tilekinds::kTilePoints;
    listMap.tilesetSource = tsxName;
    if (list.heroStartBlock >= 0)
        listMap.intProperties["HeroStartBlock"] = list.heroStartBlock;
    TmxLayerOut bridge{"BridgeLayer", {}}, itemOn{"ItemOn", {}}, mopOn{"MopOn", {}};
    for (const ListEntry& e : list.entries) {
        // The search cannot miss: an entry without a name tile has ended the function above. Index
        // 3 gives gid 40 + 3 + 1 = 44.
        const auto name = std::find(names.begin(), names.end(), e.name) - names.begin();
        bridge.gids.push_back(static_cast<uint32_t>(tilekinds::kFirstName + name + 1));
        itemOn.gids.push_back(e.itemType ? static_cast<uint32_t>(tilekinds::kFirstSpItem + e.itemType - 1 + 1)
                                         : 0u);
        // The list entry says just yes or no, so the tile written is that of monster type 1.
        mopOn.gids.push_back(e.monsters ? static_cast<uint32_t>(tilekinds::kFirstMonster + 1) : 0u);
    }
    listMap.layers = {bridge, itemOn, mopOn};
    written = writeIfChanged((out / (ch + "_bridges.tmx")).string(), writeTmx(listMap)) && written;
    if (!written)
        errors.push_back(out.string() + ": cannot write the chapter's maps");
    return errors.size() == before;
}

bool buildBackground(const std::string& path, const fs::path& outDir, std::vector<std::string>& errors) {
    BackgroundSource b;
    if (!readBackground(path, b, errors))
        return false;
    const size_t before = errors.size();
    TmxFile map;
    map.width = b.width;
    map.height = b.height;
    map.tileWidth = b.tileWidth;
    map.tileHeight = b.tileHeight;
    map.tilesetSource = b.tilesetName + ".tsx";
    TmxLayerOut layer{b.layerName, {}};
    for (int r = 0; r < b.height; ++r) {
        for (int c = 0; c < b.width; ++c) {
            const char ch = b.layer[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // Bytes from 128 up have no legend slot; the test keeps them from indexing past the
            // array, and they end as unknown characters.
            const std::string& id =
                static_cast<unsigned char>(ch) < 128 ? b.legend[static_cast<unsigned char>(ch)] : "";
            if (ch == '.') {
                layer.gids.push_back(0);
            } else if (id.empty()) {
                errors.push_back(path + ": row " + std::to_string(r + 1) + ": '" + std::string(1, ch) +
                                 "' is not in the legend");
                return false;
            } else {
                // readBackground has parsed this text and checked its range, so stoi gets a plain
                // number; "5" gives gid 6.
                layer.gids.push_back(static_cast<uint32_t>(std::stoi(id) + 1));
            }
        }
    }
    map.layers.push_back(layer);
    TsxFile t;
    t.name = b.tilesetName;
    t.tileWidth = b.tileWidth;
    t.tileHeight = b.tileHeight;
    t.columns = b.tileColumns;
    t.tileCount = b.tileCount;
    t.image = b.tilesetName + ".png";
    t.margin = t.spacing = tilekinds::kTileGapPoints;
    t.imageWidth = tilekinds::sheetPoints(b.tileColumns, b.tileWidth);
    // The row count is rounded up: 10 tiles in 4 columns give 13 / 4 = 3 rows.
    t.imageHeight = tilekinds::sheetPoints((b.tileCount + b.tileColumns - 1) / b.tileColumns, b.tileHeight);
    const fs::path mapFile = outDir / "image" / "tilemap" / (b.mapPath + ".tmx");
    // The map names its tile set without a folder, so the .tsx goes into the map's own folder.
    if (!writeIfChanged(mapFile.string(), writeTmx(map)) ||
        !writeIfChanged((mapFile.parent_path() / (b.tilesetName + ".tsx")).string(), writeTsx(t)))
        errors.push_back(mapFile.string() + ": cannot write");
    return errors.size() == before;
}

} // namespace

int main(int argc, char** argv) {
    std::string src, out, stamp;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--src")
            src = argv[i + 1];
        else if (a == "--out")
            out = argv[i + 1];
        else if (a == "--stamp")
            stamp = argv[i + 1];
    }
    // argc counts the program name, so it is odd when each option has its value; an even count
    // means one is missing.
    if (src.empty() || out.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "usage: levelbuild --src DIR --out DIR [--stamp FILE]\n");
        return 2;
    }
    // Shared by the chapters and backgrounds: the build goes on past a bad source, and main can
    // ignore the returned values because a fault shows up here.
    std::vector<std::string> errors;
    // Every chapter folder present is built; the shipped levels test makes sure all six are there.
    for (int chapter = 0; chapter < kChapters; ++chapter)
        if (fs::is_directory(fs::path(src) / ("chapter" + std::to_string(chapter))))
            buildChapter(chapter, src, out, errors);
    for (const std::string& path : sourceFiles(fs::path(src) / "backgrounds"))
        buildBackground(path, out, errors);
    for (const std::string& e : errors)
        std::fprintf(stderr, "levelbuild: %s\n", e.c_str());
    if (!errors.empty())
        return 1;
    // Written only after a build without messages, and renewed even when no map changed.
    if (!stamp.empty())
        std::ofstream(stamp) << "levels\n";
    return 0;
}

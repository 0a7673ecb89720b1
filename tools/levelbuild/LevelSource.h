// The level sources a designer edits (assets/levels/): segment grids drawn in text, the bridge list
// of each chapter and the background maps. levelbuild reads them with these functions, checks them
// and turns them into the Tiled maps the game loads. Every problem is reported as "file:line: what".
#pragma once

#include <string>
#include <vector>

namespace levelbuild {

// One cell of a text grid; '.' is empty.
using Grid = std::vector<std::string>; // rows from the top, each exactly `width` characters

struct SegmentSource {
    std::string path; // for messages
    std::string name; // file name without ".txt"
    int width = 30;
    int height = 17;
    Grid terrain;
    Grid variants[3]; // empty grid: the variant has no items
};

struct ListEntry {
    std::string name;
    int itemType = 0; // the one special item type allowed at this position (0: none)
    bool monsters = false;
    int line = 0;
};

struct ListSource {
    std::string path;
    int heroStartBlock = -1;
    std::vector<ListEntry> entries;
};

struct BackgroundSource {
    std::string path;
    std::string mapPath;     // below image/tilemap/, without ".tmx" ("chapter1/ch1_wall")
    std::string tilesetName; // also the .tsx and .png name, beside the map
    int tileWidth = 0, tileHeight = 0, tileColumns = 0, tileCount = 0;
    int width = 0, height = 0;
    std::string legend[128]; // character -> local tile id as text; "" for unknown characters
    std::string layerName;
    Grid layer;
};

// Each returns false and appends messages to `errors` when the file cannot be used.
bool readSegment(const std::string& path, SegmentSource& out, std::vector<std::string>& errors);
bool readList(const std::string& path, ListSource& out, std::vector<std::string>& errors);
bool readBackground(const std::string& path, BackgroundSource& out, std::vector<std::string>& errors);

// What a terrain or item character stands for.
enum class CellKind { Empty, Ground, Brick, Stone, Decoration, Cloud, Coin, SpItem, Monster, Unknown };
struct Cell {
    CellKind kind = CellKind::Empty;
    int value = 0; // decoration tile id, cloud picture 1..3, coin value, item type, monster type
};
Cell terrainCell(char c);
Cell objectCell(char c);

} // namespace levelbuild

/*
 * Parses the three kinds of level text file into plain structs and maps single grid characters to
 * cell kinds. Each reader loads its file into a Lines buffer, takes statements from it with
 * nextStatement and, at a grid statement, lets readGrid consume the raw rows from the same cursor.
 * Messages go to a list the caller shares between files, so a reader notes its length at the start
 * and has failed if it grew. Parsing checks a grid for its shape; the character tables are applied
 * later, when the cells are compiled.
 */
#include "LevelSource.h"

#include "TileKinds.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace levelbuild {

namespace {

// `next` is the index of the first unread line. nextStatement and readGrid both move it, so right
// after a statement the line it came from is `next - 1`.
struct Lines {
    std::vector<std::string> text;
    size_t next = 0;
};

bool readLines(const std::string& path, Lines& out, std::vector<std::string>& errors) {
    std::ifstream in(path);
    if (!in) {
        errors.push_back(path + ": cannot read");
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // A carriage return left from a CRLF line end would make a grid row one character too wide
        // for readGrid.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.text.push_back(line);
    }
    return true;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream ss(line);
    std::string w;
    while (ss >> w)
        out.push_back(w);
    return out;
}

std::string where(const std::string& path, size_t lineIndex) {
    return path + ":" + std::to_string(lineIndex + 1) + ": ";
}

// Skips blank and comment lines; false at the end of the file.
bool nextStatement(Lines& lines, std::vector<std::string>& out) {
    while (lines.next < lines.text.size()) {
        const std::string& line = lines.text[lines.next++];
        // A '#' opens a comment only in the first column; a line of blanks is skipped further down
        // because it yields no words. Grid rows starting with '#' are not lost here, since
        // readGrid takes them before this function sees them.
        if (line.empty() || line[0] == '#')
            continue;
        out = words(line);
        if (!out.empty())
            return true;
    }
    return false;
}

// The whole word must be a number: "12a" stops strtol at the 'a' and is refused. The empty word
// needs its own test, because it would pass as 0. A number too large for long comes back as the
// nearest limit, which the range test refuses. On failure `out` keeps its value.
bool parseInt(const std::string& s, int& out) {
    if (s.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end || v < -100000 || v > 100000)
        return false;
    out = static_cast<int>(v);
    return true;
}

// The `height` rows that follow the statement just read; rows are taken verbatim.
bool readGrid(Lines& lines, const std::string& path, int width, int height, Grid& out,
              std::vector<std::string>& errors) {
    out.clear();
    for (int r = 0; r < height; ++r) {
        if (lines.next >= lines.text.size()) {
            errors.push_back(where(path, lines.next) + "the grid ends after " + std::to_string(r) + " of " +
                             std::to_string(height) + " rows");
            return false;
        }
        const std::string& row = lines.text[lines.next];
        // Width is counted in bytes, and blank or '#' lines inside a grid count as rows. `next`
        // moves on only after a row is accepted, so the message names the faulty row.
        if (static_cast<int>(row.size()) != width) {
            errors.push_back(where(path, lines.next) + "a row must be " + std::to_string(width) +
                             " characters wide, this one is " + std::to_string(row.size()));
            return false;
        }
        out.push_back(row);
        ++lines.next;
    }
    return true;
}

// "levels/chapter1/hill_a.txt" gives "hill_a"; the last dot cuts, so "a.b.txt" gives "a.b".
std::string fileStem(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

} // namespace

Cell terrainCell(char c) {
    switch (c) {
    case '.':
        return {CellKind::Empty, 0};
    case '#':
        return {CellKind::Ground, 0};
    case '=':
        return {CellKind::Brick, 0};
    case 'X':
        return {CellKind::Stone, 0};
    case '"':
        return {CellKind::Decoration, tilekinds::kPlant};
    case ',':
        return {CellKind::Decoration, tilekinds::kPebbles};
    case 'i':
        return {CellKind::Decoration, tilekinds::kLamp};
    case '^':
        return {CellKind::Decoration, tilekinds::kSignJump};
    case '&':
        return {CellKind::Decoration, tilekinds::kSignDoubleJump};
    case '_':
        return {CellKind::Decoration, tilekinds::kSignSlide};
    case '(':
        return {CellKind::Cloud, 1};
    case '~':
        return {CellKind::Cloud, 2};
    case ')':
        return {CellKind::Cloud, 3};
    default:
        return {CellKind::Unknown, 0};
    }
}

// Item characters are looked up first and share none with the terrain table. Case matters: 'x' is
// a monster, but 'X' falls through to stone. A coin value returned here must also stand in
// tilekinds::kCoinValues, or coinTile finds no tile for it.
Cell objectCell(char c) {
    switch (c) {
    case '1':
        return {CellKind::Coin, 1};
    case '3':
        return {CellKind::Coin, 3};
    case '5':
        return {CellKind::Coin, 5};
    case 'a':
        return {CellKind::Coin, 10};
    case 'b':
        return {CellKind::Coin, 30};
    case 'c':
        return {CellKind::Coin, 50};
    case 'A':
        return {CellKind::Coin, 100};
    case 'B':
        return {CellKind::Coin, 300};
    case 'C':
        return {CellKind::Coin, 500};
    case 'H':
        return {CellKind::SpItem, 1};
    case 'K':
        return {CellKind::SpItem, 2};
    case 'M':
        return {CellKind::SpItem, 3};
    case 'D':
        return {CellKind::SpItem, 4};
    case 'S':
        return {CellKind::SpItem, 5};
    case '*':
        return {CellKind::SpItem, 6};
    case 'm':
        return {CellKind::Monster, 1};
    case 'n':
        return {CellKind::Monster, 2};
    case 'r':
        return {CellKind::Monster, 3};
    case 'x':
        return {CellKind::Monster, 4};
    case 'w':
        return {CellKind::Monster, 5};
    default:
        return terrainCell(c); // a variant grid may repeat the terrain to show the items in place
    }
}

bool readSegment(const std::string& path, SegmentSource& out, std::vector<std::string>& errors) {
    Lines lines;
    if (!readLines(path, lines, errors))
        return false;
    out = SegmentSource{};
    out.path = path;
    out.name = fileStem(path);
    const size_t before = errors.size();
    std::vector<std::string> st;
    bool sawTerrain = false;
    while (nextStatement(lines, st)) {
        const size_t at = lines.next - 1;
        // Without a size line the defaults of SegmentSource hold. After the terrain grid a size no
        // longer matches this branch and ends in the error at the bottom.
        if (st[0] == "size" && st.size() == 3 && !sawTerrain) {
            if (!parseInt(st[1], out.width) || !parseInt(st[2], out.height) || out.width < 1 ||
                out.height < 1 || out.width > 4000 || out.height > 100)
                errors.push_back(where(path, at) + "size wants a width and a height in tiles");
        } else if (st[0] == "terrain" && st.size() == 1) {
            sawTerrain = readGrid(lines, path, out.width, out.height, out.terrain, errors);
        } else if (st[0] == "variant" && st.size() == 2 && (st[1] == "0" || st[1] == "1" || st[1] == "2")) {
            Grid& g = out.variants[st[1][0] - '0'];
            if (!g.empty())
                errors.push_back(where(path, at) + "variant " + st[1] + " is given twice");
            readGrid(lines, path, out.width, out.height, g, errors);
        } else {
            errors.push_back(where(path, at) + "expected 'size W H', 'terrain' or 'variant 0|1|2'");
        }
        // Stops at the first fault: the rows left over from a rejected grid would otherwise be
        // read as statements.
        if (errors.size() > before)
            return false;
    }
    // compileSegment indexes the terrain by width and height without testing it, so a segment must
    // not get through without one.
    if (!sawTerrain) {
        errors.push_back(path + ": has no terrain grid");
        return false;
    }
    return errors.size() == before;
}

bool readList(const std::string& path, ListSource& out, std::vector<std::string>& errors) {
    Lines lines;
    if (!readLines(path, lines, errors))
        return false;
    out = ListSource{};
    out.path = path;
    const size_t before = errors.size();
    std::vector<std::string> st;
    // Unlike readSegment this goes on after a fault, since each line stands alone and one run can
    // report them all.
    while (nextStatement(lines, st)) {
        const size_t at = lines.next - 1;
        // "start" is taken as a keyword, so a segment of that name cannot be listed. With no such
        // line heroStartBlock stays -1 and buildChapter writes no start property.
        if (st[0] == "start") {
            if (st.size() != 2 || !parseInt(st[1], out.heroStartBlock) || out.heroStartBlock < 0)
                errors.push_back(where(path, at) + "start wants the hero's start height in tiles");
            continue;
        }
        ListEntry e;
        e.name = st[0];
        e.line = static_cast<int>(at + 1);
        // For "item=4" the prefix matches and parseInt stores 4 in the entry as part of the
        // condition, which leaves that branch empty. "item=9" parses but fails the range test and
        // is reported.
        for (size_t i = 1; i < st.size(); ++i) {
            if (st[i] == "mop") {
                e.monsters = true;
            } else if (st[i].rfind("item=", 0) == 0 && parseInt(st[i].substr(5), e.itemType) &&
                       e.itemType >= 1 && e.itemType <= 6) {
            } else {
                errors.push_back(where(path, at) + "'" + st[i] +
                                 "': a position takes 'item=N' (one special item type 1 to 6) and 'mop'");
            }
        }
        // Reports once per bad character. The cast is needed because isalnum is undefined for the
        // negative values a plain char can hold.
        for (char c : e.name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
                errors.push_back(where(path, at) + "segment names use letters, digits and '_' only");
        out.entries.push_back(e);
    }
    // The bridge map gets one column per entry, so an empty list would give it a width of 0.
    if (out.entries.empty())
        errors.push_back(path + ": names no segment");
    return errors.size() == before;
}

bool readBackground(const std::string& path, BackgroundSource& out, std::vector<std::string>& errors) {
    Lines lines;
    if (!readLines(path, lines, errors))
        return false;
    out = BackgroundSource{};
    out.path = path;
    const size_t before = errors.size();
    std::vector<std::string> st;
    while (nextStatement(lines, st) && errors.size() == before) {
        const size_t at = lines.next - 1;
        if (st[0] == "map" && st.size() == 2) {
            out.mapPath = st[1];
        } else if (st[0] == "tileset" && st.size() == 6) {
            out.tilesetName = st[1];
            if (!parseInt(st[2], out.tileWidth) || !parseInt(st[3], out.tileHeight) ||
                !parseInt(st[4], out.tileColumns) || !parseInt(st[5], out.tileCount) || out.tileWidth < 1 ||
                out.tileHeight < 1 || out.tileColumns < 1 || out.tileCount < 1)
                errors.push_back(where(path, at) + "tileset wants: name tileW tileH columns count");
        } else if (st[0] == "size" && st.size() == 3) {
            if (!parseInt(st[1], out.width) || !parseInt(st[2], out.height) || out.width < 1 ||
                out.height < 1)
                errors.push_back(where(path, at) + "size wants a width and a height in tiles");
        } else if (st[0] == "legend") {
            for (size_t i = 1; i < st.size(); ++i) {
                // tileCount is 0 until a tileset line is read, so a legend placed before it fails
                // the range test. With 24 tiles "a=23" is accepted and "a=24" is not.
                int id = 0;
                if (st[i].size() < 3 || st[i][1] != '=' || static_cast<unsigned char>(st[i][0]) >= 128 ||
                    !parseInt(st[i].substr(2), id) || id < 0 || id >= out.tileCount) {
                    errors.push_back(where(path, at) + "'" + st[i] +
                                     "': legend entries are C=tile (after tileset)");
                    break;
                }
                out.legend[static_cast<unsigned char>(st[i][0])] = st[i].substr(2);
            }
        } else if (st[0] == "layer" && st.size() == 2 && out.width > 0) {
            out.layerName = st[1];
            readGrid(lines, path, out.width, out.height, out.layer, errors);
        } else {
            errors.push_back(where(path, at) + "expected map, tileset, size, legend or layer");
        }
    }
    // The error test keeps a file that was stopped halfway from also being reported as incomplete.
    if (errors.size() == before && (out.mapPath.empty() || out.tilesetName.empty() || out.layer.empty()))
        errors.push_back(path + ": needs map, tileset, size and a layer");
    return errors.size() == before;
}

} // namespace levelbuild

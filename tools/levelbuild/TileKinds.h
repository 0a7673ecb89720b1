// The tiles of a chapter's tile set, "chN_tiles.tsx": which local tile id draws what and which
// properties the run world reads from it. levelbuild writes the .tsx from this table and artgen
// draws the matching picture from it, so the two can never disagree about a tile.
#pragma once

#include <cstdint>

namespace tilekinds {

constexpr int kTilePoints = 19; // the grid every segment map uses
// Every tile-set picture (block and background sets) keeps this margin round its tiles and this
// spacing between them, filled with each tile's own edge pixels, so linear sampling of a scaled
// tile never reaches into its neighbour. The .tsx "margin" and "spacing" say the same.
constexpr int kTileGapPoints = 1;
// The length of a tile-set picture holding `tiles` tiles of `tilePoints` in a row (or column).
constexpr int sheetPoints(int tiles, int tilePoints) {
    return tiles * (tilePoints + kTileGapPoints) + kTileGapPoints;
}
constexpr int kColumns = 8;
constexpr int kNameTiles = 32; // list tiles: one per segment of a chapter
constexpr int kFirstName = 40;
constexpr int kTileCount = kFirstName + kNameTiles;
constexpr int kRows = kTileCount / kColumns;

// Ground ('#') is drawn with one of eight pictures chosen by which of its sides face open air.
constexpr int kGround = 0; // + 4 when open above, + 2 when open on the left, + 1 when open on the right
constexpr int kBrick = 8;  // '=' platforms and ledges: solid, and landable for a hero dropping in
constexpr int kStone = 9;  // 'X' low roofs hanging from above: solid, never landed on when dropping in
constexpr int kPlant = 10;
constexpr int kPebbles = 11;
constexpr int kLamp = 12;
constexpr int kSignJump = 13;
constexpr int kSignDoubleJump = 14;
constexpr int kSignSlide = 15;
constexpr int kFirstCoin = 16;    // 16..24, in the order of kCoinValues
constexpr int kFirstSpItem = 25;  // 25..30, special item types 1..6
constexpr int kFirstMonster = 31; // 31..35, monster types 1..5
constexpr int kFirstCloud = 36;   // 36..38, cloud pictures 1..3 (2 is the walkable middle)

constexpr int kCoinValues[9] = {1, 3, 5, 10, 30, 50, 100, 300, 500};

inline bool isGround(int id) {
    return id >= kGround && id < kGround + 8;
}
inline bool isSolid(int id) {
    return isGround(id) || id == kBrick || id == kStone;
}

} // namespace tilekinds

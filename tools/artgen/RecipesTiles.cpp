// Tile-set pictures of the levels and of the scenery maps: "tileset" draws a chapter's block tile
// set in the order levelbuild gives its tiles (tools/levelbuild/TileKinds.h), "bgtiles" the tile sets
// of the four background maps. Tiles stand tilekinds::kTileGapPoints apart and from the picture's
// border, each tile drawn on its own canvas so that nothing bleeds into the next one, and each
// tile's edge pixels are repeated into the gap so that a scaled tile samples only its own colours.
#include "../levelbuild/TileKinds.h"
#include "Recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

constexpr float kT = static_cast<float>(tilekinds::kTilePoints);

// Draws tile (col, row) of a sheet of w x h point tiles on a canvas of its own and copies it into
// the sheet, so rims and anti-aliasing that reach past the tile's edge never show on the
// neighbouring tiles. Its edge pixels are then repeated outwards over half the gap (at least one
// pixel: linear sampling reaches one pixel past the tile's edge); where a gap is a single pixel,
// the tile drawn later keeps it.
template <class Fn> void drawTile(Canvas& sheet, int col, int row, float w, float h, Fn&& fn) {
    const float ppp = sheet.pixelsPerPoint();
    const float gap = static_cast<float>(tilekinds::kTileGapPoints);
    Canvas tile(static_cast<int>(std::lround(w * ppp)), static_cast<int>(std::lround(h * ppp)), ppp);
    fn(tile);
    const long x0 = std::lround((gap + static_cast<float>(col) * (w + gap)) * ppp),
               y0 = std::lround((gap + static_cast<float>(row) * (h + gap)) * ppp);
    const long edge = std::max(1L, (std::lround(gap * ppp) + 1) / 2);
    const long sheetW = sheet.widthPixels(), sheetH = sheet.heightPixels();
    const long tileW = tile.widthPixels(), tileH = tile.heightPixels();
    auto& dst = sheet.pixels();
    const auto& src = tile.pixels();
    for (long y = std::max(0L, y0 - edge); y < std::min(sheetH, y0 + tileH + edge); ++y) {
        const long sy = std::clamp(y - y0, 0L, tileH - 1);
        for (long x = std::max(0L, x0 - edge); x < std::min(sheetW, x0 + tileW + edge); ++x) {
            const long sx = std::clamp(x - x0, 0L, tileW - 1);
            for (size_t k = 0; k < 4; ++k)
                dst[static_cast<size_t>((y * sheetW + x) * 4) + k] =
                    src[static_cast<size_t>((sy * tileW + sx) * 4) + k];
        }
    }
}

// A tile filled edge to edge (the coverage stops exactly at the tile's border).
template <class Paint> void fillTile(Canvas& c, float w, float h, Paint&& paint) {
    c.fillShape(
        0, 0, w, h, [&](float x, float y) { return sdRoundBox(x, y, 0, 0, w, h, 0.f); }, paint);
}

// Cheap repeatable noise for speckles: the same tile looks the same everywhere.
float hash01(int a, int b) {
    unsigned h = static_cast<unsigned>(a) * 374761393u + static_cast<unsigned>(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}

void groundTile(Canvas& c, const ChapterPalette& P, int chapter, bool openTop, bool openLeft,
                bool openRight) {
    const Color soil = P.ground, dark = shade(P.ground, 0.7f), rim = ink::line();
    c.roundRect(0, 0, kT, kT, 0.f, soil);
    for (int i = 0; i < 5; ++i)
        c.circle({2.f + hash01(chapter, i) * 15.f, 6.f + hash01(i, chapter + 7) * 11.f}, 1.2f, dark);
    if (openLeft)
        c.roundRect(0, 0, 1.6f, kT, 0.f, rim);
    if (openRight)
        c.roundRect(kT - 1.6f, 0, 1.6f, kT, 0.f, rim);
    if (openTop) {
        // Chapter-coloured surface: grass in the meadow, slabs in the dungeon, ice, moss...
        const Color surface = chapter == 4 ? rgb(0xf4fbff) : (chapter == 3 ? rgb(0x6a4a3a) : P.near);
        c.roundRect(0, 0, kT, 6.f, 0.f, surface);
        c.roundRect(0, 5.f, kT, 1.4f, 0.f, shade(surface, 0.65f));
        c.roundRect(0, 0, kT, 1.2f, 0.f, rim);
        if (chapter == 0)
            for (int i = 0; i < 4; ++i)
                c.polygon({{2.f + i * 5.f, 6.f}, {3.5f + i * 5.f, 8.5f}, {5.f + i * 5.f, 6.f}}, P.near);
        if (chapter == 3)
            c.roundRect(0, 1.2f, kT, 1.f, 0.f, P.accent);
    }
}

void brickTile(Canvas& c, const ChapterPalette& P, bool stone) {
    const Color body = stone ? shade(P.mid, 0.85f) : mix(P.accent2, P.mid, 0.55f);
    c.roundRectRim(0.8f, 0.8f, kT - 1.6f, kT - 1.6f, 2.f, body, ink::line(), 0.8f);
    if (stone) {
        c.capsule({4.f, 6.f}, {9.f, 5.f}, 0.6f, shade(body, 0.7f));
        c.capsule({8.f, 13.f}, {15.f, 12.f}, 0.6f, shade(body, 0.7f));
    } else {
        c.roundRect(1.5f, 9.f, kT - 3.f, 1.f, 0.f, shade(body, 0.7f));
        c.roundRect(9.f, 1.5f, 1.f, 7.5f, 0.f, shade(body, 0.7f));
        c.roundRect(5.f, 10.f, 1.f, 7.5f, 0.f, shade(body, 0.7f));
        c.roundRect(1.5f, 1.5f, kT - 3.f, 1.5f, 0.f, shade(body, 1.3f));
    }
}

void signTile(Canvas& c, int kind) {
    c.roundRect(8.5f, 9.f, 2.f, 10.f, 0.5f, rgb(0x7a4a24));
    c.roundRectRim(2.f, 1.f, 15.f, 10.f, 2.f, rgb(0xffe6a0), ink::line(), 0.8f);
    const Color a = rgb(0xc0392b);
    if (kind == tilekinds::kSignSlide) {
        c.polygon({{4.f, 6.f}, {11.f, 6.f}, {11.f, 3.5f}, {15.f, 7.f}, {11.f, 10.f}, {11.f, 8.f}, {4.f, 8.f}},
                  a);
    } else {
        c.polygon(
            {{9.5f, 2.f}, {14.f, 6.5f}, {11.f, 6.5f}, {11.f, 10.f}, {8.f, 10.f}, {8.f, 6.5f}, {5.f, 6.5f}},
            a);
        if (kind == tilekinds::kSignDoubleJump)
            c.roundRect(5.f, 2.f, 9.f, 1.2f, 0.5f, a);
    }
}

void decoTile(Canvas& c, const ChapterPalette& P, int id) {
    if (id == tilekinds::kPlant) {
        for (int i = 0; i < 3; ++i)
            c.capsule({6.f + i * 3.5f, kT}, {4.f + i * 5.f, 8.f + (i == 1 ? -3.f : 0.f)}, 1.f, P.near);
        c.circle({9.5f, 6.f}, 2.f, P.accent);
    } else if (id == tilekinds::kPebbles) {
        c.ellipseRim({6.f, 16.f}, 4.f, 2.5f, shade(P.mid, 1.2f), ink::line(), 0.6f);
        c.ellipseRim({13.f, 17.f}, 3.f, 1.8f, shade(P.far, 1.1f), ink::line(), 0.6f);
    } else if (id == tilekinds::kLamp) {
        c.roundRect(8.5f, 6.f, 2.f, 13.f, 0.5f, rgb(0x3a3040));
        c.circleRim({9.5f, 5.f}, 3.5f, P.accent, ink::line(), 0.6f);
        c.circle({9.5f, 5.f}, 1.5f, rgb(0xffffff));
    } else {
        signTile(c, id);
    }
}

void coinTile(Canvas& c, int value) {
    const Color gold = value >= 100 ? rgb(0xffd75a) : (value >= 10 ? rgb(0xf5c242) : rgb(0xe8b23a));
    const float r = value >= 100 ? 8.5f : (value >= 10 ? 7.5f : 6.f);
    c.circleRim({kT / 2, kT / 2}, r, gold, rgb(0x8a5a10), 1.f);
    c.circle({kT / 2 - r * 0.3f, kT / 2 - r * 0.3f}, r * 0.3f, rgb(0xfff6c0));
    char text[8];
    std::snprintf(text, sizeof text, "%d", value);
    TextStyle st;
    st.sizePoints = value >= 100 ? 7.f : 8.f;
    st.fill = st.fillBottom = rgb(0x5a3a08);
    st.outlinePoints = 0.f;
    st.shadowPoints = 0.f;
    drawText(c, text, 0.f, 4.f, kT, 11.f, st);
}

void monsterTile(Canvas& c, const ChapterPalette& P, int type) {
    c.ellipseRim({kT / 2, 12.f}, 8.f, 6.5f, type % 2 ? P.monster : P.monster2, ink::line(), 0.8f);
    c.circle({7.f, 10.f}, 1.8f, rgb(0xffffff));
    c.circle({12.f, 10.f}, 1.8f, rgb(0xffffff));
    c.circle({7.3f, 10.3f}, 0.8f, ink::line());
    c.circle({12.3f, 10.3f}, 0.8f, ink::line());
    for (int i = 0; i < type; ++i)
        c.circle({4.f + i * 2.8f, 3.f}, 1.1f, rgb(0xff5040));
}

void nameTile(Canvas& c, int number) {
    c.roundRectRim(0.8f, 0.8f, kT - 1.6f, kT - 1.6f, 3.f, rgb(0x3b8fe0), ink::line(), 0.8f);
    char text[8];
    std::snprintf(text, sizeof text, "%d", number);
    TextStyle st;
    st.sizePoints = 10.f;
    st.outlinePoints = 0.f;
    st.shadowPoints = 0.f;
    drawText(c, text, 0.f, 3.f, kT, 13.f, st);
}

// params: chapter
void tileset(DrawContext& d) {
    using namespace tilekinds;
    const int chapter = d.integer("chapter", 0);
    const ChapterPalette& P = chapterPalette(chapter);
    static const char* const kItemIcons[6] = {"heart", "cloud", "magnet", "dash", "shield", "star"};
    for (int id = 0; id < kTileCount; ++id) {
        drawTile(d.c, id % kColumns, id / kColumns, kT, kT, [&](Canvas& c) {
            if (isGround(id)) {
                const int bits = id - kGround;
                groundTile(c, P, chapter, (bits & 4) != 0, (bits & 2) != 0, (bits & 1) != 0);
            } else if (id == kBrick || id == kStone) {
                brickTile(c, P, id == kStone);
            } else if (id >= kPlant && id < kFirstCoin) {
                decoTile(c, P, id);
            } else if (id >= kFirstCoin && id < kFirstSpItem) {
                coinTile(c, kCoinValues[id - kFirstCoin]);
            } else if (id >= kFirstSpItem && id < kFirstMonster) {
                c.circleRim({kT / 2, kT / 2}, 8.5f, rgb(0xfff3d9), ink::line(), 0.8f);
                drawIcon(c, kItemIcons[id - kFirstSpItem], kT / 2, kT / 2, 13.f);
            } else if (id >= kFirstMonster && id < kFirstCloud) {
                monsterTile(c, P, id - kFirstMonster + 1);
            } else if (id >= kFirstCloud && id < kFirstCloud + 3) {
                // The middle piece runs past both edges so a row of them reads as one cloud.
                const float x = id == kFirstCloud ? 4.f : -2.f,
                            w = id == kFirstCloud + 1 ? kT + 4.f : kT - 2.f;
                c.roundRectRim(x, 6.f, w, 9.f, 4.f, rgb(0xffffff, 0.9f), rgb(0x5a7aa8), 0.8f);
            } else if (id >= kFirstName) {
                nameTile(c, id - kFirstName + 1);
            }
        });
    }
}

// ---- Background map tile sets ----------------------------------------------------------------

// The meadow sky behind chapter 0, drawn opaque: ten rows of gradient from the zenith down to the
// haze (tiles 0..9, one per map row), the flat haze (10), a far hill top over the haze (11), the
// hill's body (12); 13..15 repeat the haze.
void meadowSky(DrawContext& d) {
    const ChapterPalette& P = chapterPalette(0);
    for (int i = 0; i < 16; ++i) {
        drawTile(d.c, i % 4, i / 4, kT, kT, [&](Canvas& c) {
            if (i < 10) {
                const Color top = mix(P.skyTop, P.skyBottom, static_cast<float>(i) / 10.f);
                const Color bottom = mix(P.skyTop, P.skyBottom, static_cast<float>(i + 1) / 10.f);
                fillTile(c, kT, kT, [&](float, float y) { return mix(top, bottom, y / kT); });
                return;
            }
            fillTile(c, kT, kT, [&](float, float) { return i == 12 ? P.far : P.skyBottom; });
            if (i == 11)
                c.fillShape(
                    0, 0, kT, kT, [](float x, float y) { return 9.f + 3.f * std::sin(x * 0.33f) - y; },
                    [&](float, float) { return P.far; });
        });
    }
}

// The dungeon wall of chapter 1: four stone blocks of slightly different shades, moss, a crack and a
// hole, 22 points square, opaque.
void dungeonWall(DrawContext& d) {
    const ChapterPalette& P = chapterPalette(1);
    const float s = 22.f;
    for (int i = 0; i < 8; ++i) {
        drawTile(d.c, i % 4, i / 4, s, s, [&](Canvas& c) {
            fillTile(c, s, s, [&](float, float) { return shade(P.skyBottom, 0.7f); });
            const Color stone = shade(P.far, 0.8f + 0.1f * static_cast<float>(i % 4));
            c.roundRect(1.f, 1.f, s - 2.f, s - 2.f, 2.f, stone);
            c.roundRect(2.f, 2.f, s - 4.f, 2.f, 1.f, shade(stone, 1.2f));
            if (i == 4)
                c.ellipse({6.f, s - 3.f}, 6.f, 2.5f, withAlpha(P.accent2, 0.8f));
            if (i == 5)
                c.capsule({5.f, 5.f}, {12.f, 14.f}, 0.6f, shade(stone, 0.6f));
            if (i == 6)
                c.ellipse({s / 2, s / 2}, 4.f, 4.f, withAlpha(shade(stone, 0.75f), 0.8f));
        });
    }
}

// The mine shaft in front of the chapter 2 cave: timber posts, beams, braces and a hanging lamp,
// 19 points square, transparent around the wood.
void mineShaft(DrawContext& d) {
    const ChapterPalette& P = chapterPalette(2);
    const Color wood = rgb(0x7a5230), dark = rgb(0x4a3018), rim = ink::line();
    for (int i = 0; i < 8; ++i) {
        drawTile(d.c, i % 4, i / 4, kT, kT, [&](Canvas& c) {
            switch (i) {
            case 0: // post
                c.roundRectRim(5.f, -2.f, 9.f, kT + 4.f, 0.f, wood, rim, 0.7f);
                c.roundRect(7.f, 0.f, 1.f, kT, 0.f, dark);
                break;
            case 1: // beam
                c.roundRectRim(-2.f, 4.f, kT + 4.f, 9.f, 0.f, wood, rim, 0.7f);
                c.roundRect(0.f, 7.f, kT, 1.f, 0.f, dark);
                break;
            case 2: // post meets beam
                c.roundRectRim(-2.f, 4.f, kT + 4.f, 9.f, 0.f, wood, rim, 0.7f);
                c.roundRectRim(5.f, -2.f, 9.f, kT + 4.f, 0.f, wood, rim, 0.7f);
                c.circle({9.5f, 8.5f}, 1.3f, dark);
                break;
            case 3: // brace rising to the right
                c.capsuleRim({0.f, kT}, {kT, 0.f}, 2.8f, wood, rim, 0.7f);
                break;
            case 4: // brace rising to the left
                c.capsuleRim({0.f, 0.f}, {kT, kT}, 2.8f, wood, rim, 0.7f);
                break;
            case 5: // lamp on its chain
                c.roundRect(9.f, 0.f, 1.f, 8.f, 0.f, dark);
                c.circle({9.5f, 12.f}, 6.f, withAlpha(P.accent, 0.35f));
                c.roundRectRim(6.5f, 8.f, 6.f, 7.f, 1.5f, P.accent, rim, 0.7f);
                break;
            case 6: // post foot on rubble
                c.roundRectRim(5.f, -2.f, 9.f, 15.f, 0.f, wood, rim, 0.7f);
                c.ellipseRim({9.5f, 15.f}, 9.f, 4.f, shade(P.ground, 1.2f), rim, 0.7f);
                break;
            default: // hanging rope
                c.capsule({9.5f, -1.f}, {9.5f, kT + 1.f}, 0.8f, rgb(0xc8a060));
                break;
            }
        });
    }
}

// The volcano's basalt wall of chapter 3: rock with glowing seams, 16 points square, opaque except
// the battlements of the top row (tiles 6, 7).
void basaltWall(DrawContext& d) {
    const ChapterPalette& P = chapterPalette(3);
    const float s = 16.f;
    for (int i = 0; i < 8; ++i) {
        drawTile(d.c, i % 4, i / 4, s, s, [&](Canvas& c) {
            const Color rock = shade(P.mid, 0.75f + 0.08f * static_cast<float>(i % 3));
            if (i >= 6) {
                c.roundRect(i == 6 ? 0.f : 3.f, 6.f, i == 6 ? s : 10.f, s - 6.f, i == 6 ? 0.f : 1.f, rock);
                return;
            }
            fillTile(c, s, s, [&](float, float) { return rock; });
            c.roundRect(0.f, 0.f, 1.f, s, 0.f, shade(rock, 0.6f));
            if (i == 2)
                c.capsule({3.f, 2.f}, {10.f, 14.f}, 0.7f, P.accent);
            if (i == 5)
                c.capsule({12.f, 1.f}, {6.f, 15.f}, 0.7f, P.accent);
            if (i == 4)
                c.circle({8.f, 8.f}, 2.f, withAlpha(P.accent2, 0.7f));
        });
    }
}

// params: map=ch0_wall|ch1_wall|ch2_shaft|ch3_wall
void bgTiles(DrawContext& d) {
    const std::string m = d.str("map");
    if (m == "ch0_wall")
        meadowSky(d);
    else if (m == "ch1_wall")
        dungeonWall(d);
    else if (m == "ch2_shaft")
        mineShaft(d);
    else if (m == "ch3_wall")
        basaltWall(d);
    else
        d.error = d.e.name + ": unknown background map '" + m + "'";
}

} // namespace

void registerTileRecipes(std::map<std::string, RecipeInfo>& t) {
    t["tileset"] = {tileset, false};
    t["bgtiles"] = {bgTiles, false};
}

} // namespace artgen

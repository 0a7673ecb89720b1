// The built art: every name of the art manifest is produced in the standard and the hd/ set, every
// atlas's frames load through the engine's frame cache at the manifest's size, the textures carry
// premultiplied alpha, and the frame names the game formats (per chapter, character, pet, item,
// frame number and language) are all in the manifest, in an atlas the scene using them has loaded.
#include "../../tools/artgen/Manifest.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// Reads the whole file in binary mode, so line endings arrive as they are stored. A file that
// cannot be opened comes back as empty text rather than as an error, so a caller has to notice the
// lack of content itself; ParsesWithoutErrors does so by requiring atlases and entries.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The manifest is parsed on the first call and shared by the tests as one constant object. Atlases
// refer to their entries by index, so an index taken from an atlas here must be looked up in this
// same object's entries.
const artgen::Manifest& manifest() {
    static const artgen::Manifest m =
        artgen::parseManifest(readText(testpaths::source("assets/art/manifest.txt")));
    return m;
}

// The standard set sits at the asset root, the hd set in hd/ at twice the pixels.
struct ArtSet {
    // Joined straight onto a relative path with no separator added, so a set in a subfolder has to
    // carry its own trailing slash.
    const char* prefix;
    // Also tells useSet which search path to choose: 2 selects the hd folder, another value leaves
    // the search paths empty.
    int pixelsPerPoint;
};
constexpr ArtSet kSets[] = {{"", 1}, {"hd/", 2}};

// Takes a path relative to the asset root, set prefix included. A folder that happens to bear the
// name does not count as the file.
bool exists(const std::string& rel) {
    return std::filesystem::is_regular_file(testpaths::assets(rel));
}

// Points the engine at one set the way the launch sequence does.
void useSet(const ArtSet& set) {
    // This changes engine singletons, so the choice outlives the calling test. A test that calls
    // this clears the search paths again at its end.
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(testpaths::assets());
    files.setSearchPaths(set.pixelsPerPoint == 2 ? std::vector<std::string>{"hd"}
                                                 : std::vector<std::string>{});
    // The scale has to match the set the search paths lead to, because sizes in points are pixels
    // divided by it. A strip 17 points wide is 34 pixels in the hd set and comes back to 17 only
    // with a scale of 2.
    engine::TextureCache::getInstance().setContentScale(static_cast<float>(set.pixelsPerPoint));
}

// Empties both caches, since the two sets use the same frame names and the same relative paths. If
// either cache kept its content, the hd pass could be answered with art loaded for the standard
// pass. Frame and texture pointers fetched earlier are not to be used after this call.
void forgetLoadedArt() {
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
}

TEST(ArtManifest, ParsesWithoutErrors) {
    const auto& m = manifest();
    // One failure per parse error, so a single run lists them together instead of stopping at the
    // first.
    for (const auto& e : m.errors) {
        ADD_FAILURE() << e;
    }
    // The other tests loop over these two lists and would pass without checking a thing if the
    // lists were empty, for example after an unreadable manifest.
    EXPECT_FALSE(m.atlases.empty());
    EXPECT_FALSE(m.entries.empty());
}

TEST(ArtOutput, EveryAtlasAndPictureExistsInBothSets) {
    for (const auto& set : kSets) {
        SCOPED_TRACE(set.prefix);
        // An atlas is a pair of files, the frame list and its compressed texture. Both are checked
        // with EXPECT, so one run names the missing ones across the whole manifest.
        for (const auto& a : manifest().atlases) {
            EXPECT_TRUE(exists(set.prefix + a.stem + ".plist")) << a.stem;
            EXPECT_TRUE(exists(set.prefix + a.stem + ".pvr.ccz")) << a.stem;
        }
        for (const auto& e : manifest().entries) {
            // Entries packed into an atlas have no picture file of their own; their sizes are
            // checked through the frame cache in the next test.
            if (!e.standalone) {
                continue;
            }
            std::vector<uint8_t> bytes;
            // The set is chosen by the prefix in the path, so this test does not depend on useSet
            // or on search paths an earlier test left behind. Reading and decoding use ASSERT
            // because the size checks need a decoded image.
            ASSERT_TRUE(engine::FileUtils::readAbsolute(testpaths::assets(set.prefix + e.name), bytes))
                << e.name;
            engine::Image image;
            std::string error;
            ASSERT_TRUE(engine::ImageDecoder::decode(bytes.data(), bytes.size(), image, error))
                << e.name << ": " << error;
            // The manifest gives sizes in points, so the expected pixels depend on the set: 11 x
            // 24 points must be 11 x 24 pixels in the standard set and 22 x 48 in the hd set.
            EXPECT_EQ(image.widthPixels, artgen::pixelExtent(e.widthPoints, set.pixelsPerPoint)) << e.name;
            EXPECT_EQ(image.heightPixels, artgen::pixelExtent(e.heightPoints, set.pixelsPerPoint)) << e.name;
        }
    }
}

TEST(ArtOutput, EveryAtlasFrameLoadsThroughTheFrameCacheAtItsSize) {
    // Counted over both sets together and judged once after the loops.
    size_t rotated = 0, trimmed = 0;
    for (const auto& set : kSets) {
        SCOPED_TRACE(set.prefix);
        // Has to come before the first load of the pass, because the frame lists below are named
        // without the set prefix and are found through the search paths.
        useSet(set);
        auto& cache = engine::SpriteFrameCache::getInstance();
        for (const auto& a : manifest().atlases) {
            SCOPED_TRACE(a.stem);
            // Language atlases share frame names, so each atlas is checked on its own.
            forgetLoadedArt();
            ASSERT_TRUE(cache.addSpriteFramesWithFile(a.stem + ".plist"));
            // The cache was emptied just before, so the count belongs to this atlas alone.
            // Together with the lookups by name below it works in both directions: a frame missing
            // from the list fails its lookup, and a surplus frame makes the count too high.
            EXPECT_EQ(cache.getSpriteFrameCount(), a.entries.size())
                << "frames the list holds beyond the manifest";
            // The atlas holds indexes into the manifest's entry list, not the entries themselves.
            for (size_t idx : a.entries) {
                const artgen::ManifestEntry& e = manifest().entries[idx];
                const engine::SpriteFrame* f = cache.spriteFrameByName(e.name);
                // ASSERT, because the lines below dereference the frame and then its texture.
                ASSERT_NE(f, nullptr) << e.name;
                ASSERT_NE(f->getTexture(), nullptr) << e.name;
                // A texture pointer alone does not prove that the picture was loaded, as the
                // engine also has placeholder textures.
                EXPECT_FALSE(f->getTexture()->isPlaceholder()) << e.name;
                const int w = artgen::pixelExtent(e.widthPoints, set.pixelsPerPoint);
                const int h = artgen::pixelExtent(e.heightPoints, set.pixelsPerPoint);
                // The original size is that of the untrimmed picture, so it must match the
                // manifest exactly even where the packer cut transparent edges away.
                EXPECT_EQ(f->getOriginalSizeInPixels(), engine::Size(float(w), float(h))) << e.name;
                // In points, both sets agree (to the half pixel that fractional sizes round up).
                EXPECT_NEAR(f->getOriginalSize().width, e.widthPoints, 1.f) << e.name;
                EXPECT_NEAR(f->getOriginalSize().height, e.heightPoints, 1.f) << e.name;
                // The stored rectangle lies inside the texture, turned for rotated frames.
                const engine::Rect r = f->getRectInPixels();
                // The rectangle's size is that of the upright frame, while its origin is a place
                // in the texture. A turned frame therefore takes up its height across and its
                // width down: an untrimmed strip of 17 x 253 pixels covers 253 columns and 17
                // rows. Without the swap the bounds check would test the wrong area.
                const float across = f->isRotated() ? r.size.height : r.size.width;
                const float down = f->isRotated() ? r.size.width : r.size.height;
                EXPECT_GE(r.origin.x, 0.f) << e.name;
                EXPECT_GE(r.origin.y, 0.f) << e.name;
                EXPECT_LE(r.origin.x + across, float(f->getTexture()->getPixelsWide())) << e.name;
                EXPECT_LE(r.origin.y + down, float(f->getTexture()->getPixelsHigh())) << e.name;
                // Trimming can only shrink a frame. Both sizes are upright here, so width is
                // compared with width for turned frames too.
                EXPECT_LE(r.size.width, float(w)) << e.name;
                EXPECT_LE(r.size.height, float(h)) << e.name;
                rotated += f->isRotated() ? 1 : 0;
                // A frame smaller than its original on one side or on both counts once.
                trimmed += (r.size.width < float(w) || r.size.height < float(h)) ? 1 : 0;
            }
        }
        // Leaves the caches empty for the other set and for tests that run later in the same
        // process.
        forgetLoadedArt();
    }
    // The hd set comes last in kSets, so without this its folder would stay in the search paths
    // for later tests.
    engine::FileUtils::getInstance().setSearchPaths({});
    // The packer turns tall frames and trims animation frames, so both paths of the frame reader run.
    EXPECT_GT(rotated, 0u);
    EXPECT_GT(trimmed, 0u);
}

// A turned frame read back the way the frame list says (stored turned 90 degrees clockwise) must come
// out upright: in a glyph strip the comma cell, at the bottom, holds far less ink than digit 8.
TEST(ArtOutput, TurnedFramesReadBackUpright) {
    for (const auto& set : kSets) {
        SCOPED_TRACE(set.prefix);
        useSet(set);
        forgetLoadedArt();
        auto& cache = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(cache.addSpriteFramesWithFile("image/atlas/total_common/total_common.plist"));
        const engine::SpriteFrame* f = cache.spriteFrameByName("num_coin.png");
        ASSERT_NE(f, nullptr);
        // The texel formula below holds only for a frame stored turned; on an upright one it would
        // read the wrong part of the atlas.
        ASSERT_TRUE(f->isRotated()) << "the tall strip is expected to be stored turned";
        const engine::Texture2D* tex = f->getTexture();
        const auto& px = tex->getPixelsRGBA8();
        const engine::Rect r = f->getRectInPixels();
        const int x0 = int(r.origin.x), y0 = int(r.origin.y), w = int(r.size.width), h = int(r.size.height);
        // Upright pixel (c, row) of a clockwise-stored frame is texel (x0 + h - 1 - row, y0 + c).
        auto inkInRows = [&](int from, int to) {
            // Ink is the sum of the alpha values over the frame's full width, for upright rows
            // from up to but not including to. Rows run along the texture's x axis backwards: with
            // h = 253, row 0 lies in column x0 + 252 and row 252 in column x0.
            long sum = 0;
            for (int row = from; row < to; ++row) {
                for (int c = 0; c < w; ++c) {
                    const int tx = x0 + h - 1 - row, ty = y0 + c;
                    // Four bytes per texel with alpha last, hence the factor 4 and the offset 3.
                    // The row step is the width of the whole atlas, not of the frame.
                    sum += px[(size_t(ty) * tex->getPixelsWide() + tx) * 4 + 3];
                }
            }
            return sum;
        };
        // The strip has eleven equal cells, the digits 0 to 9 and then the comma. At h = 253 a
        // cell is 23 rows, so digit 8 is rows 184 to 206 and the comma rows 230 to 252; in the hd
        // set h is 506 and a cell 46. The comma's range ends at h, so rows left over by the
        // division would still be counted.
        const int cell = h / 11;
        const long eight = inkInRows(cell * 8, cell * 9), comma = inkInRows(cell * 10, h);
        EXPECT_GT(eight, 0);
        // The comma must hold less than half the ink of the 8. Read upside down, the two ranges
        // would land on the digits 0 and 2, whose ink is too similar to pass.
        EXPECT_LT(comma * 2, eight) << "the strip reads back upside down or mirrored";
        forgetLoadedArt();
    }
    engine::FileUtils::getInstance().setSearchPaths({});
}

TEST(ArtOutput, AtlasTexturesArePremultipliedRgba) {
    for (const auto& set : kSets) {
        // Two samples, a plain atlas and a language atlas, stand for the texture format; loading
        // of the full list is covered by the frame cache test.
        for (const char* stem : {"image/atlas/loading", "image/atlas/total_common/imgFont_7"}) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(engine::FileUtils::readAbsolute(
                testpaths::assets(std::string(set.prefix) + stem + ".pvr.ccz"), bytes));
            // Detection gets the bytes and no file name, so this checks the content rather than
            // the extension.
            EXPECT_EQ(engine::ImageDecoder::detect(bytes.data(), bytes.size()), engine::ImageFormat::Ccz);
            engine::Image image;
            std::string error;
            ASSERT_TRUE(engine::ImageDecoder::decode(bytes.data(), bytes.size(), image, error))
                << stem << ": " << error;
            EXPECT_TRUE(image.premultipliedAlpha) << stem;
            size_t visible = 0;
            for (size_t i = 0; i < image.rgba.size(); i += 4) {
                const uint8_t a = image.rgba[i + 3];
                // With premultiplied alpha a colour channel cannot exceed its texel's alpha.
                // Half-transparent white is stored as 128, 128, 128, 128; stored straight it would
                // be 255, 255, 255, 128 and fail here. A texel with alpha 0 must be black. This
                // checks the data itself, whatever the flag above says.
                ASSERT_LE(std::max({image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]}), a)
                    << stem << " texel " << i / 4;
                visible += a > 0 ? 1 : 0;
            }
            // The size is in bytes, four per texel, so dividing by 40 gives a tenth of the texels.
            // A 512 x 512 texture has 262144 texels and needs more than 26214 visible ones.
            EXPECT_GT(visible, image.rgba.size() / 40) << stem << ": the texture is nearly empty";
        }
    }
}

// Sizes that the game's code depends on: gauges cut by their texture rects and the glyph strips the
// number reels cut into cells x 11.
TEST(ArtManifest, PicturesHaveTheSizesTheGameCutsThemTo) {
    // Sizes are in points, as in the manifest. Strip heights are written as cell height times 11,
    // so 23 x 11 demands 253 points.
    struct Expected {
        const char* name;
        float w, h;
    };
    const Expected table[] = {
        {"gauge_fever_01.png", 96.f, 5.5f},
        {"gauge_fever_cover.png", 96.f, 5.5f},
        {"lve_gage.png", 185.5f, 15.5f},
        {"num_coin.png", 17.f, 23.f * 11},
        {"gamescene_num_meter.png", 17.f, 23.f * 11},
        {"num_result.png", 12.f, 17.f * 11},
        {"num_resultscore.png", 17.f, 23.f * 11},
        {"userlevel_num.png", 10.f, 16.f * 11},
        {"point_num.png", 9.f, 14.f * 11},
        {"image/blackDot.png", 1.f, 1.f},
        {"image/bn_scroll.png", 11.f, 24.f},
    };
    for (const auto& x : table) {
        bool found = false;
        // The search goes on after a match because a frame name may occur in more than one atlas,
        // and then each occurrence must have the size.
        for (const auto& e : manifest().entries) {
            if (e.name == x.name) {
                found = true;
                EXPECT_FLOAT_EQ(e.widthPoints, x.w) << x.name;
                EXPECT_FLOAT_EQ(e.heightPoints, x.h) << x.name;
            }
        }
        // Without this a picture dropped from the manifest would pass, as no size would be
        // compared.
        EXPECT_TRUE(found) << x.name;
    }
    // Heights that the gauges' texture rects cut at 15.5 points.
    for (const auto& e : manifest().entries) {
        // Only the height matters here, so the width is left open. That the picture exists at all
        // is checked by the name list below, which holds it under total_common.
        if (e.name == "userlevel_gage.png") {
            EXPECT_FLOAT_EQ(e.heightPoints, 15.5f);
        }
    }
}

// Where the game places a picture at a fixed point and something beside it at another, the art's
// size is what keeps them apart; the layout audit cannot see these cases (a score is five digits
// only in a good run; the countdown coin is drawn inside its picture).
TEST(ArtManifest, PicturesLeaveRoomForWhatStandsBesideThem) {
    auto size = [](const char* name) {
        for (const auto& e : manifest().entries)
            if (e.name == name)
                return e;
        ADD_FAILURE() << name << " is not in the manifest";
        return artgen::ManifestEntry{};
    };
    // NEW RECORD stands from x 26 of the result panel; a five-digit score (17 a digit) is centred
    // on x 134.
    EXPECT_LE(26.f + size("new_record.png").widthPoints, 134.f - 5 * 17.f / 2)
        << "NEW RECORD meets the score";
    // The meter reel's units digit (17 wide) is centred 28 points left of the meter icon's right edge.
    EXPECT_LE(size("icon_meter.png").widthPoints, 28.f - 17.f / 2) << "the meter's digits run into its icon";
    // The pause menu's Resume button (34 high) is centred 85 points above the menu's bottom.
    const auto menu = size("menu_guide.png");
    EXPECT_GE(menu.heightPoints - menu.paramFloat("header"), 85.f + 34.f / 2 + 4.f)
        << "Resume meets the header";
    // During the countdown the coin (centred 45 points above the mid-point, 160) is drawn `inset`
    // inside its picture; the mission card is centred 65 points below the mid-point.
    const auto coin = size("count_bar.png");
    const float coinBottom = 205.f - (coin.heightPoints / 2 - 1.5f - coin.paramFloat("inset"));
    EXPECT_LE(95.f + size("mission_dlg.png").heightPoints / 2, coinBottom)
        << "the countdown coin meets the card";
    // The mission card (centred on the screen) leaves the hero, whose right edge is near x 90, in
    // sight on a 4:3 screen (426.7 points wide) and holds its reward line centred at x 220.
    const float card = size("mission_dlg.png").widthPoints;
    EXPECT_GE(426.7f / 2 - card / 2, 78.f) << "the mission card covers the hero";
    EXPECT_GE(card, 220.f + 40.f) << "the mission card's reward line leaves it";
}

// The frame names as the game formats them, with the atlas its scene has loaded by then, written in
// the manifest's own group syntax (sizes and recipes are placeholders here).
const char* const kGameNames = R"(
atlas image/atlas/loading
  hand_{f=1..8}.png 1x1 x
  loading_{f=1..4}.png 1x1 x
  tip.png 1x1 x
atlas image/atlas/character/char_{c=01..03}
  char{c}_run_{f=01..10}.png 1x1 x
  char{c}_jump_{f=01..07}.png 1x1 x
  char{c}_2jump_{f=01..10}.png 1x1 x
  char{c}_slide_{f=01..04}.png 1x1 x
  char{c}_fly_{f=01..04}.png 1x1 x
  char{c}_crash_{f=01..04}.png 1x1 x
  char{c}_dead_{f=01..09}.png 1x1 x
atlas image/atlas/pet/pet_{p=01..06}
  pet_{p}_{f=01..08}.png 1x1 x
atlas image/atlas/power_game_common/power_game_common
  guide_item_icon{n=01..08}.png 1x1 x
atlas image/atlas/total_common/total_common
  userlevel_bar.png 1x1 x
  userlevel_gage.png 1x1 x
  userlevel_dot.png 1x1 x
  userlevel_num.png 1x1 x
  point_bar.png 1x1 x
  point_bn_buy.png 1x1 x
  point_num.png 1x1 x
  btn_{b=back,achieve,options}.png 1x1 x
  guide_options.png 1x1 x
  option_icon_{i=0..1}.png 1x1 x
  bn_{s=on,off}.png 1x1 x
  common_dlg{d=,2,4,5}.png 1x1 x
  icon_{i=coin,star}.png 1x1 x
  num_coin.png 1x1 x
atlas image/atlas/total_common/imgFont_{L=0,1,7,8}
  common_bn_{b=yes,no,done}.png 1x1 x
  bn_cancel.png 1x1 x
  option_txt_{i=0..1}.png 1x1 x
atlas image/atlas/game_common/game_common_atlas4_01
  gauge_life_guide_{v=100,120,140,150,170,190}.png 1x1 x
  gauge_life_{v=100,120,140,150,170,190}.png 1x1 x
  gauge_fever_{f=01..02}.png 1x1 x
  gauge_fever_{p=guide,cover}.png 1x1 x
  fever_eff_spectrum_t.png 1x1 x
  fever_{p=bg,l3,light}.png 1x1 x
  effect_01_{f=01..06}.png 1x1 x
  effect_03_{f=01..03}.png 1x1 x
  effect_04_{f=01..05}.png 1x1 x
  effect_05_{f=01..08}.png 1x1 x
  effect_06_{f=01..05}.png 1x1 x
  effect_07_{f=01..06}.png 1x1 x
  game_item{n=01..06}_{f=01..04}.png 1x1 x
  game_coin_{n=01..09}.png 1x1 x
  item_cloud_{n=01..02}.png 1x1 x
  lifePlus.png 1x1 x
  neurolight_{i=0..2}_{f=0..1}.png 1x1 x
  pet_01_arm.png 1x1 x
  btn_menu.png 1x1 x
  icon_meter.png 1x1 x
  gamescene_num_meter.png 1x1 x
  count_{n=1..3}.png 1x1 x
  count_bar.png 1x1 x
  levelup_dlg.png 1x1 x
  mission_dlg.png 1x1 x
  guide_mission_clear.png 1x1 x
  lve_gage.png 1x1 x
  lve_gage_up.png 1x1 x
  num_{n=level_b,result,resultscore}.png 1x1 x
  brain_type.png 1x1 x
  brain_type_{m=1..4}.png 1x1 x
atlas image/atlas/game_common/imgFont_{L=0,1,7,8}
  bn_{b=jump,slide,chapter,powerup}.png 1x1 x
  pet_off_font.png 1x1 x
  fever_eff_font_{i=0..1}.png 1x1 x
  menu_guide.png 1x1 x
  menu_bn_{b=resume,powerup}.png 1x1 x
  count_go.png 1x1 x
  new_record.png 1x1 x
  levelup.png 1x1 x
  mission_title.png 1x1 x
  guide_result.png 1x1 x
atlas image/atlas/help/help_{L=0,1,7,8}
  help_bn_skip.png 1x1 x
  bn_help_{i=0..1}.png 1x1 x
  help_{n=01..05}.png 1x1 x
atlas image/atlas/chapter0/ch0_wall
  tr_l1_{n=1..2}.png 1x1 x
  tr_l2_{n=1..3}.png 1x1 x
  tr_bg_water.png 1x1 x
atlas image/atlas/chapter1/ch1_wall
  ch1_mural_{n=0..1}.png 1x1 x
  ch1_torchStand.png 1x1 x
  torch_{f=01..03}.png 1x1 x
  ch1_column_{n=0..1}.png 1x1 x
  sewer.png 1x1 x
  sewer_top{n=0..1}.png 1x1 x
  ch1_l2_s{f=1..3}.png 1x1 x
atlas image/atlas/chapter2/ch2_wall
  ch2_bg{r=0..1}_{j=0..3}.png 1x1 x
  ch2_l1_w{j=0,1,3}_{f=1..3}.png 1x1 x
atlas image/atlas/chapter3/ch3_wall
  ch3_bg0_{j=0..3}.png 1x1 x
  ch3_bg1_{k=0..1}.png 1x1 x
  ch3_bg2_0.png 1x1 x
  ch3_l2_s{f=1..3}.png 1x1 x
atlas image/atlas/chapter4/ch4_wall
  ch4_bg{r=0..2}_{j=0..3}.png 1x1 x
atlas image/atlas/chapter5/ch5_wall
  ch5_bg{r=0..1}_{j=0..3}.png 1x1 x
  ch5_l2.png 1x1 x
atlas image/atlas/chapter0/ch0_monsters
  ch0_monster1_01.png 1x1 x
  ch0_monster5_{f=01..04}.png 1x1 x
atlas image/atlas/chapter1/ch1_monsters
  ch1_monster{t=1,5}_{f=01..10}.png 1x1 x
  ch1_monster2_{f=01..12}.png 1x1 x
  ch1_monster{t=3,4}_{f=01..07}.png 1x1 x
atlas image/atlas/chapter2/ch2_monsters
  ch2_monster{t=1,3,5}_{f=01..08}.png 1x1 x
  ch2_monster2_{f=01..07}.png 1x1 x
  ch2_monster4_{f=01..09}.png 1x1 x
atlas image/atlas/chapter3/ch3_monsters
  ch3_monster1_{f=01..12}.png 1x1 x
  ch3_monster2_{f=01..07}.png 1x1 x
  ch3_monster{t=3,5}_{f=01..08}.png 1x1 x
  ch3_monster4_{f=01..11}.png 1x1 x
atlas image/atlas/chapter4/ch4_monsters
  ch4_monster{t=1,2,3,4}_{f=01..08}.png 1x1 x
  ch4_monster5_{f=01..04}.png 1x1 x
atlas image/atlas/chapter5/ch5_monsters
  ch5_monster1_{f=01..08}.png 1x1 x
  ch5_monster{t=2,4}_{f=01..12}.png 1x1 x
  ch5_monster3_{f=01..09}.png 1x1 x
  ch5_monster5_{f=01..10}.png 1x1 x
atlas image/atlas/scene_common/scene_common
  bg_common.png 1x1 x
  chapter_{c=00..05}.png 1x1 x
  {n=blue18,buy_star,buy_coin}_num.png 1x1 x
  bn_lock.png 1x1 x
  lock.png 1x1 x
  selectbox.png 1x1 x
  bn_arrow_{d=l,r}.png 1x1 x
  cha_{c=01..03}.png 1x1 x
  icon_ch_item{k=01..06}.png 1x1 x
  icon_ch_level.png 1x1 x
atlas image/atlas/scene_common/imgFont_{L=0,1,7,8}
  title_{t=chapter,powerup,character,pet,achieve,coin,star}.png 1x1 x
  bn_{b=open_star,open,cha,pet,itembuy,start,dark_done,normalup,specialup,pet_lvup}.png 1x1 x
atlas image/atlas/main_scene/main_scene
  intro_{p=bg,light}.png 1x1 x
  intro_cha_{i=0..2}.png 1x1 x
  ver.png 1x1 x
  txt_box.png 1x1 x
  txt_kr.png 1x1 x
  txt_{n=01..09}.png 1x1 x
  bn_touch_{L=0,1,7,8}.png 1x1 x
  bn_exit.png 1x1 x
atlas image/atlas/powerup_scene/powerup_scene
  guide_char.png 1x1 x
  guide_cha_chapter{c=0..5}.png 1x1 x
  guide_cha_box.png 1x1 x
  up_item{k=01..06}.png 1x1 x
  guide_item.png 1x1 x
  guide_item_{p=coin,icon_eanum,sel}.png 1x1 x
  coin_num.png 1x1 x
  bn_start_l{f=1..5}.png 1x1 x
  cha_lvup_guide.png 1x1 x
  bingo_{p=guide,loss,icon_common}.png 1x1 x
  bingo_icon_sel_{f=01..03}.png 1x1 x
  bingo_icon{k=02,03,06,07}_{f=01..11}.png 1x1 x
atlas image/atlas/pet_scene/pet_scene
  pet_guide.png 1x1 x
  pet_{p=01..06}.png 1x1 x
  icon_pet{i=1..2}.png 1x1 x
  pet_level.png 1x1 x
  pet_gage_{n=01..02}.png 1x1 x
  pet_lvup_guide.png 1x1 x
  bn_close.png 1x1 x
atlas image/atlas/achieve_scene/achieve_scene
  guide_achieve.png 1x1 x
  bar_type{t=01..06}.png 1x1 x
  achieve_num.png 1x1 x
  achieve_percent.png 1x1 x
  icon_clear.png 1x1 x
  scrollbar_gutter.png 1x1 x
atlas image/atlas/shop_scene/shop_scene
  guide_{k=coin,star}.png 1x1 x
  bn_buy_coin.png 1x1 x
  bn_buy_star_{r=k,u}{n=1..5}.png 1x1 x
file image/blackDot.png 1x1 x
file image/emit_light.png 1x1 x
file image/bn_kakao.png 1x1 x
file image/bn_scroll.png 1x1 x
file image/background/androidIntro.png 1x1 x
file image/background/loading.png 1x1 x
file image/tip/tip_{L=0,1,7,8}/tip_{n=01..13}.png 1x1 x
)";

TEST(ArtManifest, HoldsEveryNameTheGameFormatsInTheAtlasItsSceneLoads) {
    // Using the manifest's own parser expands the groups the same way on both sides: the run
    // frames under char_{c=01..03} become ten names in each of three atlases. The sizes and
    // recipes it also reads are ignored below.
    const artgen::Manifest expected = artgen::parseManifest(kGameNames);
    // A mistake in the list above would silently drop names from the check, so it must parse
    // cleanly first. The message, and with it front(), is evaluated only when the check fails.
    ASSERT_TRUE(expected.ok()) << expected.errors.front();
    std::set<std::string> have;
    for (const auto& e : manifest().entries) {
        // Atlas and name form one key, because a frame in the wrong atlas is not loaded when its
        // scene asks for it. Names such as bn_cancel.png are expected in four language atlases,
        // and a set of bare names would be satisfied by one of them. Standalone pictures have an
        // empty atlas part.
        have.insert(e.atlas + "|" + e.name);
    }
    for (const auto& e : expected.entries) {
        // The comparison runs one way: the manifest may hold names that this list does not
        // mention.
        EXPECT_TRUE(have.count(e.atlas + "|" + e.name))
            << e.name << (e.atlas.empty() ? "" : " in " + e.atlas);
    }
}

} // namespace

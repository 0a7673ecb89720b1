/*
 * Runs each chapter's scrolling scenery against a simulated stage and checks that its tiles keep
 * the screen covered, move at the right speeds and find their pictures. build makes the scenery
 * for a chapter and frame moves it by one time step, steered by the speed and direction the tests
 * write into the stage. After the steps, the cover helpers order the tiles by position and look
 * for gaps. Two tests switch the shared file lookup to the built assets, and TearDown puts the old
 * paths back.
 */
#include "World/GameBgMgr.h"

#include "Classes/World/RunWorldStage.h"

#include "World/SpriteMgr.h"

#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Alpha of a frame of the standard set at pixel (x, y from the bottom) of its untrimmed picture.
int alphaAt(const engine::SpriteFrame& frame, int x, int yFromBottom) {
    const engine::Rect& r = frame.getRectInPixels();
    const engine::Size& original = frame.getOriginalSizeInPixels();
    const engine::Vec2& offset = frame.getOffsetInPixels();
    const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
    // A trimmed picture is centred in its original and then shifted by the offset, so that margin
    // comes off first: original width 100, trimmed 80 and offset 4 give a margin of 14, and x 14
    // becomes column 0.
    const int lx = x - static_cast<int>((original.width - r.size.width) * 0.5f + offset.x);
    const int ly = yFromBottom - static_cast<int>((original.height - r.size.height) * 0.5f + offset.y);
    if (lx < 0 || ly < 0 || lx >= w || ly >= h)
        return 0;               // trimmed away
    const int row = h - 1 - ly; // from the top
    const int x0 = static_cast<int>(r.origin.x), y0 = static_cast<int>(r.origin.y);
    // A rotated frame lies in the atlas turned by a quarter clockwise, while its rectangle keeps
    // the upright width and height. The picture's rows then run along the texture's x from right
    // to left and its columns down y: with h 10, the top row 0 is at x0 + 9 and the bottom row 9
    // at x0.
    const int tx = frame.isRotated() ? x0 + h - 1 - row : x0 + lx;
    const int ty = frame.isRotated() ? y0 + lx : y0 + row;
    const engine::Texture2D* texture = frame.getTexture();
    // Four bytes to a pixel with alpha last: pixel (2, 1) of a texture 512 wide is at (512 + 2) *
    // 4 + 3 = 2059.
    return texture->getPixelsRGBA8()[(static_cast<size_t>(ty) * texture->getPixelsWide() + tx) * 4 + 3];
}

class GameBgMgrTest : public RunWorldStage {
protected:
    void TearDown() override {
        // The file lookup is one shared instance, so a changed root would reach later tests. An
        // empty savedRoot is taken to mean that useBuiltAssets did not switch it and there is
        // nothing to put back.
        if (!savedRoot.empty()) {
            engine::FileUtils::getInstance().setResourceRoot(savedRoot);
            engine::FileUtils::getInstance().setSearchPaths(savedPaths);
        }
        RunWorldStage::TearDown();
    }

    GameBgMgr* build(int chapter) {
        // The chapter has to be in the stage before Create, which takes no argument and picks the
        // scenery from there.
        stage()->curChapter = chapter;
        GameBgMgr* bg = GameBgMgr::Create();
        scene->addChild(bg);
        return bg;
    }
    // One frame of the run: the hero's tick moves the scenery with the frame's time.
    void frame(GameBgMgr* bg, float seconds) {
        bg->tick(seconds);
        step(seconds);
    }
    // The built game's assets, as the run scene has them loaded (standard set).
    bool useBuiltAssets() {
        // One file stands for the whole set. The check comes before anything is changed, so on
        // false the lookup is untouched and the caller can skip.
        if (!std::filesystem::exists(testpaths::assets("image/atlas/chapter1/ch1_wall.plist")))
            return false;
        savedRoot = engine::FileUtils::getInstance().getResourceRoot();
        savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setResourceRoot(testpaths::assets());
        engine::FileUtils::getInstance().setSearchPaths({});
        return true;
    }

    // The two tiles of a pair cover the screen from its left edge to its right edge, edge to edge.
    static void expectCovered(const GameBgMgr::Pair& pair, const std::string& what) {
        // A tile that leaves on one side goes round to the other, so either index can be the left
        // one.
        const FlowingLayer* left = pair[0]->getPositionX() <= pair[1]->getPositionX() ? pair[0] : pair[1];
        const FlowingLayer* right = left == pair[0] ? pair[1] : pair[0];
        ASSERT_LE(left->getPositionX(), 0.001f) << what;
        ASSERT_NEAR(right->getPositionX(), left->getPositionX() + left->width, 0.01f) << what;
        ASSERT_GE(right->getPositionX() + right->width, 480.f) << what;
    }
    static void expectRowCovered(const GameBgMgr& bg, int row, const std::string& what) {
        const int n = bg.getRowSize(row);
        std::vector<const FlowingLayer*> layers;
        for (int j = 0; j < n; ++j)
            layers.push_back(bg.getRowLayer(row, j));
        // Indices say nothing about place once the ring has turned, so the row is put in order of
        // x first.
        std::sort(layers.begin(), layers.end(), [](const FlowingLayer* a, const FlowingLayer* b) {
            return a->getPositionX() < b->getPositionX();
        });
        ASSERT_LE(layers.front()->getPositionX(), 0.001f) << what;
        for (int j = 1; j < n; ++j)
            ASSERT_NEAR(layers[j]->getPositionX(), layers[j - 1]->getPositionX() + layers[j - 1]->width,
                        0.01f)
                << what;
        ASSERT_GE(layers.back()->getPositionX() + layers.back()->width, 480.f) << what;
    }
    static void expectAllCovered(const GameBgMgr& bg, const std::string& what) {
        // A chapter may leave a pair empty; its first tile being null is the sign, and the second
        // is not looked at.
        for (const GameBgMgr::Pair* pair : {&bg.getPairA(), &bg.getPairB(), &bg.getPairC(), &bg.getPairD()})
            if ((*pair)[0] != nullptr)
                expectCovered(*pair, what);
        for (int row = 0; row < bg.getRowCount(); ++row)
            expectRowCovered(bg, row, what + " row " + std::to_string(row));
    }

    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(GameBgMgrTest, ScenerySitsEdgeToEdgeAtEveryFrameRateAndWhilePushedBack) {
    const struct {
        const char* name;
        std::vector<float> steps; // seconds, repeated
    } rates[] = {
        {"1/60", {1.f / 60.f}},
        {"1/30", {1.f / 30.f}},
        {"irregular", {0.004f, 1.f / 60.f, 0.05f, 0.0331f, 0.1f, 0.011f}},
    };
    for (int chapter = 0; chapter <= 5; ++chapter) {
        for (const auto& rate : rates) {
            GameBgMgr* bg = build(chapter);
            stage()->curSpeed = 1.2f;
            stage()->bridgeDir = -1.f;
            float t = 0.f;
            for (int i = 0; t < 40.f; ++i) {
                const float dt = rate.steps[i % rate.steps.size()];
                // With t advanced first, each push back is a ramp: bridgeDir is 3 at the start of
                // a three-second round, 1 after 0.1 s, and drops to -1 from 0.15 s on. The run
                // speed grows by 0.02 a second, from 1.2 to about 2.0 at the end.
                t += dt;
                // Every few seconds the hero runs into a wall and the world is pushed back.
                stage()->bridgeDir = std::fmod(t, 3.f) < 0.15f ? 3.f - 20.f * std::fmod(t, 3.f) : -1.f;
                // The bridges speed the run up round after round.
                stage()->curSpeed = 1.2f + 0.02f * std::floor(t);
                frame(bg, dt);
                expectAllCovered(*bg, "chapter " + std::to_string(chapter) + " at " + rate.name + ", t " +
                                          std::to_string(t));
                // A failed ASSERT in a helper leaves just that helper, so the test has to stop
                // here itself or it could repeat the failure on frame after frame.
                if (HasFatalFailure())
                    return;
            }
            bg->removeFromParent();
        }
    }
}

TEST_F(GameBgMgrTest, ChapterOneStripsMoveAtTheirOwnSpeeds) {
    GameBgMgr* bg = build(1);
    stage()->curSpeed = 1.f;
    const struct {
        const GameBgMgr::Pair* pair;
        float pointsPerSecond;
        float y;
    } strips[] = {
        {&bg->getPairA(), 100.f, 16.f}, {&bg->getPairC(), 120.f, 0.f}, {&bg->getPairB(), 160.f, 0.f}};
    for (const auto& strip : strips) {
        ASSERT_NE((*strip.pair)[0], nullptr);
        EXPECT_FLOAT_EQ((*strip.pair)[1]->getPositionX(), (*strip.pair)[0]->width);
    }
    EXPECT_EQ(bg->getPairD()[0], nullptr);
    EXPECT_EQ(bg->getRowCount(), 0);
    const float x0[3] = {strips[0].pair->at(0)->getPositionX(), strips[1].pair->at(0)->getPositionX(),
                         strips[2].pair->at(0)->getPositionX()};
    for (int i = 0; i < 60; ++i)
        frame(bg, 1.f / 60.f);
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(strips[s].pair->at(0)->getPositionX(), x0[s] - strips[s].pointsPerSecond, 0.01f) << s;
        EXPECT_FLOAT_EQ(strips[s].pair->at(0)->getPositionY(), strips[s].y) << s;
    }
    // The run speed scales every strip: a second at 2.0 moves the wall another 200 points.
    stage()->curSpeed = 2.f;
    for (int i = 0; i < 60; ++i)
        frame(bg, 1.f / 60.f);
    // 100 points from the first second plus 200 from the second make 300.
    EXPECT_NEAR(strips[0].pair->at(0)->getPositionX(), x0[0] - 300.f, 0.02f);
}

TEST_F(GameBgMgrTest, WhileTheWorldIsPushedBackTheStripsMoveRightAtTheirOwnSpeed) {
    for (int chapter : {1, 4}) {
        GameBgMgr* bg = build(chapter);
        stage()->curSpeed = 1.f;
        // Far from a tile edge, so no tile goes round during the measurement.
        for (int i = 0; i < 60; ++i)
            frame(bg, 1.f / 60.f);
        // Chapter 1 is built from pairs and chapter 4 from ring rows, so one tile of each kind is
        // followed.
        const FlowingLayer* probe = chapter == 1 ? bg->getPairB()[0] : bg->getRowLayer(2, 0);
        const float x = probe->getPositionX();
        stage()->bridgeDir = 3.f; // pushed back: the bridges move right at three times their speed
        for (int i = 0; i < 6; ++i)
            frame(bg, 1.f / 60.f);
        // Six frames are 0.1 s, so the pair tile at 160 points a second goes 16 to the right and
        // the ring tile at 100 goes 10; the 3 in bridgeDir gives the direction and does not
        // multiply the scenery's speed.
        EXPECT_NEAR(probe->getPositionX(), x + probe->speed * 0.1f, 0.01f) << chapter;
        expectAllCovered(*bg, "pushed back");
        bg->removeFromParent();
    }
}

TEST_F(GameBgMgrTest, RingRowsHaveTheirChaptersLayerCountsSpeedsAndWidths) {
    // Each row still spans the 480-point screen with one tile gone: 3 * 190 = 570, 1 * 570 = 570
    // and 3 * 227 = 681.
    const struct {
        int chapter;
        int sizes[3];
        float speeds[3];
        float widths[3];
    } cases[] = {
        {2, {4, 4, 2}, {20.f, 50.f, 120.f}, {190.f, 190.f, 570.f}},
        {3, {4, 2, 4}, {20.f, 60.f, 80.f}, {190.f, 570.f, 227.f}},
        {4, {4, 4, 4}, {20.f, 60.f, 100.f}, {190.f, 190.f, 190.f}},
        {5, {4, 4, 4}, {20.f, 60.f, 100.f}, {190.f, 190.f, 190.f}},
    };
    for (const auto& c : cases) {
        GameBgMgr* bg = build(c.chapter);
        ASSERT_EQ(bg->getRowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            ASSERT_EQ(bg->getRowSize(row), c.sizes[row]) << c.chapter << " row " << row;
            for (int j = 0; j < c.sizes[row]; ++j) {
                const FlowingLayer* layer = bg->getRowLayer(row, j);
                EXPECT_FLOAT_EQ(layer->speed, c.speeds[row]);
                EXPECT_FLOAT_EQ(layer->width, c.widths[row]);
                EXPECT_FLOAT_EQ(layer->getPositionX(), j * c.widths[row]);
                // The z order follows the row number, so a higher row is drawn over a lower one.
                EXPECT_EQ(layer->getZOrder(), row);
            }
        }
        // Only chapter 3 has a pair: its wall at y 85.
        EXPECT_EQ(bg->getPairA()[0] != nullptr, c.chapter == 3) << c.chapter;
        if (c.chapter == 3) {
            EXPECT_FLOAT_EQ(bg->getPairA()[0]->speed, 60.f);
            EXPECT_FLOAT_EQ(bg->getPairA()[1]->getPositionY(), 85.f);
        }
        bg->removeFromParent();
    }
}

TEST_F(GameBgMgrTest, ARingLeaderThatLeavesTheScreenHandsTheLeadOn) {
    GameBgMgr* bg = build(2);
    stage()->curSpeed = 1.f;
    EXPECT_EQ(bg->getRowLead(2), 0);
    // Row 2 (the shaft) moves 120 points a second with tiles of 570: the lead passes after 4.75 s.
    for (int i = 0; i < 60 * 4; ++i)
        frame(bg, 1.f / 60.f);
    EXPECT_EQ(bg->getRowLead(2), 0);
    // Four seconds moved the row 480 points, short of 570; the fifth takes it to 600, and tile 0
    // has left the screen.
    for (int i = 0; i < 60; ++i)
        frame(bg, 1.f / 60.f);
    EXPECT_EQ(bg->getRowLead(2), 1);
    expectRowCovered(*bg, 2, "after the hand-over");
}

TEST_F(GameBgMgrTest, AMissingBackgroundMapIsLoggedOnceAndTheSceneryStillRuns) {
    // No assets at all here: every map is missing.
    for (int chapter : {0, 1, 2, 3}) {
        // Cleared for each chapter so that the count covers this build alone.
        logLines.clear();
        GameBgMgr* bg = build(chapter);
        const std::string map = chapter == 2 ? "ch2_shaft.tmx" : "ch" + std::to_string(chapter) + "_wall.tmx";
        EXPECT_EQ(
            countLogged("tile map not loaded: image/tilemap/chapter" + std::to_string(chapter) + "/" + map),
            1)
            << chapter;
        for (int i = 0; i < 120; ++i)
            frame(bg, 1.f / 60.f);
        expectAllCovered(*bg, "without its map");
        EXPECT_EQ(bg->getBackdrop(), nullptr);
        bg->removeFromParent();
    }
}

TEST_F(GameBgMgrTest, EveryChaptersSceneryFindsItsPicturesAndMapsInTheBuiltAssets) {
    if (!useBuiltAssets()) {
        GTEST_SKIP() << "the built assets are not there";
    }
    for (int chapter = 0; chapter <= 5; ++chapter) {
        const std::string atlas =
            "image/atlas/chapter" + std::to_string(chapter) + "/ch" + std::to_string(chapter);
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas + "_wall.plist");
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas + "_monsters.plist");
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "image/atlas/game_common/game_common_atlas4_01.plist");
        // Cleared after the atlases are loaded, so the lines checked below come from building the
        // scenery and the sprite pool.
        logLines.clear();
        GameBgMgr* bg = build(chapter);
        SpriteMgr* pool = SpriteMgr::Create(false);
        scene->addChild(pool);
        // The maps come with the levels; until they are built only the pictures are checked.
        const bool mapsBuilt =
            std::filesystem::exists(testpaths::assets("image/tilemap/chapter0/ch0_wall.tmx"));
        // Any logged line is a failure, except those that name a .tmx while the maps are not
        // built; the chapter 0 map stands for all of them.
        for (const std::string& line : logLines) {
            if (mapsBuilt || line.find(".tmx") == std::string::npos) {
                ADD_FAILURE() << "chapter " << chapter << ": " << line;
            }
        }
        if (chapter == 0 && mapsBuilt) {
            EXPECT_NE(bg->getBackdrop(), nullptr);
        }
        bg->removeFromParent();
        pool->removeFromParent();
        // Frames left in the cache could hide a picture that is missing from the next chapter's
        // atlases.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    }
}

TEST_F(GameBgMgrTest, RingRowsLeaveNoHoleBetweenThemInTheBuiltArt) {
    if (!useBuiltAssets()) {
        GTEST_SKIP() << "the built assets are not there";
    }
    // Each ring piece must be opaque from its picture's bottom up to `upToPoints` (design points above
    // the picture's bottom): the back rows to the top of the screen, the others to the row above.
    const struct {
        int chapter;
        const char* frame; // with %d for the layer
        float scale;
        float upToPoints;
    } pieces[] = {
        {2, "ch2_bg0_%d.png", 2.f, 320.f}, {3, "ch3_bg0_%d.png", 2.f, 320.f},
        {4, "ch4_bg0_%d.png", 2.f, 225.f}, {4, "ch4_bg1_%d.png", 2.f, 95.f},
        {5, "ch5_bg0_%d.png", 2.f, 225.f}, {5, "ch5_bg1_%d.png", 2.f, 35.f},
        {5, "ch5_l2.png", 1.f, 60.f},
    };
    for (const auto& piece : pieces) {
        const std::string atlas = "image/atlas/chapter" + std::to_string(piece.chapter) + "/ch" +
                                  std::to_string(piece.chapter) + "_wall.plist";
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas));
        for (int j = 0; j < 4; ++j) {
            char name[64];
            std::snprintf(name, sizeof name, piece.frame, j);
            const engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance().spriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            // The untrimmed width is scanned, so columns cut off as transparent count as holes
            // too.
            const int width = static_cast<int>(frame->getOriginalSizeInPixels().width);
            // Points become picture pixels through the scale, rounded up so that a half-covered
            // row is checked too: 225 / 2 = 112.5 gives 113 rows.
            const int rows = static_cast<int>(std::ceil(piece.upToPoints / piece.scale));
            int holes = 0;
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < rows; ++y)
                    holes += alphaAt(*frame, x, y) < 255 ? 1 : 0;
            EXPECT_EQ(holes, 0) << name;
        }
    }
}

} // namespace

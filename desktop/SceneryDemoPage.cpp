#include "SceneryDemoPage.h"

#include "TextNode.h"

#include "App/GameCommon.h"
#include "JLib/JLayer.h"
#include "Launch/AppDelegate.h"
#include "Run/StageMgr.h"
#include "World/CoinItem.h"
#include "World/GameBgMgr.h"
#include "World/Monster.h"
#include "World/SPItem.h"
#include "World/SpriteMgr.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <array>
#include <string>
#include <vector>

namespace desktop {
namespace {

constexpr int kChapterCount = 6;
constexpr float kSecondsPerChapter = 6.f;
// Run time simulated before the first frame, so the first picture shows the world under way.
constexpr float kPrerollSeconds = 2.f;
constexpr float kStepSeconds = 1.f / 60.f;
constexpr float kSegmentWidth = 570.f;
constexpr float kSegmentSpeed = 200.f; // points per second, as the bridges move
constexpr int kCoinValues[] = {1, 3, 5, 10, 30, 50, 100, 300, 500};

void loadChapterArt(int chapter) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    const std::string n = std::to_string(chapter);
    for (const std::string& atlas : {std::string("image/atlas/game_common/game_common_atlas4_01"),
                                     "image/atlas/chapter" + n + "/ch" + n + "_wall",
                                     "image/atlas/chapter" + n + "/ch" + n + "_monsters"})
        frames.addSpriteFramesWithFile(atlas + ".plist", atlas + ".pvr.ccz");
}

// One stretch of items: coins in arcs, the six special items up high, monsters on the ground.
JLayer* buildSegment(int chapter, float x, std::vector<GameItem*>& items) {
    JLayer* segment = JLayer::create();
    segment->setPosition(x, 0.f);
    auto add = [&](GameItem* item) {
        item->setAnchorPoint(engine::Vec2(0.f, 0.f));
        segment->addChild(item, 2);
        items.push_back(item);
    };
    for (int i = 0; i < 9; ++i) {
        CoinItem* coin = CoinItem::create();
        const float lift = i < 5 ? 12.f * i : 12.f * (8 - i);
        coin->Create(kCoinValues[i], 0, 30.f + 60.f * i, 130.f + lift, 19.f, 19.f);
        add(coin);
    }
    for (int type = 1; type <= 6; ++type) {
        SPItem* item = SPItem::create();
        item->Create(type, 0, 20.f + 92.f * (type - 1), 240.f, 34.f, 34.f);
        add(item);
    }
    // The practice chapter has monsters of types 1 and 5 only.
    for (int type = 1; type <= 5; ++type) {
        if (chapter == 0 && type >= 2 && type <= 4)
            continue;
        Monster* monster = Monster::create();
        monster->Create(GameItem::kKindMonster, type, 0, 40.f + 110.f * (type - 1), 60.f);
        add(monster);
    }
    return segment;
}

// Runs the page: the scenery and the item stretches flow as in a run, one chapter after another.
class SceneryDemoDriver : public engine::Node {
public:
    static SceneryDemoDriver* create(engine::Node* root, engine::Size design, int firstChapter) {
        auto* driver = engine::makeAutoreleased<SceneryDemoDriver>();
        driver->root_ = root;
        driver->design_ = design;
        driver->chapter_ = firstChapter;
        driver->caption_ = TextNode::create("", 1.f);
        driver->caption_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        driver->caption_->setPosition(engine::Vec2(design.width * 0.5f, 282.f));
        root->addChild(driver->caption_, 6);
        driver->showChapter();
        driver->scheduleUpdate();
        return driver;
    }

    void update(float dtSeconds) override {
        shownSeconds_ += dtSeconds;
        if (shownSeconds_ >= kSecondsPerChapter) {
            chapter_ = (chapter_ + 1) % kChapterCount;
            showChapter();
        }
        StageMgr* stage = StageMgr::getInstance();
        const float scaled = dtSeconds * stage->curSpeed;
        background_->tick(dtSeconds);
        for (JLayer* segment : segments_) {
            segment->setPositionX(segment->getPositionX() - kSegmentSpeed * scaled);
            // A stretch that has left the screen comes round behind the other, items refreshed.
            if (segment->getPositionX() < -kSegmentWidth) {
                for (GameItem* item : items_)
                    if (item->getParent() == segment && item->active)
                        item->hideGameItem();
                segment->setPositionX(segment->getPositionX() + 2.f * kSegmentWidth);
                for (GameItem* item : items_)
                    if (item->getParent() == segment)
                        item->refresh();
            }
        }
        for (GameItem* item : items_)
            if (item->active)
                item->tick(scaled);
        pool_->tick(dtSeconds);
    }

private:
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

    void showChapter() {
        if (world_ != nullptr)
            world_->removeFromParent();
        items_.clear();
        segments_.clear();
        shownSeconds_ = 0.f;
        loadChapterArt(chapter_);
        StageMgr* stage = StageMgr::getInstance();
        stage->curChapter = chapter_;
        stage->startStage();
        stage->curSpeed = 1.f;
        // The run layer's order: scenery, segments, then the pictures of their items.
        world_ = engine::Node::create();
        root_->addChild(world_, 0);
        background_ = GameBgMgr::Create();
        world_->addChild(background_, 0);
        for (int s = 0; s < 2; ++s) {
            segments_.push_back(buildSegment(chapter_, kSegmentWidth * s, items_));
            world_->addChild(segments_.back(), 1);
        }
        pool_ = SpriteMgr::Create(false);
        world_->addChild(pool_, 4);
        stage->effectPool = pool_;
        stage->feverEffectPool = pool_;
        for (GameItem* item : items_)
            item->refresh();
        caption_->setText("CHAPTER " + std::to_string(chapter_) + " SCENERY");
    }

    engine::Node* root_ = nullptr;    // not owned: the page
    engine::Node* world_ = nullptr;   // child of the page
    GameBgMgr* background_ = nullptr; // in world_
    SpriteMgr* pool_ = nullptr;       // in world_
    std::vector<JLayer*> segments_;   // in world_
    std::vector<GameItem*> items_;    // in the segments
    TextNode* caption_ = nullptr;     // child of the page
    engine::Size design_;
    int chapter_ = 1;
    float shownSeconds_ = 0.f;
};

// The page opens without the game's launch: pick the art set and the screen geometry it would.
void prepareGameScreen(engine::Size design) {
    const AppDelegate::LaunchGeometry g =
        AppDelegate::computeLaunchGeometry(engine::Director::getInstance().getFrameSize());
    GameCommon* common = GameCommon::getInstance();
    common->setDesignSize(design);
    if (g.isHd) {
        engine::FileUtils::getInstance().setSearchPaths({"hd"});
        common->isHd = true;
    }
    engine::Texture2D::setPVRImagesHavePremultipliedAlpha(true);
}

} // namespace

void buildSceneryPage(engine::Node* root, engine::Size design, int firstChapter) {
    prepareGameScreen(design);
    SceneryDemoDriver* driver = SceneryDemoDriver::create(root, design, firstChapter);
    root->addChild(driver);
    for (float t = 0.f; t < kPrerollSeconds; t += kStepSeconds)
        driver->update(kStepSeconds);
}

} // namespace desktop

#include "BridgeDemoPage.h"

#include "TextNode.h"

#include "App/GameCommon.h"
#include "Launch/AppDelegate.h"
#include "Run/StageMgr.h"
#include "World/BridgeLayer.h"
#include "World/BridgeMgr.h"
#include "World/SpriteMgr.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <cstdlib>
#include <string>

namespace desktop {
namespace {

constexpr int kDemoChapter = 1;
// Run time simulated before the first frame, so the shot shows the level well under way.
constexpr float kPrerollSeconds = 5.f;
constexpr float kPrerollStepSeconds = 1.f / 60.f;

// Moves the level the way the hero's tick and the run loop do, without a hero.
class BridgeDemoDriver : public engine::Node {
public:
    static BridgeDemoDriver* create(BridgeMgr* bridges, SpriteMgr* pool, TextNode* names) {
        auto* driver = engine::makeAutoreleased<BridgeDemoDriver>();
        driver->bridges_ = bridges;
        driver->pool_ = pool;
        driver->names_ = names;
        driver->scheduleUpdate();
        return driver;
    }

    void update(float dtSeconds) override {
        bridges_->tick(dtSeconds, true);
        pool_->tick(dtSeconds);
        showNames();
    }

private:
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

    void showNames() {
        std::string text = "CHAPTER " + std::to_string(kDemoChapter) + " BRIDGES:";
        for (int i = 0; i < bridges_->getFlowCount(); ++i)
            text += " " + bridges_->getFlowLayer(i)->name;
        for (char& ch : text)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (text != names_->getText())
            names_->setText(text);
    }

    BridgeMgr* bridges_ = nullptr; // not owned: siblings on the page
    SpriteMgr* pool_ = nullptr;
    TextNode* names_ = nullptr;
};

// The demo starts without the game's launch: pick the art and the screen geometry it would.
void prepareGameArt(engine::Size design) {
    engine::Director& director = engine::Director::getInstance();
    const AppDelegate::LaunchGeometry g = AppDelegate::computeLaunchGeometry(director.getFrameSize());
    GameCommon* common = GameCommon::getInstance();
    common->setDesignSize(design);
    if (g.isHd) {
        engine::FileUtils::getInstance().setSearchPaths({"hd"});
        common->isHd = true;
    }
    engine::Texture2D::setPVRImagesHavePremultipliedAlpha(true);
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    const std::string chapter = std::to_string(kDemoChapter);
    for (const std::string& atlas : {std::string("image/atlas/game_common/game_common_atlas4_01"),
                                     "image/atlas/chapter" + chapter + "/ch" + chapter + "_wall",
                                     "image/atlas/chapter" + chapter + "/ch" + chapter + "_monsters"})
        frames.addSpriteFramesWithFile(atlas + ".plist", atlas + ".pvr.ccz");
}

} // namespace

void buildBridgesPage(engine::Node* root, engine::Size design) {
    prepareGameArt(design);
    StageMgr* stage = StageMgr::getInstance();
    stage->curChapter = kDemoChapter;
    stage->startStage();
    srand48(kDemoChapter);

    // The run layer's order: bridges at the bottom, the item pictures above them. The scenery is
    // left out so the page shows the segments alone.
    auto* world = engine::Node::create();
    root->addChild(world, 0);
    SpriteMgr* feverPool = SpriteMgr::Create(true);
    feverPool->setVisible(false);
    world->addChild(feverPool, 1);
    BridgeMgr* bridges = BridgeMgr::Create();
    world->addChild(bridges, 0);
    SpriteMgr* pool = SpriteMgr::Create(false);
    world->addChild(pool, 4);
    stage->effectPool = pool;
    stage->feverEffectPool = feverPool;

    TextNode* names = TextNode::create("", 1.f);
    names->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    names->setPosition(engine::Vec2(design.width * 0.5f, 282.f));
    root->addChild(names, 5);
    BridgeDemoDriver* driver = BridgeDemoDriver::create(bridges, pool, names);
    root->addChild(driver);
    for (float t = 0.f; t < kPrerollSeconds; t += kPrerollStepSeconds)
        driver->update(kPrerollStepSeconds);
}

} // namespace desktop

// The run scene's help pages, shown over the practice chapter in the headband build: five pictures that
// point at what they explain, turned with two buttons and skipped with a third.
#include "App/GameSoundMgr.h"
#include "JLib/JSwellButton.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameSceneParts.h"
#include "engine/SpriteFrameCache.h"

#include "engine/ActionInterval.h"

using namespace engine;
using namespace runscene;

void GameScene::buildHelp() {
    addAtlas(this, helpAtlas(GameCommon::getInstance()->languageCode));
    const Size design = GameCommon::getInstance()->designSize;
    const float midX = design.width * 0.5f;
    helpLayer = Layer::create();
    addChild(helpLayer, 2);
    JSwellButton* skip = JSwellButton::buttonWithNormalImage("help_bn_skip.png", "help_bn_skip.png", this,
                                                             &GameScene::skipHelp, kSwell, -1, true);
    skip->setPosition(midX, 25.f);
    helpLayer->addChild(skip, 1);
    for (int i = 0; i < 2; ++i) {
        const std::string name = "bn_help_" + std::to_string(i) + ".png";
        JSwellButton* b =
            JSwellButton::buttonWithNormalImage(name, name, this, &GameScene::flipHelp, kSwell, i, true);
        b->setPosition(midX - 80.f + static_cast<float>(i) * 160.f, 25.f);
        helpLayer->addChild(b, 1);
        (i == 0 ? helpPrev : helpNext) = b;
    }
    helpPrev->makeInvisible();
    // Each page stands next to what it explains and points at it: the life gauge, the coin counter,
    // the hero, the jump button; page 5 (the slide button) is page 4's child and shares its row.
    // The two button pages stand mirrored over the buttons in the lower corners.
    constexpr float kButtonPageInsetX = 86.f;
    constexpr float kButtonPageY = 78.f;
    const Vec2 pagePositions[4] = {Vec2(110.f, design.height - 70.f),
                                   Vec2(design.width - 140.f, design.height - 70.f), Vec2(135.f, 152.f),
                                   Vec2(kButtonPageInsetX, kButtonPageY)};
    for (int i = 0; i < 4; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "help_%02d.png", i + 1);
        JSprite* page = framePictureAt(helpLayer, name, pagePositions[i]);
        if (i > 0) {
            page->setVisible(false);
            page->setOpacity(0);
        }
        helpPages[static_cast<size_t>(i)] = page;
    }
    JSprite* jumpPage = helpPages[3];
    const Vec2 slidePagePosition(design.width - kButtonPageInsetX, kButtonPageY);
    JSprite* page5 =
        framePictureAt(jumpPage, "help_05.png",
                       slidePagePosition - jumpPage->getPosition() + jumpPage->getAnchorPointInPoints());
    helpPages[4] = page5;
    helpShown = true;
    pauseButton->enable();
}

// --- help pages ----------------------------------------------------------------------------------

void GameScene::flipHelp(Ref* sender) {
    if (!ready || helpLayer == nullptr)
        return;
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::Button);
    int visible = 0;
    for (int i = 0; i < 4; ++i)
        if (helpPages[static_cast<size_t>(i)]->isVisible())
            visible = i;
    const Node* button = dynamic_cast<Node*>(sender);
    const bool next = button != nullptr && button->getTag() == 1;
    const int target = std::clamp(visible + (next ? 1 : -1), 0, 3);
    if (target == visible)
        return;
    if (target == 3)
        helpNext->makeInvisible();
    if (target == 0)
        helpPrev->makeInvisible();
    if (target > 0)
        helpPrev->makeVisible();
    if (target < 3)
        helpNext->makeVisible();
    JSprite* old = helpPages[static_cast<size_t>(visible)];
    old->runAction(Sequence::create(FadeTo::create(0.2f, 0), Hide::create()));
    JSprite* page = helpPages[static_cast<size_t>(target)];
    page->setVisible(true);
    page->runAction(FadeTo::create(0.2f, 255));
}

void GameScene::skipHelp(Ref*) {
    if (!ready)
        return;
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::Button);
    runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { deleteHelp(); })));
}

void GameScene::deleteHelp() {
    if (stage()->curChapter != 0 || !helpShown || helpLayer == nullptr)
        return;
    helpLayer->removeFromParent();
    helpLayer = nullptr;
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile(
        helpAtlas(GameCommon::getInstance()->languageCode) + ".plist");
    helpShown = false;
    if (isRunning())
        runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { checkStartGame(); })));
}

/*
 * Gives the menu scenes stateless helpers that create a piece, place it and hang it on a parent,
 * plus two shared flows for buying with coins and leaving a scene. The creating helpers accept a
 * null parent and then just return the piece unattached. Results differ on failure: a missing
 * picture becomes a placeholder, while a button or label that can't be made comes back as null, so
 * callers must test those.
 */
#include "Scenes/MenuParts.h"

#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/SceneFactory.h"
#include "Scenes/SceneLayer.h"

#include "engine/Log.h"
#include "engine/Node.h"

using namespace engine;

JSprite* MenuParts::addPicture(Node* parent, const std::string& frame, Vec2 positionPoints, Vec2 anchor,
                               int z) {
    JSprite* sprite = JSprite::create(frame, 0, true);
    if (!sprite) {
        // The key is shared with addButton, so a frame missing in both is logged once.
        logOnce("menu:" + frame, "menu picture missing: %s", frame.c_str());
        sprite = JSprite::createPlaceholder();
    }
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(positionPoints);
    if (parent)
        parent->addChild(sprite, z);
    return sprite;
}

JSwellButton* MenuParts::addButton(Node* parent, const std::string& frame, Vec2 positionPoints, Ref* target,
                                   SEL_MenuHandler handler, float swell, int tag, int z) {
    JSwellButton* button =
        JSwellButton::buttonWithNormalImage(frame, frame, target, handler, swell, tag, true);
    if (!button) {
        logOnce("menu:" + frame, "menu button picture missing: %s", frame.c_str());
        return nullptr;
    }
    button->setButtonAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(positionPoints);
    if (parent)
        parent->addChild(button, z);
    return button;
}

Node* MenuParts::faceOf(JSwellButton* button) {
    return button ? button->getMenuItem() : nullptr;
}

// A null sender also gives the fallback, since the cast of null yields null.
int MenuParts::senderTag(Ref* sender, int fallback) {
    const Node* node = dynamic_cast<const Node*>(sender);
    return node ? node->getTag() : fallback;
}

JNumberReel* MenuParts::addReel(Node* parent, const std::string& glyphs, int maxDigits, int cellWidth,
                                int cellHeight, int commaWidth, Vec2 positionPoints) {
    JNumberReel* reel =
        JNumberReel::Create(positionPoints.x, positionPoints.y, glyphs, maxDigits, 0, 0, cellWidth,
                            cellHeight, 0, false, false, commaWidth > 0, commaWidth, 0.04f, true);
    if (reel && parent)
        parent->addChild(reel, 1);
    return reel;
}

void MenuParts::showCentred(JNumberReel* reel, int n, float centreXPoints) {
    if (!reel)
        return;
    // The number goes in first, because the width read below depends on the digits shown.
    reel->setNumber(n, false);
    // A left-aligned reel stands at the middle of its highest digit.
    const JSprite* digit = reel->getDigitSprite(0);
    const float cell = digit ? digit->getContentSize().width : 0.f;
    const float scale = reel->getScaleX();
    // The reel's x is the centre of its first digit, so the shift is half of the width beyond that
    // digit. With three digits 9 points wide, a width of 27 and scale 1, centre 47 gives x = 38,
    // and the digits stand at 38, 47 and 56.
    reel->setPositionX(centreXPoints - (reel->getWidth() - cell) * scale / 2);
}

JLabelTTF* MenuParts::addLabel(Node* parent, const std::string& text, float sizePoints, Color3B color,
                               Vec2 positionPoints) {
    JLabelTTF* label = JLabelTTF::create(text, GameStringMgr::getInstance()->getFontName(), sizePoints);
    if (!label)
        return nullptr;
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setColor(color);
    label->setPosition(positionPoints);
    if (parent)
        parent->addChild(label, 1);
    return label;
}

// The flag belongs to the caller and is set before the change is requested, so a repeated press
// finds it set. Nothing here clears it.
void MenuParts::leaveOnce(bool& leaving, int sceneType) {
    if (leaving)
        return;
    leaving = true;
    SceneFactory::replaceScene(sceneType);
}

bool MenuParts::buyWithCoins(SceneLayer* scene, int priceCoins, const std::function<void()>& markOpen) {
    InfoMgr* info = InfoMgr::getInstance();
    // Having exactly the price is enough: 500 coins pay for a price of 500 and leave 0.
    if (info->getTotalCoinCnt() < priceCoins) {
        // The dimmer stays up behind this popup; it is closed here only when there is no popup to
        // show.
        if (PopupMgr* popup = scene->getPopupMgr())
            popup->showPopup(scene, PopupMgr::kMessageTooFewCoins, PopupButtons::YesNo);
        else
            scene->closeDimmer();
        return false;
    }
    scene->closeDimmer();
    int coins = 0;
    {
        InfoMgr::Batch together; // the price and what it bought land in one write
        coins = info->addTotalCoinCnt(-priceCoins);
        // Must hold a callable, and is run at once inside the batch, so whatever it changes
        // through InfoMgr belongs to the same write as the payment.
        markOpen();
    }
    if (JNumberReel* reel = scene->getCoinReel())
        reel->setNumber(coins, false);
    return true;
}

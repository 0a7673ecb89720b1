/*
 * Builds a dialog sprite with up to two swell buttons as its children and animates it open and
 * shut. Create has to run before the button calls, because makeButton gives nothing without a
 * dialog. A click reaches the popup first, which plays the button sound and passes the call on to
 * the stored target with itself as sender. Clicking does not close the popup; a handler that wants
 * that calls closePopup.
 */
#include "JLib/JPopup.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

using namespace engine;

JPopup* JPopup::create() {
    return makeAutoreleased<JPopup>();
}

bool JPopup::Create(const std::string& picture, JLayer* popupOwner, int artScale, bool fromFrame) {
    owner = popupOwner;
    if (dialog) { // created again: the new picture replaces the old one with its buttons
        dialog->removeFromParentAndCleanup(true);
        dialog = nullptr;
        // Both buttons are children of the old dialog and leave with it, so pointers kept here
        // would make the next CreateYesBtn or CreateNoBtn remove a button that is gone.
        yesButton = noButton = nullptr;
    }
    bool found = true;
    dialog = JSprite::create(picture, artScale, fromFrame);
    if (!dialog) {
        logOnce("popup:" + picture, "popup picture missing: %s", picture.c_str());
        dialog = JSprite::createPlaceholder();
        found = false;
    }
    dialog->setAnchorPoint(Vec2(0.5f, 0.5f));
    dialog->setPosition(GameCommon::getInstance()->designMidPoint);
    dialog->setScale(0.1f);
    dialog->setVisible(false);
    addChild(dialog);
    return found;
}

JSwellButton* JPopup::makeButton(const std::string& picture, Vec2 position, SEL_MenuHandler clicked) {
    if (!dialog) {
        log("JPopup: a button was asked for before the dialog (%s)", picture.c_str());
        return nullptr;
    }
    JSwellButton* button =
        JSwellButton::buttonWithNormalImage(picture, picture, this, clicked, kButtonSwellScale, -1, true);
    if (!button)
        return nullptr;
    button->setButtonAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(position);
    dialog->addChild(button);
    return button;
}

void JPopup::CreateYesBtn(const std::string& picture, Vec2 position, Ref* target, SEL_MenuHandler handler) {
    yesTarget = target;
    yesHandler = handler;
    if (yesButton)
        yesButton->removeFromParentAndCleanup(true);
    // The button calls the popup, not the caller's target, so the sound always comes first. If
    // makeButton fails, the field becomes null and no longer points at the button removed above.
    yesButton = makeButton(picture, position, static_cast<SEL_MenuHandler>(&JPopup::yesClicked));
}

void JPopup::CreateNoBtn(const std::string& picture, Vec2 position, Ref* target, SEL_MenuHandler handler) {
    noTarget = target;
    noHandler = handler;
    if (noButton)
        noButton->removeFromParentAndCleanup(true);
    noButton = makeButton(picture, position, static_cast<SEL_MenuHandler>(&JPopup::noClicked));
}

void JPopup::openPopup() {
    GameSoundMgr::getInstance()->playGameSound(kOpenSound);
    if (owner)
        owner->changeTouchEnabled(false);
    if (!dialog)
        return;
    // A close still folding the dialog must not hide it after it opened again.
    dialog->stopAllActions();
    dialog->setVisible(true);
    // Overshoots to 1.1, then settles at 1.0, 0.3 s in all. ScaleTo starts from the current scale,
    // so reopening halfway through a fold grows on from there.
    dialog->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.1f, 1.f)));
}

void JPopup::closePopup() {
    // The owner gets its touches back at once, not when the 0.1 s fold ends.
    if (owner)
        owner->changeTouchEnabled(true);
    if (!dialog)
        return;
    dialog->stopAllActions();
    dialog->runAction(Sequence::create(ScaleTo::create(0.1f, 0.1f), Hide::create()));
}

void JPopup::yesClicked(Ref*) {
    GameSoundMgr::getInstance()->playGameSound(kButtonSound);
    if (yesTarget && yesHandler)
        (yesTarget->*yesHandler)(this);
}

void JPopup::noClicked(Ref*) {
    GameSoundMgr::getInstance()->playGameSound(kButtonSound);
    if (noTarget && noHandler)
        (noTarget->*noHandler)(this);
}

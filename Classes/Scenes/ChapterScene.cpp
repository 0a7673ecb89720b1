/*
 * Builds the chapter picker and sells closed chapters for stars. loadResource lays out the cards
 * page by page, then the dimmer, HUD and popups. Each card, open button and lock button is tagged
 * kChapterTagBase plus its chapter, so a handler recovers the chapter from its sender and uses it
 * as index into the parallel arrays, where null means that the part was not made. A press on a
 * card enters at selectChapter, which either stores the chapter and leaves or passes the sender on
 * to unlockChapter or openChapter. openChapter remembers the chapter and its price; popupYes later
 * settles exactly that pair.
 */
#include "Scenes/ChapterScene.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Progress/AchieveMgr.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Run/StageMgr.h"
#include "Scenes/MenuParts.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/SceneArt.h"
#include "Scenes/SceneFactory.h"

#include "engine/Scene.h"

#include <vector>

using engine::Vec2;

namespace {

constexpr int kMsgTooFewStars = 16;
// The question for chapter n is message 24 + n, so chapter 3 asks message 27.
constexpr int kMsgOpenChapterBase = 24;
// Achievements of this type count opened chapters.
constexpr int kAchieveChapterType = 1;
constexpr float kChapterButtonSwell = 1.1f;
constexpr float kSmallButtonSwell = 1.2f;
// The open and lock buttons sit at this height on the chapter picture.
constexpr float kOpenButtonYPoints = 30.8f;
// The best score in the card's lower well, right of its trophy (points from the card's centre and
// bottom).
constexpr float kBestCentreXPoints = 12.f;
constexpr float kBestYPoints = 26.f;

constexpr SceneArt::ReelStyle kBestReel = {8, 12, 18, false, true, 8, 0.04f};
constexpr SceneArt::ReelStyle kPriceReel = {4, 9, 13, true, false, 0, 0.04f};

} // namespace

engine::Scene* ChapterScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (ChapterScene* layer = create())
        scene->addChild(layer);
    return scene;
}

// Tag 1004 gives chapter 4. A null sender or one that is not a node gives -1, and the arrows' tag
// of -1 gives -1001; valid() turns both away, so callers must check the result before indexing.
int ChapterScene::chapterOf(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node ? node->getTag() - kChapterTagBase : -1;
}

// Accepts null because open and lock buttons exist only for chapters that needed them when the
// scene was loaded.
void ChapterScene::keepShown(JSwellButton* button, bool wanted) {
    if (!button)
        return;
    if (wanted)
        button->makeVisible();
    else
        button->makeInvisible();
}

void ChapterScene::loadResource() {
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(SceneType::Chapter);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    SceneLayer::loadResource();

    const engine::Size design = common->designSize;
    const float mx = common->getDesignMidPoint().x;
    SceneArt::sprite(this, "bg_common.png", Vec2(0.5f, 0.5f), Vec2(mx, 160.f));
    SceneArt::sprite(this, "title_chapter.png", Vec2(0.5f, 0.5f), Vec2(mx, 262.f));

    InfoMgr* info = InfoMgr::getInstance();
    InfoTable* table = InfoTable::getInstance();
    const float spacing = common->isNarrowScreen ? 142.f : 154.f;
    std::vector<engine::Layer*> pageLayers;
    for (int p = 0; p < kPages; ++p) {
        JLayer* page = JLayer::create();
        pageLayers.push_back(page);
        for (int j = -1; j <= 1; ++j) {
            // Column j runs from -1 to 1 around the middle of the screen, so page 1 with j = -1 is
            // 1 * 3 - 1 + 1 = chapter 3, the left card of the second page.
            const int c = p * kChaptersPerPage + j + 1;
            JSwellButton* button = SceneArt::button(
                page, SceneArt::name("chapter_%02d.png", c), Vec2(mx + spacing * j, 160.f), this,
                &ChapterScene::selectChapter, kChapterButtonSwell, kChapterTagBase + c);
            // A card that could not be made leaves its slots null in all five arrays; later code
            // has to test them.
            if (!button)
                continue;
            chapterButtons[c] = button;
            const engine::Size card = button->getMenuItem()->getContentSize();
            // The card's header strip carries the chapter's name, its lower well the best score
            // beside the card's trophy (or, while the chapter is closed, its open and lock buttons).
            MenuParts::addLabel(button, GameStringMgr::getInstance()->getGameStr(c, TextGroup::ChapterName),
                                11.f, engine::Color3B::white(), Vec2(0.f, card.height / 2.f - 11.5f));
            // Made at the origin first, because the final position needs the reel's own width.
            bestReels[c] =
                SceneArt::reel(button, "blue18_num.png", kBestReel, Vec2(), info->getChapterBest(c), 1);
            if (bestReels[c]) {
                // The x value treats the reel's position as the centre of its first cell: half the
                // width to the left of the wanted centre, then half a cell back. The y value is
                // measured from the card's centre, hence the half height taken off.
                bestReels[c]->setPosition(
                    Vec2(kBestCentreXPoints - bestReels[c]->getWidth() / 2.f + kBestReel.cellWidth / 2.f,
                         kBestYPoints - card.height / 2.f));
                // A closed chapter gets its reel too, hidden, so that popupYes only has to show it
                // after the purchase.
                bestReels[c]->setVisible(info->isChapterOpen(c));
            }
            const Vec2 bottom(0.f, kOpenButtonYPoints - card.height / 2.f);
            if (!info->isChapterOpen(c)) {
                openButtons[c] =
                    SceneArt::button(button, "bn_open_star.png", bottom, this, &ChapterScene::openChapter,
                                     kSmallButtonSwell, kChapterTagBase + c, 2);
                if (openButtons[c]) {
                    const float w = openButtons[c]->getMenuItem()->getContentSize().width;
                    priceReels[c] =
                        SceneArt::reel(openButtons[c], "buy_star_num.png", kPriceReel,
                                       Vec2(w / 2.f - 14.f, -3.f), table->getChapterOpenStar(c), 1);
                }
            }
            // A chapter that is both closed and locked carries both buttons at the same spot. The
            // lock has z-order 3 against 2 and covers the open button, so hiding the lock is
            // enough to offer the chapter for sale.
            if (!info->isChapterUnlocked(c)) {
                lockButtons[c] =
                    SceneArt::button(button, "bn_lock.png", bottom, this, &ChapterScene::unlockChapter,
                                     kSmallButtonSwell, kChapterTagBase + c, 3);
                if (lockButtons[c])
                    SceneArt::sprite(lockButtons[c], "lock.png", Vec2(0.5f, 0.5f), Vec2(), 1);
            }
        }
    }
    pages = PageScrollLayer::nodeWithLayers(pageLayers, 0.f);
    if (pages) {
        pages->setMinimumTouchLengthToChangePage(30.f);
        pages->setMinimumTouchLengthToSlide(5.f);
        pages->setDelegate(this);
        pages->setShowPagesIndicator(false);
        addChild(pages);
        // The box is a child of the scroll layer, not of a page, so it moves with the pages but
        // needs the page offset that setSelectBox adds.
        selectBox = SceneArt::sprite(pages, "selectbox.png", Vec2(0.5f, 0.5f), Vec2(), 0);
        setSelectBox();
        // Chapters 0 to 2 are on the first page, 3 to 5 on the second, so the scene starts on the
        // page that holds the current chapter.
        if (StageMgr::getInstance()->getCurChapter() > 2)
            pages->selectPage(1);
    }

    const float arrowY = common->isNarrowScreen ? 63.f : 50.f;
    prevArrow = SceneArt::button(this, "bn_arrow_l.png", Vec2(100.f, arrowY), this, &ChapterScene::prevPage,
                                 kSmallButtonSwell, -1, 1);
    nextArrow = SceneArt::button(this, "bn_arrow_r.png", Vec2(design.width - 100.f, arrowY), this,
                                 &ChapterScene::nextPage, kSmallButtonSwell, -1, 1);

    loadDimmer();
    loadCommonHUD();
    loadOption();
    loadPopup();
    pricePopup = PopupMgr::Create(4, this);
    if (pricePopup)
        addChild(pricePopup, kPopupZOrder + 1);
    // Gives the arrows their first state once both exist; without a scroll layer page 0 is
    // assumed.
    showArrowsFor(pages ? pages->getCurrentScreen() : 0);
    common->playBg();
}

// A card's position is relative to its page, and pages lie one design width apart. Chapter 4 is on
// page 1, so its box stands one width to the right of the card's own x, and 2 points higher. An
// invalid chapter or a missing card leaves the box where it is.
void ChapterScene::setSelectBox() {
    const int chapter = StageMgr::getInstance()->getCurChapter();
    if (!selectBox || !valid(chapter) || !chapterButtons[chapter])
        return;
    const int page = chapter / kChaptersPerPage;
    const float w = GameCommon::getInstance()->designSize.width;
    selectBox->setPosition(chapterButtons[chapter]->getPosition() + Vec2(static_cast<float>(page) * w, 2.f));
}

void ChapterScene::showArrowsFor(unsigned page) {
    if (prevArrow)
        prevArrow->setVisible(page != 0);
    // Adding 1 to the page rather than subtracting 1 from the page count keeps the unsigned
    // comparison free of wrap-around.
    if (nextArrow)
        nextArrow->setVisible(page + 1 < static_cast<unsigned>(kPages));
}

void ChapterScene::scrollLayerScrolledToPageNumber(PageScrollLayer*, unsigned page) {
    showArrowsFor(page);
}

// The scroll layer is switched along with the scene, so pages cannot be swiped while the scene's
// touches are off.
void ChapterScene::changeTouchEnabled(bool enabled) {
    if (pages)
        pages->changeTouchEnabled(enabled);
    SceneLayer::changeTouchEnabled(enabled);
}

// The ad waits until the loading layer is gone; backClicked hides it again under the same version
// test.
void ChapterScene::hideLoadingLayer() {
    SceneLayer::hideLoadingLayer();
    if (!ExternMgr::getInstance()->isBTVersion())
        ExternMgr::getInstance()->showAd();
}

// The test for a page above 0 comes before the subtraction, which would otherwise wrap on the
// first page.
void ChapterScene::prevPage(engine::Ref*) {
    if (ready && pages && pages->getCurrentScreen() > 0)
        pages->moveToPage(pages->getCurrentScreen() - 1);
}

void ChapterScene::nextPage(engine::Ref*) {
    if (ready && pages && pages->getCurrentScreen() + 1 < pages->getTotalScreens())
        pages->moveToPage(pages->getCurrentScreen() + 1);
}

void ChapterScene::selectChapter(engine::Ref* sender) {
    if (!ready)
        return;
    const int chapter = chapterOf(sender);
    if (!valid(chapter))
        return;
    InfoMgr* info = InfoMgr::getInstance();
    // The lock is tested before the price: openChapter returns silently for a locked chapter, so
    // in the other order a press on a locked card would explain nothing.
    if (!info->isChapterUnlocked(chapter)) {
        unlockChapter(sender);
        return;
    }
    if (!info->isChapterOpen(chapter)) {
        openChapter(sender);
        return;
    }
    info->setChapterNum(chapter);
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    SceneFactory::replaceScene(SceneType::Power);
}

void ChapterScene::unlockChapter(engine::Ref* sender) {
    const int chapter = chapterOf(sender);
    if (!ready || !valid(chapter) || InfoMgr::getInstance()->isChapterUnlocked(chapter) || !popupMgr)
        return;
    // The text is passed directly, with -1 in place of a message number.
    popupMgr->showPopup(this, -1, PopupButtons::Done,
                        GameStringMgr::getInstance()->getGameStr(chapter, "chapterUnlockStr"));
}

void ChapterScene::openChapter(engine::Ref* sender) {
    const int chapter = chapterOf(sender);
    if (!ready || !valid(chapter) || !pricePopup)
        return;
    InfoMgr* info = InfoMgr::getInstance();
    // A lock or an open chapter is not for sale (the button may still be under the finger).
    if (!info->isChapterUnlocked(chapter) || info->isChapterOpen(chapter))
        return;
    // The price is kept together with the chapter, so popupYes charges the amount that the
    // question showed.
    pendingChapter = chapter;
    pendingPriceStars = InfoTable::getInstance()->getChapterOpenStar(chapter);
    pricePopup->showPopup(this, kMsgOpenChapterBase + chapter, PopupButtons::YesNo);
    pricePopup->setNumber(pendingPriceStars);
}

void ChapterScene::popupYes(int id) {
    // Only the price popup, created with kind 4, can buy. After a purchase pendingChapter is -1,
    // so a repeated yes stops here as well.
    if (id != 4 || !valid(pendingChapter))
        return;
    InfoMgr* info = InfoMgr::getInstance();
    const int chapter = pendingChapter;
    // Protects against paying twice for a chapter that was opened after the question was asked.
    if (info->isChapterOpen(chapter)) {
        closeDimmer();
        return;
    }
    // The dimmer stays up for the notice and is closed here only when there is no popup to show
    // it. Nothing is paid, and the pending pair stays until the next question overwrites it.
    if (info->getTotalStarCnt() < pendingPriceStars) {
        if (popupMgr)
            popupMgr->showPopup(this, kMsgTooFewStars, PopupButtons::Done);
        else
            closeDimmer();
        return;
    }
    closeDimmer();
    int total = 0;
    {
        // The price, the opening and the reward of the achievement it completes land together, so a
        // crash never leaves one without the others.
        InfoMgr::Batch together;
        // The price is added as a negative amount and the new total comes back: 120 stars at a
        // price of 50 leave 70.
        total = info->addTotalStarCnt(-pendingPriceStars);
        info->setChapterOpen(chapter);
        AchieveMgr::getInstance()->checkAchieveByType(kAchieveChapterType);
    }
    // This total was read before the achievement check, so refreshPoints has to follow it below.
    if (starReel)
        starReel->setNumber(total, false);
    keepShown(openButtons[chapter], false);
    if (bestReels[chapter])
        bestReels[chapter]->setVisible(true);
    // Opening a chapter unlocks the next one. The bound keeps the index at 5 or less, since the
    // last chapter has no successor.
    if (chapter <= 4)
        keepShown(lockButtons[chapter + 1], false);
    refreshPoints(); // the achievement may have paid stars
    pendingChapter = -1;
}

// Going back to the main scene stops the music, whereas selectChapter goes on to the power-up
// scene without stopping it.
void ChapterScene::backClicked(engine::Ref*) {
    if (!ready)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    GameSoundMgr::getInstance()->stopBackground();
    SceneFactory::replaceScene(SceneType::Main);
    if (!ExternMgr::getInstance()->isBTVersion())
        ExternMgr::getInstance()->hideAd();
}

// The chapter scene: the six chapters on two pages of three, each with its best score; a chapter
// that is not open yet carries an open button with its star price, and one whose predecessor is
// not open a lock that explains what unlocks it. An open chapter is stored for the next run and
// leads to the power-up scene. Driven by touches on its buttons and pages and by the back key.
#pragma once

#include "JLib/Ext/PageScrollLayer.h"
#include "Scenes/SceneLayer.h"

#include "Progress/InfoTable.h"

namespace engine {
class Scene;
}

class ChapterScene : public SceneLayer, public PageScrollLayerDelegate {
public:
    static constexpr int kChapterTagBase = 1000;
    static constexpr int kChaptersPerPage = 3;
    static constexpr int kPages = InfoTable::chapterCount / kChaptersPerPage;

    static engine::Scene* scene();
    static ChapterScene* create() { return engine::makeAutoreleased<ChapterScene>(); }

    void loadResource() override;
    void hideLoadingLayer() override;
    void changeTouchEnabled(bool enabled) override;

    void selectChapter(engine::Ref* sender);
    void openChapter(engine::Ref* sender);
    void unlockChapter(engine::Ref* sender);
    void prevPage(engine::Ref* sender);
    void nextPage(engine::Ref* sender);
    void backClicked(engine::Ref* sender) override;
    void keyBackClicked() override { backClicked(nullptr); }
    void popupYes(int id) override;
    void scrollLayerScrolledToPageNumber(PageScrollLayer* layer, unsigned page) override;
    void setSelectBox();

    JSwellButton* getChapterButton(int c) const { return valid(c) ? chapterButtons[c] : nullptr; }
    JSwellButton* getOpenButton(int c) const { return valid(c) ? openButtons[c] : nullptr; }
    JSwellButton* getLockButton(int c) const { return valid(c) ? lockButtons[c] : nullptr; }
    JNumberReel* getBestReel(int c) const { return valid(c) ? bestReels[c] : nullptr; }
    JNumberReel* getOpenPriceReel(int c) const { return valid(c) ? priceReels[c] : nullptr; }
    PageScrollLayer* getPages() const { return pages; }
    JSwellButton* getPrevArrow() const { return prevArrow; }
    JSwellButton* getNextArrow() const { return nextArrow; }
    JSprite* getSelectBox() const { return selectBox; }
    PopupMgr* getPricePopup() const { return pricePopup; }
    int getPendingChapter() const { return pendingChapter; }

protected:
    ChapterScene() = default;
    ~ChapterScene() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    static bool valid(int c) { return c >= 0 && c < InfoTable::chapterCount; }
    static int chapterOf(engine::Ref* sender);
    void showArrowsFor(unsigned page);
    // Shows `button` (the open or lock button of a chapter) only while `wanted`.
    static void keepShown(JSwellButton* button, bool wanted);

    JSwellButton* chapterButtons[InfoTable::chapterCount] = {};
    JSwellButton* openButtons[InfoTable::chapterCount] = {};
    JSwellButton* lockButtons[InfoTable::chapterCount] = {};
    JNumberReel* bestReels[InfoTable::chapterCount] = {};
    JNumberReel* priceReels[InfoTable::chapterCount] = {};
    PageScrollLayer* pages = nullptr;
    JSwellButton* prevArrow = nullptr;
    JSwellButton* nextArrow = nullptr;
    JSprite* selectBox = nullptr;
    PopupMgr* pricePopup = nullptr;
    int pendingChapter = -1;
    int pendingPriceStars = 0;
};

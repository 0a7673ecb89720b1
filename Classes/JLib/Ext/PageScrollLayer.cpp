/*
 * Paging moves the whole layer: its pages sit side by side as children, and page n is in view when
 * the layer's x is -n times the page step. `layers` holds the page order and `currentScreen` the
 * chosen page; adding or removing a page lays them all out again, then moves to the chosen one. A
 * touch goes from began through moved, which turns it into a slide past a threshold, to ended,
 * which picks a page for moveToPage. `scrollTouch` marks the one finger being followed, and the
 * callbacks ignore touches that are not it.
 */
#include "JLib/Ext/PageScrollLayer.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace engine;

PageScrollLayer* PageScrollLayer::nodeWithLayers(const std::vector<Layer*>& pages, float widthOffsetPoints) {
    PageScrollLayer* layer = makeAutoreleased<PageScrollLayer>();
    if (!layer || !layer->initWithLayers(pages, widthOffsetPoints))
        return nullptr; // the pool frees it
    return layer;
}

bool PageScrollLayer::initWithLayers(const std::vector<Layer*>& pages, float widthOffsetPoints) {
    if (!Layer::init())
        return false;
    if (pages.empty())
        log("PageScrollLayer: created without pages");
    setTouchEnabled(true);

    const Size size = getContentSize();
    minimumTouchLengthToSlide = 30.f;
    minimumTouchLengthToChangePage = 100.f;
    stealTouches = true;
    showPagesIndicator = true;
    pagesIndicatorPosition = Vec2(size.width / 2.f, std::ceil(size.height / 8.f));
    currentScreen = 0;
    pagesWidthOffset = widthOffsetPoints;
    marginOffset = Director::getInstance().getWinSize().width;

    // Null entries are dropped, so page numbers count only real pages. pagesWidthOffset must be
    // set by now, because updatePages places the pages with it.
    layers.clear();
    for (Layer* page : pages)
        if (page)
            layers.emplace_back(page);
    updatePages();
    return true;
}

// Can be called after each change of the page order: every page is placed anew, but only one
// without a parent is added. Pages are as wide as the window while the step may be shorter: a
// layer 320 points wide with an offset of 40 puts them at 0, 280 and 560.
void PageScrollLayer::updatePages() {
    const Size window = Director::getInstance().getWinSize();
    for (size_t i = 0; i < layers.size(); ++i) {
        Layer* page = layers[i].get();
        page->setAnchorPoint(Vec2(0.f, 0.f));
        page->setContentSize(window);
        page->setPosition(static_cast<float>(i) * pageStepPoints(), 0.f);
        if (!page->getParent())
            addChild(page);
    }
}

Vec2 PageScrollLayer::positionForPageWithNumber(unsigned page) const {
    return Vec2(-static_cast<float>(page) * pageStepPoints(), 0.f);
}

unsigned PageScrollLayer::pageNumberForPosition(Vec2) const {
    const float step = pageStepPoints();
    if (layers.empty() || step <= 0.f)
        return 0;
    const float p = -getPositionX() / step;
    // Rounds to the nearest page, an exact half going to the lower one. With a step of 320, x =
    // -480 gives p = 1.5, n = 2 and a gap of 0.5, so page 1; x = -500 gives p = 1.5625 and page 2.
    float n = std::ceil(p);
    if (n - p >= 0.5f)
        n -= 1.f;
    // A drag past either end gives a number outside the pages, and a negative float must not be
    // converted to unsigned, so clamp first.
    const float last = static_cast<float>(layers.size() - 1);
    return static_cast<unsigned>(std::clamp(n, 0.f, last));
}

void PageScrollLayer::moveToPage(unsigned page) {
    if (page >= layers.size()) {
        log("PageScrollLayer: wrong page number %u (%zu pages)", page, layers.size());
        return;
    }
    // An older move would keep pulling the layer toward its own page. A stopped move does not
    // reach moveToPageEnded, so the delegate hears nothing of it.
    stopPageMove();
    Action* move = Sequence::create(MoveTo::create(kPageMoveSeconds, positionForPageWithNumber(page)),
                                    CallFunc::create(this, &PageScrollLayer::moveToPageEnded));
    move->setTag(kPageMoveActionTag);
    runAction(move);
    // Set while the layer is still on its way, so a page change that comes mid-move works from the
    // new page.
    currentScreen = page;
}

void PageScrollLayer::moveToPageEnded() {
    if (delegate)
        delegate->scrollLayerScrolledToPageNumber(this, currentScreen);
}

void PageScrollLayer::selectPage(unsigned page) {
    if (page >= layers.size()) {
        log("PageScrollLayer: wrong page number %u (%zu pages)", page, layers.size());
        return;
    }
    stopPageMove();
    setPosition(positionForPageWithNumber(page));
    currentScreen = page;
}

void PageScrollLayer::addPage(Layer* layer, unsigned index) {
    if (!layer)
        return;
    // An index past the end appends. `currentScreen` keeps its number, so adding at 0 while on
    // page 0 moves to the new page.
    const size_t at = std::min<size_t>(index, layers.size());
    layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(at), RefPtr<Layer>(layer));
    updatePages();
    moveToPage(currentScreen);
}

void PageScrollLayer::addPage(Layer* layer) {
    addPage(layer, getTotalScreens());
}

void PageScrollLayer::removePage(Layer* layer) {
    auto it = std::find(layers.begin(), layers.end(), layer);
    if (it == layers.end())
        return;
    RefPtr<Layer> keep = *it; // alive until it has left the tree
    layers.erase(it);
    removeChild(layer, true);
    updatePages();
    // Keeps the number in range: dropping page 2 of three while on it gives min(2, 1) = 1. The
    // empty case is apart because 0 - 1 would wrap around as unsigned.
    if (!layers.empty())
        currentScreen = std::min<unsigned>(currentScreen, getTotalScreens() - 1);
    else
        currentScreen = 0;
    moveToPage(currentScreen);
}

void PageScrollLayer::removePageWithNumber(unsigned page) {
    if (page < layers.size())
        removePage(layers[page].get());
}

// --- touches --------------------------------------------------------------------------------

void PageScrollLayer::registerWithTouchDispatcher() {
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, kTouchPriority, false);
}

bool PageScrollLayer::ccTouchBegan(Touch* touch, Event*) {
    if (scrollTouch)
        return false; // one finger drives the pages; a second one is left to the others
    scrollTouch.reset(touch);
    startSwipe = touch->getLocation().x;
    state = kStateIdle;
    return true;
}

void PageScrollLayer::ccTouchMoved(Touch* touch, Event*) {
    if (touch != scrollTouch.get())
        return;
    const float x = touch->getLocation().x;
    if (state != kStateSliding && std::fabs(x - startSwipe) >= minimumTouchLengthToSlide) {
        state = kStateSliding;
        // Counting from here keeps the pages from jumping by the threshold.
        startSwipe = x;
        stopPageMove();
        if (stealTouches)
            claimTouch(touch);
        if (delegate)
            delegate->scrollLayerScrollingStarted(this);
    }
    if (state != kStateSliding)
        return;

    // Measured from the chosen page's resting place, not from the layer's last position, so the
    // held-back part does not pile up from event to event. On page 1 with a step of 320, a finger
    // 50 points left of startSwipe gives -370.
    const float desiredX = -static_cast<float>(currentScreen) * pageStepPoints() + x - startSwipe;
    const unsigned page = pageNumberForPosition();
    const float overshoot = desiredX - positionForPageWithNumber(page).x;
    const bool pastFirst = page == 0 && overshoot > 0.f;
    const bool pastLast = page + 1 == getTotalScreens() && overshoot < 0.f;
    // Past the first or last page the layer is held back by marginOffset / (window width +
    // marginOffset) of the finger's overshoot: at the default margin (the window width) it moves
    // half as far as the finger, with no margin it follows fully, and a larger margin resists
    // harder. Holding back d - marginOffset * d / window width instead would cancel out at the
    // default margin (no resistance at all) and throw the layer past the finger for wider margins.
    float heldBack = 0.f;
    if (pastFirst || pastLast) {
        const float windowWidth = Director::getInstance().getWinSize().width;
        // A negative margin counts as 0. With a window of 320, a margin of 960 and an overshoot of
        // 100, 75 points are held back and the layer moves 25.
        const float strength = std::max(marginOffset, 0.f);
        if (windowWidth + strength > 0.f)
            heldBack = overshoot * strength / (windowWidth + strength);
    }
    setPosition(desiredX - heldBack, 0.f);
}

void PageScrollLayer::ccTouchEnded(Touch* touch, Event*) {
    if (touch != scrollTouch.get())
        return;
    scrollTouch = nullptr;
    const float x = touch->getLocation().x;
    unsigned page = currentScreen;
    if (std::fabs(x - startSwipe) >= minimumTouchLengthToChangePage) {
        page = pageNumberForPosition();
        // A swipe that is long enough but short of half a page still turns one page. With a step
        // of 320, 120 points to the left from page 0 is 0.375 of a page, which rounds to 0 and is
        // raised to 1; 200 points already rounds to 1 and gets no extra step.
        if (page == currentScreen) {
            if (x < startSwipe && page + 1 < getTotalScreens())
                ++page;
            else if (x > startSwipe && page > 0)
                --page;
        }
    }
    state = kStateIdle;
    // Also runs after a plain tap, so the delegate may be told of a page that did not change.
    moveToPage(page);
}

void PageScrollLayer::ccTouchCancelled(Touch* touch, Event*) {
    // While stealing, the cancel this layer sends to everyone comes back here: keep the touch.
    if (touch != scrollTouch.get() || stealingTouchInProgress)
        return;
    scrollTouch = nullptr;
    state = kStateIdle;
    selectPage(currentScreen);
}

void PageScrollLayer::claimTouch(Touch* touch) {
    TouchDispatcher& dispatcher = Director::getInstance().getTouchDispatcher();
    const TouchSet stolen{touch};
    // Without the flag, ccTouchCancelled would drop `scrollTouch` and jump back to the current
    // page just as the slide begins.
    stealingTouchInProgress = true;
    dispatcher.touchesCancelled(stolen);
    stealingTouchInProgress = false;
    if (!dispatcher.claimTouch(this, touch))
        log("PageScrollLayer: touch %d was already claimed", touch->getId());
}

// --- stage and drawing -------------------------------------------------------------------

void PageScrollLayer::onExit() {
    JLayer::onExit();
    // A finger that was down when the layer left never reports its end here.
    scrollTouch = nullptr;
    state = kStateIdle;
    removeAllChildrenWithCleanup(true);
}

void PageScrollLayer::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity) {
    JLayer::visit(renderer, parentToWorld, parentOpacity);
    if (!showPagesIndicator || !isVisible() || layers.empty())
        return;
    const unsigned count = std::min<unsigned>(getTotalScreens(), kMaxIndicatorDots);
    std::array<Vec2, kMaxIndicatorDots> dots;
    // Centres the row on pagesIndicatorPosition: three dots have middle 1 and sit -16, 0 and 16
    // points from it. `count` is at least 1 here, so count - 1 cannot wrap.
    const float middle = static_cast<float>(count - 1) / 2.f;
    for (unsigned j = 0; j < count; ++j) {
        const Vec2 local((static_cast<float>(j) - middle) * kDotSpacingPoints + pagesIndicatorPosition.x,
                         pagesIndicatorPosition.y);
        dots[j] = parentToWorld.apply(local);
    }
    const float sizePixels = kDotSizePixelsAt1x * Director::getInstance().getContentScaleFactor();
    const uint8_t alpha = static_cast<uint8_t>(std::lround(255.f * std::clamp(parentOpacity, 0.f, 1.f)));
    renderer.drawPoints(dots.data(), count, sizePixels, Color4B(150, 150, 150, alpha));
    // Drawn after the grey row so that white covers the current page's grey dot. From the eleventh
    // page on there is no dot to light.
    if (currentScreen < count)
        renderer.drawPoints(&dots[currentScreen], 1, sizePixels, Color4B(255, 255, 255, alpha));
}

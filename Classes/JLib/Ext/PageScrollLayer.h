// A horizontally paging layer: one page per screen width, the layer follows the finger, snaps to
// the nearest page on release and tells its delegate when a slide starts and which page it settled
// on (the chapter and pet selection scenes). It sees every touch before any other handler and,
// once the finger slides, takes the touch away from the buttons on its pages, so a slide never
// ends as a button press. Driven by the director's touch dispatcher and its actions.
#pragma once

#include "JLib/JLayer.h"

#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/Types.h"

#include <vector>

class PageScrollLayer;

// What a paging layer reports; both calls are optional.
class PageScrollLayerDelegate {
public:
    virtual ~PageScrollLayerDelegate() = default;
    // The finger travelled far enough for the layer to start following it.
    virtual void scrollLayerScrollingStarted(PageScrollLayer* layer) {}
    // A page move finished; `page` is the page now shown.
    virtual void scrollLayerScrolledToPageNumber(PageScrollLayer* layer, unsigned page) {}
};

class PageScrollLayer : public JLayer {
public:
    // Below every other handler's priority, so the paging layer sees each touch first.
    static constexpr int kTouchPriority = -2147483647 - 1;
    // The page dots are laid out for at most this many pages.
    static constexpr unsigned kMaxIndicatorDots = 10;
    static constexpr float kPageMoveSeconds = 0.3f;
    static constexpr float kDotSpacingPoints = 16.f;
    static constexpr float kDotSizePixelsAt1x = 6.f;

    // `widthOffsetPoints`: how much narrower than the screen one page step is. Null on failure.
    static PageScrollLayer* nodeWithLayers(const std::vector<engine::Layer*>& layers,
                                           float widthOffsetPoints);
    virtual bool initWithLayers(const std::vector<engine::Layer*>& layers, float widthOffsetPoints);

    void updatePages();
    engine::Vec2 positionForPageWithNumber(unsigned page) const;
    // The page nearest to the layer's current position (the argument is not used).
    unsigned pageNumberForPosition(engine::Vec2 unused = engine::Vec2()) const;
    // Slides to `page` over kPageMoveSeconds, then tells the delegate; an invalid page is logged
    // and ignored.
    void moveToPage(unsigned page);
    void moveToPageEnded();
    // Jumps to `page` without animation and without telling the delegate.
    void selectPage(unsigned page);

    void addPage(engine::Layer* layer, unsigned index);
    void addPage(engine::Layer* layer);
    void removePage(engine::Layer* layer);
    void removePageWithNumber(unsigned page);

    unsigned getTotalScreens() const { return static_cast<unsigned>(layers.size()); }
    unsigned getCurrentScreen() const { return currentScreen; }
    const std::vector<engine::RefPtr<engine::Layer>>& getPages() const { return layers; }

    PageScrollLayerDelegate* getDelegate() const { return delegate; }
    void setDelegate(PageScrollLayerDelegate* d) { delegate = d; }
    float getMinimumTouchLengthToSlide() const { return minimumTouchLengthToSlide; }
    void setMinimumTouchLengthToSlide(float points) { minimumTouchLengthToSlide = points; }
    float getMinimumTouchLengthToChangePage() const { return minimumTouchLengthToChangePage; }
    void setMinimumTouchLengthToChangePage(float points) { minimumTouchLengthToChangePage = points; }
    bool isStealTouches() const { return stealTouches; }
    void setStealTouches(bool steal) { stealTouches = steal; }
    bool isShowPagesIndicator() const { return showPagesIndicator; }
    void setShowPagesIndicator(bool show) { showPagesIndicator = show; }
    engine::Vec2 getPagesIndicatorPosition() const { return pagesIndicatorPosition; }
    void setPagesIndicatorPosition(engine::Vec2 points) { pagesIndicatorPosition = points; }
    float getPagesWidthOffset() const { return pagesWidthOffset; }
    void setPagesWidthOffset(float points) { pagesWidthOffset = points; }
    // How hard the layer resists a drag past the first or last page (points; the window width by
    // default, which lets the layer move half as far as the finger there; 0 does not resist).
    float getMarginOffset() const { return marginOffset; }
    void setMarginOffset(float points) { marginOffset = points; }

    bool isSliding() const { return state == kStateSliding; }
    bool isTrackingTouch() const { return scrollTouch.get() != nullptr; }

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void onExit() override;
    // Draws the page dots after the pages, in the parent's space, so they stay put while paging.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
               float parentOpacity) override;

protected:
    PageScrollLayer() = default;
    ~PageScrollLayer() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JLayer::init;

private:
    static constexpr int kStateIdle = 0;
    static constexpr int kStateSliding = 1;
    // Tags the page-move action so a newer move (or the finger) replaces an older one.
    static constexpr int kPageMoveActionTag = 0x5041;

    float pageStepPoints() const { return getContentSize().width - pagesWidthOffset; }
    void claimTouch(engine::Touch* touch);
    void stopPageMove() { stopActionByTag(kPageMoveActionTag); }

    PageScrollLayerDelegate* delegate = nullptr;  // not owned
    float minimumTouchLengthToSlide = 30.f;       // points
    float minimumTouchLengthToChangePage = 100.f; // points
    bool stealTouches = true;
    bool showPagesIndicator = true;
    engine::Vec2 pagesIndicatorPosition; // points, in the parent's space
    unsigned currentScreen = 0;
    float pagesWidthOffset = 0.f; // points
    float marginOffset = 0.f;     // points
    std::vector<engine::RefPtr<engine::Layer>> layers;
    float startSwipe = 0.f; // points
    int state = kStateIdle;
    bool stealingTouchInProgress = false;
    engine::RefPtr<engine::Touch> scrollTouch;
};

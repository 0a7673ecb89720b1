/*
 * Keeps a bar's length and place in step with a scroll view. init measures the view, builds the
 * picture, adds this layer under the view's parent and starts the fold timer. From then on
 * setBarRefresh does the work: it unfolds a folded bar, restarts the timer, re-reads the content
 * length and moves the bar. viewLength is measured only in init and serves all later sums.
 */
#include "JLib/ScrollBar.h"

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"

using namespace engine;

ScrollBar* ScrollBar::creatScrollbar(ScrollView* view, int direction, const std::string& picture) {
    return makeAutoreleased<ScrollBar>(view, direction, picture);
}

bool ScrollBar::init(ScrollView* view, int barDirection, const std::string& picture) {
    if (!view) {
        log("ScrollBar: no scroll view to follow");
        return false;
    }
    if (barDirection < kRightInside || barDirection > kBottomOutside) {
        log("ScrollBar: unknown direction %d, using a bar inside the right edge", barDirection);
        barDirection = kRightInside;
    }
    const Size window = Director::getInstance().getWinSize();
    if (!LayerColor::init(Color4B(0, 255, 0, 0), window.width, window.height))
        return false;
    setAnchorPoint(Vec2(0.f, 0.f));
    // isVertical and the along-bar helpers read this member, so it must be set before any of them
    // is called below.
    direction = barDirection;
    fadeDelay = 1.f;
    canFade = true;

    const Vec2 viewAt = view->getPosition();
    const Size viewSize = view->getViewSize();
    const Size content = view->getContentSize();
    if (isVertical()) {
        bar = Scale9Sprite::create(picture, Rect(0.f, 0.f, kBarThicknessPoints, 24.f), Rect());
        if (!bar)
            return false;
        // With the anchor at the bottom centre, the y set by setBarPosition is the bar's lower
        // end, and a new length grows upwards from it.
        bar->setAnchorPoint(Vec2(0.5f, 0.f));
        bar->setPosition(bar->getContentSize().width / 2.f, 0.f);
        // For a view at x 100 that is 300 wide, the layer goes to 389 inside the edge or to 400
        // outside it.
        const float x = direction == kRightInside ? viewAt.x + viewSize.width - kBarThicknessPoints
                                                  : viewAt.x + viewSize.width;
        setPosition(x, viewAt.y);
    } else {
        bar = Scale9Sprite::create(picture, Rect(0.f, 0.f, 24.f, kBarThicknessPoints),
                                   Rect(0.f, 0.f, 12.f, 8.f));
        if (!bar)
            return false;
        bar->setAnchorPoint(Vec2(0.f, 0.5f));
        // The bar is centred on the layer's y, so half its thickness plus one point leaves a
        // one-point gap to the view's edge on either side.
        const float halfHeight = bar->getContentSize().height / 2.f + 1.f;
        setPosition(viewAt.x, direction == kBottomInside ? viewAt.y + halfHeight : viewAt.y - halfHeight);
    }
    viewLength = lengthAlongBar(viewSize);
    contentLength = lastContentLength = lengthAlongBar(content);

    setVisible(contentLength > viewLength);
    addChild(bar);
    // Scale before position: setBarPosition needs the barLength computed here.
    setBarScale();
    setBarPosition(offsetAlongBar(view));
    if (Node* parent = view->getParent())
        parent->addChild(this, kBarLayerZOrder, kBarLayerTag);
    else
        log("ScrollBar: the scroll view has no parent to hold the bar");
    scheduleOnce(&ScrollBar::fadeOut, fadeDelay);
    return true;
}

float ScrollBar::offsetAlongBar(ScrollView* view) const {
    const Vec2 offset = view->getContentOffset();
    return isVertical() ? offset.y : offset.x;
}

void ScrollBar::setBarScale() {
    lastContentLength = contentLength;
    // A view of 200 over content of 800 gives 200 / 800 * 200 = 50 points. Empty content avoids
    // the division and takes the full view length.
    barLength = contentLength > 0.f ? viewLength / contentLength * viewLength : viewLength;
    if (barLength >= kMinBarLengthPoints && barLength < viewLength)
        bar->setContentSize(isVertical() ? Size(kBarThicknessPoints, barLength)
                                         : Size(barLength, kBarThicknessPoints));
}

void ScrollBar::setBarPosition(float offsetPoints) {
    if (contentLength <= 0.f)
        return;
    // 0 at the start of the content, viewLength - barLength at its end.
    const float p = (-offsetPoints - viewLength) / contentLength * viewLength + barLength;
    // With a view of 200, content of 800 and a bar of 50, offset 0 gives 0 and offset -600 gives
    // 150, the last place that fits. An offset of 30 gives -7.5, so the bar stays where it was.
    if (p < 0.f || p > viewLength - barLength + 1.f)
        return;
    if (isVertical())
        bar->setPositionY(p);
    else
        bar->setPositionX(p);
}

void ScrollBar::setBarRefresh(ScrollView* view) {
    if (!view)
        return;
    // fadeOut scales one axis down to 0, so a zero on either axis means the bar is folded.
    if (bar->getScaleX() == 0.f || bar->getScaleY() == 0.f)
        fadeIn(0.f);
    // Replacing the pending one-shot timer counts fadeDelay from the latest refresh, so the bar
    // does not fold during steady scrolling.
    unschedule(&ScrollBar::fadeOut);
    scheduleOnce(&ScrollBar::fadeOut, fadeDelay);
    const float length = lengthAlongBar(view->getContentSize());
    setVisible(length > viewLength);
    // Stored before setBarScale, which computes from it and copies it to lastContentLength; a
    // refresh with unchanged content then skips the resize.
    contentLength = length;
    if (contentLength != lastContentLength)
        setBarScale();
    setBarPosition(offsetAlongBar(view));
}

void ScrollBar::fadeOut(float) {
    if (!canFade)
        return;
    bar->stopActionByTag(kFoldActionTag);
    // Folds across the thickness: a vertical bar shrinks in x, a horizontal one in y.
    Action* fold = isVertical() ? ScaleTo::create(0.1f, 0.f, 1.f) : ScaleTo::create(0.1f, 1.f, 0.f);
    fold->setTag(kFoldActionTag);
    bar->runAction(fold);
}

void ScrollBar::fadeIn(float) {
    if (!canFade)
        return;
    bar->stopActionByTag(kFoldActionTag);
    // Both axes return to 1, so one action serves either orientation.
    Action* unfold = ScaleTo::create(0.05f, 1.f, 1.f);
    unfold->setTag(kFoldActionTag);
    bar->runAction(unfold);
}

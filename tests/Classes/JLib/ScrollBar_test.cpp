// The scroll bar over a scroll view: where it stands for each direction, its length and position
// for a view of 100 points over content of 400, the bar that keeps its length below 24 points,
// hiding while the content fits, and folding away a second after the last scroll.
#include "ToolkitStage.h"
#include "support/CaseName.h"

#include "JLib/ScrollBar.h"

#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"

using namespace engine;

namespace {

const char* const kBarPicture = "image/scrollbar.png";

class ScrollBarTest : public toolkittest::ToolkitStage {
protected:
    void SetUp() override {
        ToolkitStage::SetUp();
        addPictureFile(kBarPicture, 24, 24);
        // The bar joins the view's parent, not the view itself, so the views need a holder in
        // which the bar can be found.
        holder = Layer::create();
        scene->addChild(holder);
    }
    // A view of `viewSize` at (100, 50) over content of `contentSize`, in the holder.
    ScrollView* makeView(Size viewSize, Size contentSize) {
        // The view is added to the holder before it is returned, because creatScrollbar places the
        // bar next to it in that parent.
        ScrollView* view = ScrollView::create(viewSize);
        view->setPosition(100.f, 50.f);
        view->setContentSize(contentSize);
        holder->addChild(view);
        return view;
    }

    Layer* holder = nullptr;
};

struct PlacementCase {
    int direction;
    Vec2 layerAt;
    bool vertical;
};

class ScrollBarPlacement : public ScrollBarTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ScrollBarPlacement, StandsAtTheEdgeItsDirectionNames) {
    const PlacementCase& c = GetParam();
    // The content overflows along the axis under test alone: 400 over 100 points high for the
    // vertical bars, 800 over 200 wide for the horizontal ones.
    ScrollView* view = makeView(Size(200, 100), c.vertical ? Size(200, 400) : Size(800, 100));
    ScrollBar* bar = ScrollBar::creatScrollbar(view, c.direction, kBarPicture);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), holder);
    EXPECT_EQ(holder->getChildByTag(ScrollBar::kBarLayerTag), bar);
    EXPECT_EQ(bar->getZOrder(), ScrollBar::kBarLayerZOrder);
    EXPECT_FLOAT_EQ(bar->getPositionX(), c.layerAt.x);
    EXPECT_FLOAT_EQ(bar->getPositionY(), c.layerAt.y);
    EXPECT_EQ(bar->isVertical(), c.vertical);
    EXPECT_EQ(bar->getColor4B().a, 0) << "the bar layer itself shows nothing";
    const Size barSize = bar->getBar()->getContentSize();
    // A quarter of the view: 100 of 400 points high, or 200 of 800 wide.
    EXPECT_FLOAT_EQ(c.vertical ? barSize.height : barSize.width, c.vertical ? 25.f : 50.f);
    EXPECT_FLOAT_EQ(c.vertical ? barSize.width : barSize.height, ScrollBar::kBarThicknessPoints);
}

// The view spans x from 100 to 300 and starts at y = 50. Direction 1 stands 11 points inside the
// right edge, at 289, and 2 on the edge at 300. Directions 3 and 4 stand 6.5 points above and
// below the bottom edge.
INSTANTIATE_TEST_SUITE_P(Directions, ScrollBarPlacement,
                         ::testing::Values(PlacementCase{1, Vec2(100 + 200 - 11, 50), true},
                                           PlacementCase{2, Vec2(100 + 200, 50), true},
                                           PlacementCase{3, Vec2(100, 50 + 6.5f), false},
                                           PlacementCase{4, Vec2(100, 50 - 6.5f), false}),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             return "Direction" + std::to_string(info.param.direction);
                         });

struct OffsetCase {
    const char* what;
    // The content's y offset. It runs from 100 - 400 = -300, which shows the top, to 0, which
    // shows the bottom.
    float offsetPoints;
    float barAtPoints;
};

class ScrollBarFollowsOffset : public ScrollBarTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(ScrollBarFollowsOffset, AViewOf100Over400) {
    const OffsetCase& c = GetParam();
    ScrollView* view = makeView(Size(50, 100), Size(50, 400));
    ScrollBar* bar = ScrollBar::creatScrollbar(view, 1, kBarPicture);
    ASSERT_NE(bar, nullptr);
    view->setContentOffset(Vec2(0, c.offsetPoints));
    // The bar reads the view's size and offset during this call, so it follows the offset set just
    // before.
    bar->setBarRefresh(view);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getBarLength(), 25.f);
    EXPECT_FLOAT_EQ(bar->getBar()->getContentSize().height, 25.f);
    EXPECT_FLOAT_EQ(bar->getBar()->getPositionY(), c.barAtPoints) << c.what;
}

// The bar stands at the negated offset times 100 / 400: -300 gives 75, where the 25-point bar just
// touches the end of the 100-point track, and -150 gives 37.5.
INSTANTIATE_TEST_SUITE_P(Offsets, ScrollBarFollowsOffset,
                         ::testing::Values(OffsetCase{"the top of the content", -300.f, 75.f},
                                           OffsetCase{"half way", -150.f, 37.5f},
                                           OffsetCase{"the bottom of the content", 0.f, 0.f}),
                         testsupport::NameFromWhat());

TEST_F(ScrollBarTest, ABarPastEitherEndOfItsTrackStaysWhereItWas) {
    ScrollView* view = makeView(Size(50, 100), Size(50, 400));
    ScrollBar* bar = ScrollBar::creatScrollbar(view, 1, kBarPicture);
    view->setContentOffset(Vec2(0, -150));
    bar->setBarRefresh(view);
    ASSERT_FLOAT_EQ(bar->getBar()->getPositionY(), 37.5f);
    // An offset of -320 would put the bar at 80 with its end at 105, past the track, and 40 would
    // put it at -10. Such positions are skipped, not clamped to the end, so the bar keeps 37.5.
    for (float bounced : {-320.f, 40.f}) { // a bounce beyond the content
        view->setContentOffset(Vec2(0, bounced));
        bar->setBarRefresh(view);
        EXPECT_FLOAT_EQ(bar->getBar()->getPositionY(), 37.5f) << bounced;
    }
}

TEST_F(ScrollBarTest, HiddenWhileTheContentFitsAndShownOnceItGrows) {
    ScrollView* view = makeView(Size(50, 100), Size(50, 100));
    ScrollBar* bar = ScrollBar::creatScrollbar(view, 2, kBarPicture);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    view->setContentSize(Size(50, 200));
    view->setContentOffset(Vec2(0, -100));
    bar->setBarRefresh(view);
    EXPECT_TRUE(bar->isVisible());
    // 100 of 200 points gives a bar of half the view, 50 points. The offset of -100 places it at
    // 100 * 100 / 200 = 50, the upper end.
    EXPECT_FLOAT_EQ(bar->getBar()->getContentSize().height, 50.f);
    EXPECT_FLOAT_EQ(bar->getBar()->getPositionY(), 50.f);
}

TEST_F(ScrollBarTest, ABarShorterThan24PointsKeepsItsPreviousLength) {
    ScrollView* view = makeView(Size(50, 100), Size(50, 400));
    ScrollBar* bar = ScrollBar::creatScrollbar(view, 1, kBarPicture);
    ASSERT_FLOAT_EQ(bar->getBar()->getContentSize().height, 25.f);

    view->setContentSize(Size(50, 500)); // 100 / 500 of 100 would be 20
    bar->setBarRefresh(view);
    // getBarLength() reports the calculated 20, while the picture keeps its 25. The two differ for
    // as long as the result stays under 24.
    EXPECT_FLOAT_EQ(bar->getBarLength(), 20.f);
    EXPECT_FLOAT_EQ(bar->getBar()->getContentSize().height, 25.f);

    view->setContentSize(Size(50, 250));
    bar->setBarRefresh(view);
    // 100 * 100 / 250 is 40, above the limit again, so the picture resumes following the
    // calculated length.
    EXPECT_FLOAT_EQ(bar->getBar()->getContentSize().height, 40.f);
}

TEST_F(ScrollBarTest, FoldsASecondAfterTheLastScrollAndUnfoldsOnTheNext) {
    ScrollView* view = makeView(Size(50, 100), Size(50, 400));
    ScrollBar* bar = ScrollBar::creatScrollbar(view, 1, kBarPicture);
    Node* picture = bar->getBar();
    stepSeconds(0.9f);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 1.f);
    // The total is now 1.2 seconds, past the end of the fold at 1.1. The vertical bar folds across
    // its thickness, in x, and keeps its y scale.
    stepSeconds(0.3f); // the fold starts at 1.0 s and lasts 0.1 s
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.f);
    EXPECT_FLOAT_EQ(picture->getScaleY(), 1.f);

    bar->setBarRefresh(view);
    stepSeconds(0.1f);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 1.f);
    stepSeconds(0.5f);
    // This refresh comes 0.6 seconds after the previous one. If it did not restart the wait, the
    // bar would already be folded at the next check, 1.4 seconds after that earlier refresh.
    bar->setBarRefresh(view); // scrolling again puts the fold off
    stepSeconds(0.8f);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 1.f);
    // Now 1.2 seconds have passed since the last refresh, so the wait and the fold are both over.
    stepSeconds(0.4f);
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.f);
}

TEST_F(ScrollBarTest, AHorizontalBarFoldsDownwardsAndABarThatMayNotFadeStays) {
    ScrollView* view = makeView(Size(100, 50), Size(400, 50));
    ScrollBar* bar = ScrollBar::creatScrollbar(view, 3, kBarPicture);
    stepSeconds(1.2f);
    EXPECT_FLOAT_EQ(bar->getBar()->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(bar->getBar()->getScaleY(), 0.f);

    ScrollBar* steady = ScrollBar::creatScrollbar(makeView(Size(100, 50), Size(400, 50)), 4, kBarPicture);
    // Fading is turned off before any time passes, so the bar stays unfolded over the same 1.2
    // seconds that folded the first one.
    steady->setCanFadeBar(false);
    stepSeconds(1.2f);
    EXPECT_FLOAT_EQ(steady->getBar()->getScaleY(), 1.f);
}

TEST_F(ScrollBarTest, NoViewGivesNoBar) {
    // A missing view is reported through the log and a null result, so callers have to check the
    // pointer they get.
    EXPECT_EQ(ScrollBar::creatScrollbar(nullptr, 1, kBarPicture), nullptr);
    EXPECT_TRUE(logged("no scroll view"));
}

} // namespace

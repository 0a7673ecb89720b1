// The paging layer: pages laid out a step apart, slides that change or keep the page, the last
// page, resistance past both ends, one finger at a time, touches taken from the buttons on the
// pages once the finger slides, invalid pages, and the page dots.
#include "ToolkitStage.h"
#include "support/CaseName.h"

#include "JLib/Ext/PageScrollLayer.h"

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/SceneRenderer.h"
#include "null/NullRenderer.h"

#include <vector>

using namespace engine;

namespace {

// Counts slide starts and keeps the reported pages in order, so a test can tell one report from
// several and see which move won.
struct DelegateLog : PageScrollLayerDelegate {
    void scrollLayerScrollingStarted(PageScrollLayer*) override { ++started; }
    void scrollLayerScrolledToPageNumber(PageScrollLayer*, unsigned page) override { pages.push_back(page); }
    int started = 0;
    std::vector<unsigned> pages;
};

// One page step when the width offset is 0, and also the layer's default margin offset. Most
// expected positions are multiples of it.
constexpr float kWindowWidth = 480.f;

class PageScrollLayerTest : public toolkittest::ToolkitStage {
protected:
    void SetUp() override {
        ToolkitStage::SetUp();
        makeLayer(3, 0.f);
    }
    // May be called again inside a test to replace the layer from SetUp. The old layer leaves the
    // scene first, so touches and drawing reach the new one alone. The ASSERT ends this helper on
    // failure, not the test that called it.
    void makeLayer(int pageCount, float widthOffsetPoints) {
        if (layer)
            layer->removeFromParentAndCleanup(true);
        pages.clear();
        for (int i = 0; i < pageCount; ++i)
            pages.push_back(Layer::create());
        layer = PageScrollLayer::nodeWithLayers(pages, widthOffsetPoints);
        ASSERT_NE(layer, nullptr);
        layer->setDelegate(&delegate);
        scene->addChild(layer);
    }
    // Puts the layer on `page` at once and forgets the delegate calls so far.
    void startOn(unsigned page) {
        layer->selectPage(page);
        // The log is overwritten in place, so the delegate pointer given to the layer in makeLayer
        // stays valid.
        delegate = DelegateLog();
    }
    // A finger goes down at x = 240, slides far enough to start following (35 points), then moves
    // on by `travelPoints` counted from there, and lifts; the page move then runs to its end.
    void slide(float travelPoints, int id = 1) {
        // The sign of the travel picks the side: slide(-100) goes down at 240, starts following at
        // 205 and lifts at 105. A travel of 0 counts as rightwards.
        const float direction = travelPoints < 0.f ? -1.f : 1.f;
        const float slideStart = 240.f + 35.f * direction;
        touchBegin(Vec2(240, 160), id);
        // Following begins with this move, since 35 points exceed the 30-point minimum. The layer
        // counts its own travel from here, so without this separate move the travel would be
        // measured from another point.
        touchMove(Vec2(slideStart, 160), id);
        touchMove(Vec2(slideStart + travelPoints, 160), id);
        touchEnd(Vec2(slideStart + travelPoints, 160), id);
    }
    // Longer than the 0.3 seconds a page move takes, so the layer is at rest and the delegate has
    // been told afterwards.
    void settle() { stepSeconds(0.4f); }

    std::vector<Layer*> pages;
    PageScrollLayer* layer = nullptr;
    DelegateLog delegate;
};

TEST_F(PageScrollLayerTest, StartsOnTheFirstPageWithItsDefaults) {
    EXPECT_EQ(layer->getTotalScreens(), 3u);
    EXPECT_EQ(layer->getCurrentScreen(), 0u);
    EXPECT_FLOAT_EQ(layer->getMinimumTouchLengthToSlide(), 30.f);
    EXPECT_FLOAT_EQ(layer->getMinimumTouchLengthToChangePage(), 100.f);
    EXPECT_TRUE(layer->isStealTouches());
    EXPECT_TRUE(layer->isShowPagesIndicator());
    EXPECT_FLOAT_EQ(layer->getPagesIndicatorPosition().x, 240.f);
    EXPECT_FLOAT_EQ(layer->getPagesIndicatorPosition().y, 40.f);
    EXPECT_FLOAT_EQ(layer->getMarginOffset(), kWindowWidth);
    EXPECT_TRUE(Director::getInstance().getTouchDispatcher().isRegistered(layer));
}

TEST_F(PageScrollLayerTest, PagesStandOneStepApartAndNarrowerStepsFollowTheWidthOffset) {
    for (float offset : {0.f, 40.f}) {
        makeLayer(3, offset);
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(pages[i]->getParent(), layer);
            // With an offset of 40 the step is 440, so page 2 stands at 880 and the layer must
            // move to -880 to show it.
            EXPECT_FLOAT_EQ(pages[i]->getPositionX(), i * (kWindowWidth - offset)) << offset;
            EXPECT_FLOAT_EQ(layer->positionForPageWithNumber(i).x, -(i * (kWindowWidth - offset)));
        }
    }
}

// A layer position, which is negative once it has moved to later pages, and the page expected to
// be nearest to it.
struct NearestCase {
    float layerX;
    unsigned page;
};

// Exactly half way counts towards the lower page.
class PageScrollNearest : public PageScrollLayerTest, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(PageScrollNearest, TheNearestPageToTheLayersPosition) {
    layer->setPosition(GetParam().layerX, 0.f);
    EXPECT_EQ(layer->pageNumberForPosition(), GetParam().page) << GetParam().layerX;
}

// Page 0 reaches to -240, half of 480, and page 1 to -720, one and a half steps. Positions far
// outside, such as -5000 and 300, give the last and the first page rather than an index out of
// range.
INSTANTIATE_TEST_SUITE_P(Positions, PageScrollNearest,
                         ::testing::Values(NearestCase{0.f, 0}, NearestCase{-239.f, 0},
                                           NearestCase{-240.f, 0}, NearestCase{-241.f, 1},
                                           NearestCase{-720.f, 1}, NearestCase{-721.f, 2},
                                           NearestCase{-5000.f, 2}, NearestCase{300.f, 0}),
                         [](const ::testing::TestParamInfo<NearestCase>& info) {
                             return testsupport::caseName("at " + testsupport::caseNumber(info.param.layerX));
                         });

struct SlideCase {
    const char* what;
    unsigned fromPage;
    float travelPoints; // counted from where the layer starts following; negative is leftwards
    unsigned toPage;
};

class PageScrollSlides : public PageScrollLayerTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(PageScrollSlides, SettleOnThePageTheSlideChose) {
    const SlideCase& c = GetParam();
    startOn(c.fromPage);
    slide(c.travelPoints);
    // Read before settle(): the current page changes when the finger lifts, while the layer is
    // still on its way there.
    EXPECT_EQ(layer->getCurrentScreen(), c.toPage) << c.what << ": set as the move starts";
    settle();
    // The page is unsigned, but multiplying it by the float width happens before the negation, so
    // the result is a proper negative position.
    EXPECT_FLOAT_EQ(layer->getPositionX(), -(c.toPage * kWindowWidth)) << c.what;
    EXPECT_EQ(delegate.started, 1) << c.what;
    // An ASSERT, because the next line reads the first entry and an empty list would be read out
    // of bounds.
    ASSERT_EQ(delegate.pages.size(), 1u) << c.what;
    EXPECT_EQ(delegate.pages[0], c.toPage) << c.what;
}

// The 100-point limit is inclusive: 99 returns to the same page and 100 changes it. A travel of
// 300 still moves by one page. At either end there is no page to go to, yet the return to the same
// page is reported once, like any other move.
INSTANTIATE_TEST_SUITE_P(Slides, PageScrollSlides,
                         ::testing::Values(SlideCase{"under 100 points leftwards", 0, -99.f, 0},
                                           SlideCase{"under 100 points rightwards", 1, 99.f, 1},
                                           SlideCase{"100 points leftwards", 0, -100.f, 1},
                                           SlideCase{"100 points rightwards", 1, 100.f, 0},
                                           SlideCase{"past half a page", 0, -300.f, 1},
                                           SlideCase{"leftwards on the last page", 2, -150.f, 2},
                                           SlideCase{"rightwards on the first page", 0, 150.f, 0}),
                         testsupport::NameFromWhat());

TEST_F(PageScrollLayerTest, AShortTouchNeverSlidesAndSnapsBackToItsPage) {
    startOn(1);
    touchBegin(Vec2(240, 160));
    touchMove(Vec2(215, 160)); // 25 points: not yet following
    EXPECT_FALSE(layer->isSliding());
    EXPECT_FLOAT_EQ(layer->getPositionX(), -kWindowWidth);
    touchEnd(Vec2(215, 160));
    settle();
    // The finger stayed below the 30-point minimum, so no slide was announced, and the lift leaves
    // the layer on page 1.
    EXPECT_EQ(delegate.started, 0);
    EXPECT_EQ(layer->getCurrentScreen(), 1u);
    EXPECT_FLOAT_EQ(layer->getPositionX(), -kWindowWidth);
}

TEST_F(PageScrollLayerTest, BetweenTheEndsTheLayerFollowsTheFingerExactly) {
    startOn(1);
    // At this margin the layer would follow only 480 / 48480, or 1/101, of the finger. If
    // resistance were wrongly applied between the ends, a 40-point move would show as about 0.4.
    layer->setMarginOffset(100.f * kWindowWidth); // strong resistance, which only applies past the ends
    touchBegin(Vec2(240, 160));
    touchMove(Vec2(275, 160));
    // Each dx is counted from 275, not from the previous move, so the layer stands at -440, -540
    // and -360 in turn. All three lie between the last page at -960 and the first at 0.
    for (float dx : {40.f, -60.f, 120.f}) {
        touchMove(Vec2(275 + dx, 160));
        EXPECT_FLOAT_EQ(layer->getPositionX(), -kWindowWidth + dx) << dx;
    }
}

struct ResistanceCase {
    const char* what;
    unsigned page;
    float travelPoints;
    // With a margin of 240, the share is 480 / 720, so 90 points of travel become 60. With 1440 it
    // is 480 / 1920, so 80 become 20. A negative margin has to act like none: putting -480 into
    // the same formula would divide by zero.
    float marginOffsetPoints;
    float overshootPoints; // how far past its page the layer goes
};

class PageScrollResistance : public PageScrollLayerTest,
                             public ::testing::WithParamInterface<ResistanceCase> {};

TEST_P(PageScrollResistance, PastAnEndTheLayerMovesByTheMarginsShareAndSpringsBack) {
    const ResistanceCase& c = GetParam();
    startOn(c.page);
    layer->setMarginOffset(c.marginOffsetPoints);
    const float pageX = -(c.page * kWindowWidth);
    // These are the same starting points as in slide(), written out here because the overshoot has
    // to be read while the finger is still down.
    const float slideStart = c.travelPoints < 0.f ? 205.f : 275.f;
    touchBegin(Vec2(240, 160));
    touchMove(Vec2(slideStart, 160));
    touchMove(Vec2(slideStart + c.travelPoints, 160));
    // Measured before the lift, since the spring back to the page begins once the finger is up.
    EXPECT_NEAR(layer->getPositionX() - pageX, c.overshootPoints, 1e-3f) << c.what;
    touchEnd(Vec2(slideStart + c.travelPoints, 160));
    settle();
    EXPECT_FLOAT_EQ(layer->getPositionX(), pageX) << c.what;
    EXPECT_EQ(layer->getCurrentScreen(), c.page) << c.what;
}

// The layer follows window width / (window width + marginOffset) of the finger's overshoot: half
// at the default margin (the window width), all of it with no margin, less for a wider one.
INSTANTIATE_TEST_SUITE_P(
    BothEnds, PageScrollResistance,
    ::testing::Values(ResistanceCase{"first page, default margin", 0, 80.f, kWindowWidth, 40.f},
                      ResistanceCase{"first page, half margin", 0, 90.f, kWindowWidth / 2.f, 60.f},
                      ResistanceCase{"first page, triple margin", 0, 80.f, 3.f * kWindowWidth, 20.f},
                      ResistanceCase{"first page, no margin", 0, 80.f, 0.f, 80.f},
                      ResistanceCase{"first page, a negative margin", 0, 80.f, -kWindowWidth, 80.f},
                      ResistanceCase{"last page, default margin", 2, -80.f, kWindowWidth, -40.f},
                      ResistanceCase{"last page, triple margin", 2, -80.f, 3.f * kWindowWidth, -20.f},
                      ResistanceCase{"last page, no margin", 2, -80.f, 0.f, -80.f}),
    testsupport::NameFromWhat());

TEST_F(PageScrollLayerTest, ASecondFingerIsIgnoredWhileOneIsTracked) {
    touchBegin(Vec2(240, 160), 1);
    touchMove(Vec2(205, 160), 1);
    touchMove(Vec2(180, 160), 1); // the layer follows finger 1: 25 points left
    touchBegin(Vec2(400, 100), 2);
    // Finger 2 travels 300 points left, far more than a page change needs, so any reaction to it
    // would show in the position.
    touchMove(Vec2(100, 100), 2);
    EXPECT_FLOAT_EQ(layer->getPositionX(), -25.f);
    touchEnd(Vec2(20, 100), 2);
    EXPECT_TRUE(layer->isTrackingTouch());
    // Time passes with finger 1 still down, so a page move wrongly started by finger 2's lift
    // would have run and shifted the layer from -25.
    settle();
    EXPECT_FLOAT_EQ(layer->getPositionX(), -25.f) << "finger 2's lift moved nothing";
    touchEnd(Vec2(180, 160), 1);
    settle();
    // Finger 1 had moved the layer by just 25 points, below the 100 needed, so its own lift
    // returns to page 0.
    EXPECT_EQ(layer->getCurrentScreen(), 0u);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0.f);
    EXPECT_FALSE(layer->isTrackingTouch());
    // Once finger 1 is up, a new finger drives the layer again.
    slide(-120.f, 3);
    EXPECT_EQ(layer->getCurrentScreen(), 1u);
}

TEST_F(PageScrollLayerTest, ACancelledTouchPutsTheLayerBackOnItsPageAtOnce) {
    startOn(1);
    touchBegin(Vec2(240, 160));
    touchMove(Vec2(205, 160));
    touchMove(Vec2(150, 160));
    touchCancel(Vec2(150, 160));
    // Checked without stepping time: a cancel places the layer directly instead of running the
    // 0.3-second move that a lift starts.
    EXPECT_FLOAT_EQ(layer->getPositionX(), -kWindowWidth);
    EXPECT_FALSE(layer->isTrackingTouch());
    EXPECT_TRUE(delegate.pages.empty()) << "a selected page is not reported";
}

TEST_F(PageScrollLayerTest, InvalidPagesAreLoggedAndChangeNothing) {
    startOn(1);
    // With three pages the valid numbers are 0 to 2, so 3 is the first one past the end.
    layer->moveToPage(3);
    layer->selectPage(7);
    settle();
    EXPECT_TRUE(logged("wrong page number 3"));
    EXPECT_TRUE(logged("wrong page number 7"));
    EXPECT_EQ(layer->getCurrentScreen(), 1u);
    EXPECT_FLOAT_EQ(layer->getPositionX(), -kWindowWidth);
    EXPECT_TRUE(delegate.pages.empty());
}

TEST_F(PageScrollLayerTest, MoveToPageTakesThreeTenthsOfASecondAndANewerMoveWins) {
    layer->moveToPage(2);
    EXPECT_EQ(layer->getCurrentScreen(), 2u);
    // Half of the move's duration, so the layer is still to the right of -960 and the next call
    // interrupts a running move.
    stepSeconds(0.15f);
    EXPECT_GT(layer->getPositionX(), -2 * kWindowWidth);
    layer->moveToPage(1);
    settle();
    EXPECT_FLOAT_EQ(layer->getPositionX(), -kWindowWidth);
    // The interrupted move to page 2 reports nothing; only the move that ran to its end is
    // reported.
    EXPECT_EQ(delegate.pages, std::vector<unsigned>{1u});
}

TEST_F(PageScrollLayerTest, AddingAndRemovingPagesKeepsTheCurrentPageValid) {
    layer->selectPage(2);
    Layer* extra = Layer::create();
    layer->addPage(extra, 1);
    EXPECT_EQ(layer->getTotalScreens(), 4u);
    EXPECT_EQ(layer->getPages()[1], extra);
    // The order is now page 0, extra, old page 1, old page 2. The fixture's own list does not
    // contain the extra page, so pages[1] is the layer now at index 2.
    EXPECT_FLOAT_EQ(pages[1]->getPositionX(), 2 * kWindowWidth) << "pages after it move one step on";

    // Removing from the back, 3 and then 2, leaves page 0 and the extra page. Index 2 then no
    // longer exists, so the current page has to drop to 1, the new last one.
    layer->removePageWithNumber(3);
    layer->removePageWithNumber(2);
    EXPECT_EQ(layer->getTotalScreens(), 2u);
    EXPECT_EQ(layer->getCurrentScreen(), 1u);
    settle();
    EXPECT_FLOAT_EQ(layer->getPositionX(), -kWindowWidth);
    layer->removePageWithNumber(9); // no such page
    EXPECT_EQ(layer->getTotalScreens(), 2u);
}

// A button on a page: pressed on touch-down, it loses the touch once the finger slides.
class PageScrollStealing : public PageScrollLayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PageScrollStealing, ASlidingFingerNoLongerPressesAButtonUnlessStealingIsOff) {
    const bool steal = GetParam();
    layer->setStealTouches(steal);
    int activations = 0;
    MenuItem* item = MenuItem::create([&](Ref*) { ++activations; });
    // Centred on (240, 160), the button covers x from 140 to 340. The later move to 200 is still
    // over it, so losing the highlight comes from the stolen touch and not from leaving the
    // button.
    item->setContentSize(Size(200, 200));
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->setPosition(240, 160);
    Menu* menu = Menu::create(item);
    menu->setPosition(0, 0);
    pages[0]->addChild(menu);

    touchBegin(Vec2(240, 160));
    EXPECT_TRUE(item->isSelected());
    touchMove(Vec2(200, 160)); // starts the slide
    EXPECT_EQ(item->isSelected(), !steal);
    // Returning over the button before lifting checks that a stolen touch stays lost: with
    // stealing on the lift activates nothing, with it off it activates once.
    touchMove(Vec2(240, 160)); // back over the button
    touchEnd(Vec2(240, 160));
    EXPECT_EQ(activations, steal ? 0 : 1);
    EXPECT_FALSE(logged("already claimed"));
}

INSTANTIATE_TEST_SUITE_P(StealOnOff, PageScrollStealing, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Stealing" : "NotStealing");
                         });

TEST_F(PageScrollLayerTest, LeavingTheStageDropsTheTrackedTouchAndThePages) {
    touchBegin(Vec2(240, 160));
    // The scene may hold the last other reference, so this one keeps the layer alive for the
    // checks after its removal.
    RefPtr<PageScrollLayer> keep(layer);
    layer->removeFromParentAndCleanup(true);
    EXPECT_FALSE(layer->isTrackingTouch());
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_FALSE(Director::getInstance().getTouchDispatcher().isRegistered(layer));
    // The local reference goes away at the end of the test, so the fixture's raw pointer is
    // cleared before it could dangle.
    layer = nullptr;
}

// The dots, drawn in the parent's space so they stay put while the pages move.
struct DotCase {
    int pageCount;
    unsigned page;
    // The expected dot centres, left to right. There are fewer than pageCount when the layer has
    // more pages than it draws dots for.
    std::vector<float> xs;
};

class PageScrollDots : public PageScrollLayerTest, public ::testing::WithParamInterface<DotCase> {};

TEST_P(PageScrollDots, GreyDotsSixteenPointsApartAndAWhiteOneOnTheCurrentPage) {
    const DotCase& c = GetParam();
    makeLayer(c.pageCount, 0.f);
    layer->selectPage(c.page);
    NullRenderer renderer;
    SceneRenderer drawer(&renderer);
    Director::getInstance().setSceneDrawer(&drawer);
    Director::getInstance().drawFrame();
    // The director was given the address of a local drawer, so it is taken back before the drawer
    // and renderer go out of scope.
    Director::getInstance().setSceneDrawer(nullptr);

    std::vector<RenderQuad> grey, white;
    for (const RenderQuad& q : renderer.allQuads()) {
        // The quads are told apart by the colour of their first corner: 150 in all three channels
        // is an ordinary dot and 255 the current one. Other colours are left out of the counts.
        const Color4B col = q.corners[0].color;
        if (col.r == 150 && col.g == 150 && col.b == 150)
            grey.push_back(q);
        else if (col.r == 255 && col.g == 255 && col.b == 255)
            white.push_back(q);
    }
    auto centre = [](const RenderQuad& q) {
        return Vec2((q.corners[BottomLeft].xPoints + q.corners[TopRight].xPoints) / 2.f,
                    (q.corners[BottomLeft].yPoints + q.corners[TopRight].yPoints) / 2.f);
    };
    ASSERT_EQ(grey.size(), c.xs.size());
    for (size_t j = 0; j < grey.size(); ++j) {
        EXPECT_NEAR(centre(grey[j]).x, c.xs[j], 1e-3f) << j;
        EXPECT_NEAR(centre(grey[j]).y, 40.f, 1e-3f) << j;
        // 6 pixels on a frame of 2 pixels per point.
        EXPECT_NEAR(grey[j].corners[TopRight].xPoints - grey[j].corners[BottomLeft].xPoints, 3.f, 1e-3f);
    }
    ASSERT_EQ(white.size(), 1u);
    // The index is capped at the last dot so that a page beyond the drawn dots cannot read past
    // the list. Page 5 of 12 needs no cap and expects 248.
    EXPECT_NEAR(centre(white[0]).x, c.xs[std::min<size_t>(c.page, c.xs.size() - 1)], 1e-3f);
}

// The row is centred on x = 240, so n dots start at 240 - 8 * (n - 1): three start at 224 and two
// at 232. Twelve pages give ten dots, starting at 168.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageScrollDots,
    ::testing::Values(DotCase{3, 1, {224.f, 240.f, 256.f}}, DotCase{2, 0, {232.f, 248.f}},
                      DotCase{1, 0, {240.f}},
                      DotCase{12, 5, {168.f, 184.f, 200.f, 216.f, 232.f, 248.f, 264.f, 280.f, 296.f, 312.f}}),
    [](const ::testing::TestParamInfo<DotCase>& info) {
        return "Page" + std::to_string(info.param.page) + "Of" + std::to_string(info.param.pageCount);
    });

TEST_F(PageScrollLayerTest, NoDotsWhenTheIndicatorIsOff) {
    layer->setShowPagesIndicator(false);
    NullRenderer renderer;
    SceneRenderer drawer(&renderer);
    Director::getInstance().setSceneDrawer(&drawer);
    Director::getInstance().drawFrame();
    Director::getInstance().setSceneDrawer(nullptr);
    // The pages are bare layers without pictures, so with the dots off nothing at all should be
    // drawn.
    EXPECT_TRUE(renderer.allQuads().empty());
}

} // namespace

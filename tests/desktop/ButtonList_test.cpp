// The dump's button list: what it lists (shown items only, with picture, rectangle and tap point in
// design points) and whether each is reachable, checked against real taps at the listed points; and
// which of them a player sees as buttons (what the gamepad's highlight may land on).
#include "ButtonList.h"
#include "DesktopHostCalls.h"
#include "DesktopOverlay.h"

#include "Classes/JLib/JLibStage.h"

#include "JLib/JButton.h"
#include "JLib/JSwellButton.h"

#include "engine/Ref.h"

#include <map>

namespace {

using nlohmann::json;

// Counts the presses of each button by the tag of its item.
class Presses : public engine::Ref {
public:
    static Presses* create() { return engine::makeAutoreleased<Presses>(); }
    bool init() { return true; }
    void pressed(engine::Ref* sender) { ++byTag[static_cast<engine::Node*>(sender)->getTag()]; }
    std::map<int, int> byTag;

protected:
    Presses() = default;
    ~Presses() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

class ButtonListTest : public jlibtest::JLibStage {
protected:
    void SetUp() override {
        JLibStage::SetUp();
        presses.reset(Presses::create());
        addSolidFrame("btn_ok.png", 60, 30);
        addPictureFile("image/blackDot.png", 1, 1);
    }
    JSwellButton* add(int tag, engine::Vec2 at, int z) {
        JSwellButton* b = JSwellButton::buttonWithNormalImage("btn_ok.png", "btn_ok.png", presses.get(),
                                                              &Presses::pressed, 1.1f, tag, true);
        b->setPosition(at);
        scene->addChild(b, z);
        return b;
    }
    // A full-screen touch blocker made the way the scenes make their dimmer.
    JButton* addDimmer(int tag, int z) {
        JButton* d = JButton::buttonWithNormalImage("image/blackDot.png", "image/blackDot.png", presses.get(),
                                                    &Presses::pressed, tag);
        d->getNormalSprite()->setAnchorPoint(engine::Vec2(0.f, 0.f));
        d->getNormalSprite()->setScaleX(580.f);
        d->getNormalSprite()->setScaleY(420.f);
        d->getMenuItem()->setContentSize(engine::Size(580.f, 420.f));
        scene->addChild(d, z);
        return d;
    }
    static const json* byTag(const json& list, int tag) {
        for (const json& b : list)
            if (b["tag"] == tag)
                return &b;
        return nullptr;
    }
    engine::RefPtr<Presses> presses;
};

TEST_F(ButtonListTest, ListsShownButtonsWithPictureRectangleAndTapPoint) {
    add(1, engine::Vec2(100.f, 50.f), 0);
    add(2, engine::Vec2(300.f, 50.f), 0)->setVisible(false);
    JSwellButton* off = add(3, engine::Vec2(300.f, 200.f), 0);
    off->disable();
    step();
    const json list = desktop::listButtons(scene);
    ASSERT_EQ(list.size(), 2u) << list;
    const json* b = byTag(list, 1);
    ASSERT_NE(b, nullptr) << list;
    EXPECT_EQ((*b)["picture"], "btn_ok.png");
    EXPECT_EQ((*b)["width"], 60.0);
    EXPECT_EQ((*b)["height"], 30.0);
    EXPECT_EQ((*b)["tapX"], 100.0) << "the item is centred on the button's position";
    EXPECT_EQ((*b)["tapY"], 50.0);
    EXPECT_EQ((*b)["x"], 70.0);
    EXPECT_EQ((*b)["y"], 35.0);
    EXPECT_EQ((*b)["enabled"], true);
    EXPECT_EQ((*b)["reachable"], true);
    EXPECT_EQ(byTag(list, 2), nullptr) << "a hidden button is not on screen";
    ASSERT_NE(byTag(list, 3), nullptr);
    EXPECT_EQ((*byTag(list, 3))["enabled"], false);
    EXPECT_EQ((*byTag(list, 3))["reachable"], false);
}

TEST_F(ButtonListTest, AButtonOffTheScreenIsListedButNotReachable) {
    add(1, engine::Vec2(240.f, 160.f), 0);
    add(2, engine::Vec2(240.f + 480.f, 160.f), 0); // the next page of a scroll layer, beside the screen
    step();
    const json list = desktop::listButtons(scene);
    ASSERT_EQ(list.size(), 2u) << list;
    EXPECT_EQ((*byTag(list, 1))["reachable"], true);
    EXPECT_EQ((*byTag(list, 2))["reachable"], false);
}

TEST_F(ButtonListTest, ReachableIsWhatATapAtTheListedPointReaches) {
    add(1, engine::Vec2(100.f, 50.f), 0);     // under the dimmer
    add(2, engine::Vec2(240.f, 160.f), 2000); // a popup's button above it
    add(3, engine::Vec2(400.f, 280.f), 1002); // raised above the dimmer, under nothing
    add(4, engine::Vec2(250.f, 165.f), 1999); // under the popup's button, where they overlap
    addDimmer(9, 1001);                       // its own centre is clear of the buttons above it
    step();
    const json list = desktop::listButtons(scene);
    ASSERT_EQ(list.size(), 5u) << list;
    const std::map<int, bool> expected = {{1, false}, {2, true}, {3, true}, {4, false}, {9, true}};
    for (const auto& [tag, reachable] : expected) {
        const json* b = byTag(list, tag);
        ASSERT_NE(b, nullptr) << tag;
        EXPECT_EQ((*b)["reachable"], reachable) << "button " << tag;
    }
    // Each listed point tapped on its own: exactly the reachable buttons hear their tap; the
    // others' taps land on what covers them.
    for (const json& b : list) {
        presses->byTag.clear();
        const engine::Vec2 at(b["tapX"].get<float>(), b["tapY"].get<float>());
        touchBegin(at);
        step();
        touchEnd(at);
        stepFrames(3);
        const int tag = b["tag"];
        EXPECT_EQ(presses->byTag[tag], b["reachable"] ? 1 : 0) << "button " << tag;
        if (b["reachable"]) {
            EXPECT_EQ(presses->byTag.size(), 1u) << "nothing else hears a reachable button's tap";
        }
    }
}

TEST_F(ButtonListTest, WhileTheHostsStoreBoxWaitsOnlyItsTwoButtonsAreReachable) {
    add(1, engine::Vec2(100.f, 50.f), 0);
    step();
    desktop::DesktopHostCalls calls(false, desktop::StoreAnswer::Ask);
    desktop::DesktopOverlay overlay(calls);
    EXPECT_EQ(desktop::listButtons(scene, &overlay), desktop::listButtons(scene)) << "no box: no change";

    calls.purchaseItem(0);
    ASSERT_TRUE(overlay.takesInput());
    const json list = desktop::listButtons(scene, &overlay);
    ASSERT_EQ(list.size(), 3u) << list;
    EXPECT_EQ(list[0]["tag"], 1);
    EXPECT_EQ(list[0]["reachable"], false) << "the box takes every touch";
    const std::pair<const char*, engine::Rect> host[] = {{"host_store_buy", overlay.buyButtonRect()},
                                                         {"host_store_cancel", overlay.cancelButtonRect()}};
    for (size_t i = 0; i < 2; ++i) {
        const json& b = list[i + 1];
        EXPECT_EQ(b["picture"], host[i].first);
        EXPECT_EQ(b["reachable"], true);
        // A tap at the listed point answers the box the way the button says.
        EXPECT_TRUE(
            host[i].second.containsPoint(engine::Vec2(b["tapX"].get<float>(), b["tapY"].get<float>())));
    }
    overlay.pointerDown(engine::Vec2(list[2]["tapX"].get<float>(), list[2]["tapY"].get<float>()));
    EXPECT_FALSE(overlay.takesInput()) << "CANCEL answered the purchase";
    EXPECT_EQ(calls.getCounters().purchasesDeclined, 1);
}

TEST_F(ButtonListTest, NothingIsReachableWhileTouchesAreOff) {
    add(1, engine::Vec2(100.f, 50.f), 0);
    step();
    director().getTouchDispatcher().setDispatchEvents(false);
    const json list = desktop::listButtons(scene);
    director().getTouchDispatcher().setDispatchEvents(true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["enabled"], true);
    EXPECT_EQ(list[0]["reachable"], false);
    EXPECT_EQ(desktop::listButtons(nullptr), json::array());
}

// A dimmer (screen-sized) and a button drawn at opacity 1 (a tester's shortcut) catch taps but are no
// buttons to a player, so the pad's highlight passes them by; a popup fading in is seen once it shows.
TEST_F(ButtonListTest, ScreenSizedAndSeeThroughButtonsAreNotSeen) {
    add(1, engine::Vec2(100.f, 50.f), 0);
    add(2, engine::Vec2(300.f, 50.f), 0)->setOpacity(1);
    add(3, engine::Vec2(300.f, 200.f), 0)->setOpacity(40);
    JButton* dimmer = addDimmer(4, -1); // under the others, so they stay reachable
    dimmer->setButtonAnchorPoint(engine::Vec2(0.f, 0.f));
    dimmer->setPosition(engine::Vec2(-50.f, -50.f)); // over the whole screen, as the scenes lay theirs
    step();
    std::vector<desktop::ButtonSpot> spots;
    desktop::collectButtons(scene, nullptr, spots);
    std::map<int, bool> seen;
    for (const desktop::ButtonSpot& spot : spots)
        seen[spot.item->getTag()] = spot.seen;
    EXPECT_EQ(seen, (std::map<int, bool>{{1, true}, {2, false}, {3, true}, {4, false}}));
    const json list = desktop::listButtons(scene);
    EXPECT_EQ(list.size(), 4u) << "the dump still lists all of them";
}

} // namespace

// The on/off switch: state set without a call, presses that flip it and call the on or off
// handler with the switch itself as sender, and disabling.
#include "JLibStage.h"

#include "JLib/JToggleButton.h"

#include <string>
#include <vector>

using namespace engine;
using jlibtest::JLibStage;

namespace {

// The switch is placed here and press() touches the same point, so a press lands on it whatever
// its size.
const Vec2 kSwitchAt(100.f, 200.f);

// Serves as both the on and the off target. Events keep their order and the raw sender pointer, so
// a test can check the sequence and who sent it.
class Recorder : public Node {
public:
    static Recorder* create() { return makeAutoreleased<Recorder>(); }
    void on(Ref* sender) { events.push_back({"on", sender}); }
    void off(Ref* sender) { events.push_back({"off", sender}); }
    struct Event {
        std::string what;
        Ref* sender;
    };
    std::vector<Event> events;
};

class JToggleButtonTest : public JLibStage {
protected:
    // The frames are registered before the switch is built, because it is made from their names.
    // The recorder comes from create() autoreleased, so a RefPtr keeps it alive for the whole
    // test.
    void SetUp() override {
        JLibStage::SetUp();
        for (const char* name : {"opt_on.png", "opt_off.png", "opt_dis.png"})
            addSolidFrame(name, 50, 30);
        recorder.reset(Recorder::create());
        toggle = JToggleButton::buttonWithOnImage("opt_on.png", "opt_off.png", "opt_dis.png", recorder.get(),
                                                  &Recorder::on, &Recorder::off, true);
        ASSERT_NE(toggle, nullptr);
        toggle->setTag(31);
        toggle->setPosition(kSwitchAt);
        scene->addChild(toggle);
    }
    static void press() {
        touchBegin(kSwitchAt);
        touchEnd(kSwitchAt);
    }
    // The picture on screen: the shown item's visible picture.
    std::string shownPicture() const {
        const MenuItem* item = toggle->getToggleItem()->getSelectedItem();
        // The disabled picture is checked first, so "disabled" wins over the state. If the
        // selected item is neither of the two, or is hidden, the result is an empty string and the
        // comparison in the test fails.
        if (item == toggle->getOnItem() && item->isVisibleInTree())
            return toggle->getOnItem()->getDisabledImage()->isVisible() ? "disabled" : "on";
        if (item == toggle->getOffItem() && item->isVisibleInTree())
            return toggle->getOffItem()->getDisabledImage()->isVisible() ? "disabled" : "off";
        return "";
    }
    // Returns the handler names in call order and checks each sender on the way, so every test
    // that compares calls() also verifies the sender.
    std::vector<std::string> calls() const {
        std::vector<std::string> seen;
        for (const Recorder::Event& e : recorder->events) {
            seen.push_back(e.what);
            EXPECT_EQ(e.sender, toggle) << "the sender is the switch, so its tag tells which one";
        }
        return seen;
    }

    RefPtr<Recorder> recorder;
    JToggleButton* toggle = nullptr;
};

TEST_F(JToggleButtonTest, StartsOffAndPressesAlternate) {
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggle->getContentSize(), Size(50.f, 30.f));
    EXPECT_EQ(shownPicture(), "off");
    press();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(shownPicture(), "on");
    press();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(calls(), (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(static_cast<Node*>(recorder->events[0].sender)->getTag(), 31);
}

TEST_F(JToggleButtonTest, SelectedIndexShowsTheStateWithoutACallThenThePressTurnsItOff) {
    toggle->setSelectedIndex(1);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(shownPicture(), "on");
    EXPECT_TRUE(recorder->events.empty());
    press();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(shownPicture(), "off");
    EXPECT_EQ(calls(), std::vector<std::string>{"off"});
    toggle->setSelectedIndex(5);
    EXPECT_FALSE(toggle->isOn()) << "an index past the two states is ignored";
}

TEST_F(JToggleButtonTest, DisabledSwitchShowsItsDisabledPictureAndIgnoresPresses) {
    toggle->disable();
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_EQ(shownPicture(), "disabled");
    press();
    EXPECT_FALSE(toggle->isOn());
    // A disabled switch still takes the new index, although its picture stays the disabled one and
    // no handler runs.
    toggle->setSelectedIndex(1);
    EXPECT_EQ(shownPicture(), "disabled");
    EXPECT_TRUE(recorder->events.empty());
    toggle->enable();
    press();
    // The single "off" shows that index 1 was stored while disabled: from the off state this press
    // would have reported "on".
    EXPECT_EQ(calls(), std::vector<std::string>{"off"});
}

TEST_F(JToggleButtonTest, AnchorPointPlacesBothStatesAroundThePosition) {
    // With the corner as anchor, the 50 by 30 switch covers (100, 200) to (150, 230). The touches
    // at +45, +25 fall inside, though a centred switch would reach only +25, +15. The touch at -5,
    // -5 falls outside, so it adds no third call.
    toggle->setButtonAnchorPoint(Vec2(0.f, 0.f));
    touchBegin(kSwitchAt + Vec2(45.f, 25.f));
    touchEnd(kSwitchAt + Vec2(45.f, 25.f));
    touchBegin(kSwitchAt + Vec2(45.f, 25.f));
    touchEnd(kSwitchAt + Vec2(45.f, 25.f));
    touchBegin(kSwitchAt + Vec2(-5.f, -5.f));
    touchEnd(kSwitchAt + Vec2(-5.f, -5.f));
    EXPECT_EQ(calls(), (std::vector<std::string>{"on", "off"}));
}

} // namespace

// Buttons pressed through the director's touch dispatch: the picture each variant shows, the swell
// and its tagged action (quick taps and disabled buttons included), the pushed-in shift, the press
// handler of the up-down button, hiding with disabling, and which pictures `setOpacity` fades.
#include "JLibStage.h"

#include "JLib/JButton.h"
#include "JLib/JMoveButton.h"
#include "JLib/JSwellButton.h"
#include "JLib/JUpDownButton.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using jlibtest::JLibStage;

namespace {

// The 40 x 20 picture is centred here, so by default it covers x from 220 to 260 and y from 150 to
// 170.
const Vec2 kButtonAt(240.f, 160.f);
const Vec2 kOffButton(400.f, 300.f);

// The target of the buttons' handlers: records which handler ran with which sender.
class Recorder : public Node {
public:
    static Recorder* create() { return makeAutoreleased<Recorder>(); }
    void clicked(Ref* sender) { events.push_back({"clicked", sender}); }
    void pressed(Ref* sender) { events.push_back({"pressed", sender}); }
    // Counts by name and not in total, since an up-down button also records a "pressed" event for
    // the same tap.
    int count(const std::string& what) const {
        int n = 0;
        for (const Event& e : events)
            n += e.what == what;
        return n;
    }
    struct Event {
        std::string what;
        Ref* sender;
    };
    std::vector<Event> events;
};

class JButtonTest : public JLibStage {
protected:
    void SetUp() override {
        JLibStage::SetUp();
        // Each picture is registered twice, as a file and as a cached frame with the prefix "f_",
        // so that buttons can be built from either source.
        for (const char* name : {"btn_n.png", "btn_s.png", "btn_d.png"}) {
            addPictureFile(name, 40, 20);
            addSolidFrame(std::string("f_") + name, 40, 20);
        }
        recorder.reset(Recorder::create());
    }
    // Hands back the same type it was given, so a test keeps access to the members of the special
    // button kinds.
    template <class B> B* place(B* button) {
        EXPECT_NE(button, nullptr);
        button->setPosition(kButtonAt);
        scene->addChild(button);
        return button;
    }
    // Built from cached frames, hence the "f_" names and the final `true`. The tag is 7 and the
    // swell factor can be chosen.
    JSwellButton* swellButton(float swell = 1.2f) {
        return place(JSwellButton::buttonWithNormalImage("f_btn_n.png", "f_btn_s.png", "f_btn_d.png",
                                                         recorder.get(), &Recorder::clicked, swell, 7, true));
    }
    // No step runs between touch-down and lift-off, which makes this the quickest tap possible.
    static void tap(Vec2 at = kButtonAt) {
        touchBegin(at);
        touchEnd(at);
    }
    // Which of the item's pictures is shown: "normal", "selected", "disabled" or "".
    static std::string shown(const MenuItemImage* item) {
        // The selected and disabled pictures are optional, so both are tested for null first. The
        // normal one is read without a check.
        if (item->getSelectedImage() && item->getSelectedImage()->isVisible())
            return "selected";
        if (item->getDisabledImage() && item->getDisabledImage()->isVisible())
            return "disabled";
        return item->getNormalImage()->isVisible() ? "normal" : "";
    }

    // The recorder is not put on the scene, so this reference is what holds it for the length of a
    // test.
    RefPtr<Recorder> recorder;
};

// --- every kind ---------------------------------------------------------------------------

struct KindCase {
    const char* label;
    std::function<JButton*(Recorder*)> make;
    const char* releaseHandler;
    // True when `setOpacity` reaches all three pictures, false when it changes the normal one
    // alone.
    bool opacityOnAllPictures;
};

class ButtonKindTest : public JButtonTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ButtonKindTest, TapShowsTheSelectedPictureAndRunsTheHandlerOnRelease) {
    JButton* button = place(GetParam().make(recorder.get()));
    EXPECT_EQ(button->getContentSize(), Size(40.f, 20.f));
    EXPECT_EQ(button->getMenuItem()->getTag(), 7);
    // The picture reaches 20 to the side and 10 up from its centre, so (19, 9) is just inside the
    // corner.
    touchBegin(kButtonAt + Vec2(19.f, 9.f));
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(shown(button->getMenuItem()), "selected");
    EXPECT_EQ(recorder->count(GetParam().releaseHandler), 0);
    touchEnd(kButtonAt + Vec2(19.f, 9.f));
    EXPECT_EQ(shown(button->getMenuItem()), "normal");
    ASSERT_EQ(recorder->count(GetParam().releaseHandler), 1);
    // Handlers get the inner menu item as the sender, not the button that holds it.
    EXPECT_EQ(recorder->events.back().sender, button->getMenuItem());

    tap(kButtonAt + Vec2(21.f, 0.f)); // just outside the picture
    EXPECT_EQ(recorder->count(GetParam().releaseHandler), 1);
}

TEST_P(ButtonKindTest, InvisibleButtonIsDisabledUntilMadeVisible) {
    JButton* button = place(GetParam().make(recorder.get()));
    // Hides and disables in one call. The two are separate flags, and setting only the visible one
    // again does not enable the button.
    button->makeInvisible();
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(shown(button->getMenuItem()), "disabled");
    // Even with the picture shown again, a disabled button takes no press.
    button->setVisible(true);
    tap();
    // The whole list must be empty, which also rules out the press handler of the up-down button.
    EXPECT_TRUE(recorder->events.empty());

    button->makeVisible();
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(shown(button->getMenuItem()), "normal");
    tap();
    EXPECT_EQ(recorder->count(GetParam().releaseHandler), 1);
}

TEST_P(ButtonKindTest, OpacityFadesTheNormalPictureOrAllPictures) {
    JButton* button = place(GetParam().make(recorder.get()));
    button->setOpacity(100);
    const MenuItemImage* item = button->getMenuItem();
    const uint8_t others = GetParam().opacityOnAllPictures ? 100 : 255;
    EXPECT_EQ(item->getNormalImage()->getOpacity(), 100);
    EXPECT_EQ(item->getSelectedImage()->getOpacity(), others);
    EXPECT_EQ(item->getDisabledImage()->getOpacity(), others);
    // What a press shows: the selected picture at its own opacity.
    touchBegin(kButtonAt);
    // Pressing must not hand the normal picture's opacity of 100 to the selected one. For the
    // plain button the pressed picture therefore appears at a full 255.
    EXPECT_EQ(item->getSelectedImage()->getDisplayedOpacity(), others);
    touchEnd(kButtonAt);
}

// Every kind goes through the three tests above. Those that take a final flag are given file names
// with `false` and "f_" frame names with `true`.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ButtonKindTest,
    ::testing::Values(
        KindCase{"Plain",
                 [](Recorder* r) {
                     return JButton::buttonWithNormalImage("btn_n.png", "btn_s.png", "btn_d.png", r,
                                                           &Recorder::clicked, 7);
                 },
                 "clicked", false},
        KindCase{"Swell",
                 [](Recorder* r) -> JButton* {
                     return JSwellButton::buttonWithNormalImage("btn_n.png", "btn_s.png", "btn_d.png", r,
                                                                &Recorder::clicked, 1.2f, 7, false);
                 },
                 "clicked", true},
        KindCase{"SwellFromFrames",
                 [](Recorder* r) -> JButton* {
                     return JSwellButton::buttonWithNormalImage("f_btn_n.png", "f_btn_s.png", "f_btn_d.png",
                                                                r, &Recorder::clicked, 1.2f, 7, true);
                 },
                 "clicked", true},
        KindCase{"Move",
                 [](Recorder* r) -> JButton* {
                     return JMoveButton::buttonWithNormalImage("btn_n.png", "btn_s.png", "btn_d.png", r,
                                                               &Recorder::clicked, 0.f, -2.f, 7);
                 },
                 "clicked", true},
        KindCase{"UpDown",
                 [](Recorder* r) -> JButton* {
                     return JUpDownButton::buttonWithNormalImage("f_btn_n.png", "f_btn_s.png", "f_btn_d.png",
                                                                 r, &Recorder::pressed, &Recorder::clicked, 7,
                                                                 true);
                 },
                 "clicked", true}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.label); });

// --- swell ----------------------------------------------------------------------------------

struct SwellCase {
    const char* label;
    int holdFrames; // at 60 fps, between touch-down and lift-off
    // The swell takes 6 steps, so a release after 3 finds 1 + 0.2 x 3 / 6 = 1.1. From 6 steps on
    // the scale stays at 1.2.
    float scaleAtRelease;
};

class SwellTimingTest : public JButtonTest, public ::testing::WithParamInterface<SwellCase> {};

TEST_P(SwellTimingTest, ReleaseAlwaysEndsAtScaleOne) {
    const SwellCase& c = GetParam();
    JSwellButton* button = swellButton(1.2f);
    JSwellMenuItem* item = button->getMenuItemImage();
    touchBegin(kButtonAt);
    // The swell starts on touch-down and carries a tag, by which it can be found again.
    ASSERT_NE(item->getActionByTag(JSwellMenuItem::kSwellActionTag), nullptr);
    stepFrames(c.holdFrames);
    EXPECT_NEAR(item->getScale(), c.scaleAtRelease, 1e-4f);
    touchEnd(kButtonAt);
    EXPECT_EQ(item->numberOfRunningActions(), 1u) << "the swell was stopped before the shrink began";
    EXPECT_NE(item->getActionByTag(JSwellMenuItem::kSwellActionTag), nullptr);
    // The shrink also takes 6 steps wherever it starts from: after 5 the item is still larger than
    // 1, and the sixth brings it to exactly 1.
    stepFrames(5);
    EXPECT_GT(item->getScale(), 1.f);
    step();
    EXPECT_FLOAT_EQ(item->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(item->getScaleY(), 1.f);
    // Waits well past both actions, so that a leftover swell would have had time to enlarge the
    // item again.
    stepFrames(30);
    EXPECT_FLOAT_EQ(item->getScale(), 1.f);
    EXPECT_EQ(recorder->count("clicked"), 1);
}

INSTANTIATE_TEST_SUITE_P(Holds, SwellTimingTest,
                         ::testing::Values(SwellCase{"Quick", 3, 1.1f}, SwellCase{"Exact", 6, 1.2f},
                                           SwellCase{"Held", 30, 1.2f}),
                         [](const ::testing::TestParamInfo<SwellCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(JButtonTest, TapWithoutAFrameInBetweenLeavesScaleOne) {
    JSwellButton* button = swellButton(1.5f);
    // The swell has not run a single frame when the release comes. If it were left running, the
    // item would end at 1.5 after the wait.
    tap();
    stepFrames(30);
    EXPECT_FLOAT_EQ(button->getMenuItemImage()->getScale(), 1.f);
}

TEST_F(JButtonTest, DisabledSwellButtonNeitherSwellsNorChangesPicture) {
    JSwellButton* button = swellButton(1.2f);
    button->disable();
    JSwellMenuItem* item = button->getMenuItemImage();
    touchBegin(kButtonAt);
    // Twice the length of a swell, so any growth would be complete by now.
    stepFrames(12);
    touchEnd(kButtonAt);
    stepFrames(12);
    EXPECT_FLOAT_EQ(item->getScale(), 1.f);
    EXPECT_EQ(shown(item), "disabled");
    EXPECT_TRUE(recorder->events.empty());
    // Even a press reaching the item directly does nothing.
    item->selected();
    stepFrames(12);
    EXPECT_FLOAT_EQ(item->getScale(), 1.f);
    EXPECT_EQ(shown(item), "disabled");
}

TEST_F(JButtonTest, SwellButtonDisabledWhilePressedStillShrinksBack) {
    JSwellButton* button = swellButton(1.2f);
    touchBegin(kButtonAt);
    stepFrames(12);
    // Disabled while fully swollen. The release must still undo the swell, although the handler is
    // no longer called.
    button->disable();
    touchEnd(kButtonAt);
    stepFrames(12);
    EXPECT_FLOAT_EQ(button->getMenuItemImage()->getScale(), 1.f);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(JButtonTest, SlidingOffTheSwellButtonShrinksItAndCallsNothing) {
    JSwellButton* button = swellButton(1.2f);
    touchBegin(kButtonAt);
    stepFrames(12);
    // Leaving the button counts as letting go of it: the item shrinks and shows its normal picture
    // before the finger is lifted.
    touchMove(kOffButton);
    stepFrames(12);
    EXPECT_FLOAT_EQ(button->getMenuItemImage()->getScale(), 1.f);
    EXPECT_EQ(shown(button->getMenuItemImage()), "normal");
    touchEnd(kOffButton);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(JButtonTest, SwellButtonWithoutOptionalPicturesShowsTheNormalOne) {
    JSwellButton* button = place(JSwellButton::buttonWithNormalImage("f_btn_n.png", "", recorder.get(),
                                                                     &Recorder::clicked, 1.2f, -1, true));
    // A picture that was not supplied stays null, so code that reads these two has to check first.
    EXPECT_EQ(button->getMenuItemImage()->getSelectedImage(), nullptr);
    EXPECT_EQ(button->getMenuItemImage()->getDisabledImage(), nullptr);
    touchBegin(kButtonAt);
    // With no selected picture to change to, the normal one must stay up during the press, or the
    // button would vanish under the finger.
    EXPECT_TRUE(button->getNormalSprite()->isVisible());
    touchEnd(kButtonAt);
    EXPECT_EQ(recorder->count("clicked"), 1);
}

TEST_F(JButtonTest, MissingPictureShowsThePlaceholderAndStillWorks) {
    // No picture of this name exists. The placeholder must still have an area that can be hit,
    // since the tap below has to reach the handler.
    JButton* button = place(JButton::buttonWithNormalImage("absent_button.png", "absent_button.png",
                                                           recorder.get(), &Recorder::clicked, -1));
    ASSERT_NE(button->getNormalSprite(), nullptr);
    EXPECT_TRUE(button->getNormalSprite()->isPlaceholder());
    tap();
    EXPECT_EQ(recorder->count("clicked"), 1);
}

// --- move -----------------------------------------------------------------------------------

TEST_F(JButtonTest, MoveButtonShiftsWhilePressedAndReturnsOnRelease) {
    JMoveButton* button = place(JMoveButton::buttonWithNormalImage("btn_n.png", "btn_s.png", recorder.get(),
                                                                   &Recorder::clicked, 3.f, -2.f, -1));
    JMoveMenuItem* item = button->getMenuItemImage();
    const Vec2 rest = item->getPosition();
    touchBegin(kButtonAt);
    // The shift is there right after touch-down, with no step in between, so it is set directly
    // and not played as an action.
    EXPECT_EQ(item->getPosition(), rest + Vec2(3.f, -2.f));
    touchEnd(kButtonAt);
    EXPECT_EQ(item->getPosition(), rest);

    // Pressed, then disabled, then released: it still comes back, and only by what it moved.
    touchBegin(kButtonAt);
    // The button is disabled while it is shifted by (3, -2). The release has to take the shift
    // back even so, or the item would stay out of place.
    button->disable();
    touchEnd(kButtonAt);
    EXPECT_EQ(item->getPosition(), rest);
    item->selected();
    EXPECT_EQ(item->getPosition(), rest) << "a disabled item does not move";
    // Nothing was shifted by the call before, so nothing may be taken back. Subtracting the shift
    // blindly would leave the item at rest - (3, -2).
    item->unselected();
    EXPECT_EQ(item->getPosition(), rest);
    // Only the first press counts; the button was already disabled when the second one was
    // released.
    EXPECT_EQ(recorder->count("clicked"), 1);
}

// --- up-down --------------------------------------------------------------------------------

struct UpDownCase {
    const char* label;
    bool enabled;
    Vec2 releaseAt;
    // The handlers expected over the whole touch, in the order they run.
    std::vector<std::string> events;
};

class UpDownTest : public JButtonTest, public ::testing::WithParamInterface<UpDownCase> {};

TEST_P(UpDownTest, PressHandlerRunsOnTouchDownReleaseHandlerOnLiftOff) {
    const UpDownCase& c = GetParam();
    JUpDownButton* button = place(JUpDownButton::buttonWithNormalImage(
        "f_btn_n.png", "f_btn_s.png", recorder.get(), &Recorder::pressed, &Recorder::clicked, -1, true));
    if (!c.enabled)
        button->disable();
    touchBegin(kButtonAt);
    EXPECT_EQ(recorder->count("pressed"), c.enabled ? 1 : 0) << "the press is reported at once";
    EXPECT_EQ(recorder->count("clicked"), 0);
    // When the release point is the button itself this move changes nothing. Otherwise it carries
    // the touch off the button before the lift-off.
    touchMove(c.releaseAt);
    touchEnd(c.releaseAt);
    std::vector<std::string> seen;
    // Collects the names in order, so a release reported before its press would fail too.
    for (const Recorder::Event& e : recorder->events) {
        seen.push_back(e.what);
        EXPECT_EQ(e.sender, button->getMenuItemImage());
    }
    EXPECT_EQ(seen, c.events);
}

// A press can be reported with no release after it, as when the finger slides off. Code that
// starts something on the press cannot count on the second handler to end it.
INSTANTIATE_TEST_SUITE_P(
    Touches, UpDownTest,
    ::testing::Values(UpDownCase{"ReleasedOnButton", true, kButtonAt, {"pressed", "clicked"}},
                      UpDownCase{"ReleasedElsewhere", true, kOffButton, {"pressed"}},
                      UpDownCase{"Disabled", false, kButtonAt, {}}),
    [](const ::testing::TestParamInfo<UpDownCase>& info) { return std::string(info.param.label); });

TEST_F(JButtonTest, AnchorPointPlacesThePictureAroundThePosition) {
    JSwellButton* button = swellButton();
    // The lower left corner now sits on the position, so the picture covers x from 240 to 280 and
    // y from 160 to 180.
    button->setButtonAnchorPoint(Vec2(0.f, 0.f));
    // This point was inside the centred picture and is now 5 to the left of it. The next tap, at
    // (35, 15), is the reverse: outside before and inside now.
    tap(kButtonAt + Vec2(-5.f, 5.f));
    EXPECT_EQ(recorder->count("clicked"), 0);
    tap(kButtonAt + Vec2(35.f, 15.f));
    EXPECT_EQ(recorder->count("clicked"), 1);
}

} // namespace

// The popup over its owner: opening and closing scales and sounds, the owner's touches off while
// open, yes and no buttons that call the owner's handlers with the popup as sender and leave the
// closing to them, and a missing picture that still gives a usable popup.
#include "ToolkitStage.h"

#include "App/GameSoundMgr.h"
#include "JLib/JPopup.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"

#include "engine/AudioEngine.h"
#include "null/RecordingAudioBackend.h"

#include <memory>

using namespace engine;

namespace {

// The owner: a layer with touches, and the popup's handlers.
class PopupOwner : public JLayer {
public:
    static PopupOwner* create() { return makeAutoreleased<PopupOwner>(); }
    // Only records the call and leaves the popup open, so a test can see that a yes tap does not
    // close the popup by itself.
    void onYes(Ref* sender) {
        ++yes;
        lastSender = sender;
    }
    // Closes through the sender, as a game handler would. The cast is unchecked, so the handler
    // may only be called with a popup as sender.
    void onNo(Ref* sender) {
        ++no;
        lastSender = sender;
        static_cast<JPopup*>(sender)->closePopup();
    }
    int yes = 0;
    int no = 0;
    Ref* lastSender = nullptr;

protected:
    PopupOwner() = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

// Builds a popup that is created but not yet opened, as a child of the owner whose touches it
// switches. Each test opens it itself.
class JPopupTest : public toolkittest::ToolkitStage {
protected:
    void SetUp() override {
        ToolkitStage::SetUp();
        auto backend = std::make_unique<RecordingAudioBackend>(false);
        // The raw pointer has to be taken before the move below, which leaves the unique_ptr
        // empty. The engine holds the backend from then on, and the tests only read its list of
        // calls.
        audio = backend.get();
        AudioEngine::getInstance().setBackend(std::move(backend));
        GameSoundMgr::releaseInstance();

        // The pictures must be registered before Create and the button calls, which look them up
        // by frame name. The dialog's size also fixes the tap points: 200 x 120 centred on (240,
        // 160) puts its corner at 240 - 100 = 140 and 160 - 60 = 100.
        addSolidFrame("popup_guide.png", 200, 120);
        addSolidFrame("bn_yes.png", 60, 30);
        addSolidFrame("bn_no.png", 60, 30);
        owner = PopupOwner::create();
        owner->setTouchEnabled(true);
        scene->addChild(owner);
        popup = JPopup::create();
        owner->addChild(popup);
        popup->Create("popup_guide.png", owner, 0, true);
        // The dialog's bottom-left corner stands at (140, 100) once open.
        popup->CreateYesBtn("bn_yes.png", Vec2(50, 20), owner, &PopupOwner::onYes);
        // Button positions count from the dialog's corner, so once open the yes button is at (140
        // + 50, 100 + 20) = (190, 120) and the no button at (290, 120).
        popup->CreateNoBtn("bn_no.png", Vec2(150, 20), owner, &PopupOwner::onNo);
    }
    // The backend goes last, so it is still installed while the stage and the sound manager are
    // taken down. The audio pointer must not be used after this.
    void TearDown() override {
        ToolkitStage::TearDown();
        GameSoundMgr::releaseInstance();
        AudioEngine::getInstance().setBackend(nullptr);
    }
    void tap(Vec2 p) {
        touchBegin(p);
        touchEnd(p);
    }
    // Counts effects by exact path, so the opening sound and the button sound are told apart in
    // the same recording.
    int plays(const std::string& path) const {
        int n = 0;
        for (const AudioCall& call : audio->calls())
            n += call.op == "playEffect" && call.path == path;
        return n;
    }

    RecordingAudioBackend* audio = nullptr;
    PopupOwner* owner = nullptr;
    JPopup* popup = nullptr;
};

TEST_F(JPopupTest, CreatedHiddenAtATenthInTheMiddleOfTheScreen) {
    JSprite* dialog = popup->getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), popup);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FLOAT_EQ(dialog->getScaleX(), 0.1f);
    EXPECT_FLOAT_EQ(dialog->getPositionX(), 240.f);
    EXPECT_FLOAT_EQ(dialog->getPositionY(), 160.f);
    ASSERT_NE(popup->getYesButton(), nullptr);
    EXPECT_EQ(popup->getYesButton()->getParent(), dialog);
    EXPECT_FLOAT_EQ(popup->getYesButton()->getMenuItemImage()->getSwellScale(), 1.2f);
    EXPECT_EQ(popup->getOwner(), owner);
}

TEST_F(JPopupTest, OpensOverHalfAFifthThenSettlesAndTurnsTheOwnersTouchesOff) {
    popup->openPopup();
    EXPECT_FALSE(owner->isTouchEnabled());
    EXPECT_TRUE(popup->getDialog()->isVisible());
    EXPECT_EQ(plays("sound/gs_011.mp3"), 1);
    // The opening has two parts: 0.2 s up to the overshoot of 1.1, then 0.1 s back to 1. Stepping
    // them separately catches the peak, which a single longer step would miss.
    stepSeconds(0.2f);
    EXPECT_NEAR(popup->getDialog()->getScaleX(), 1.1f, 1e-4f);
    stepSeconds(0.1f);
    EXPECT_NEAR(popup->getDialog()->getScaleX(), 1.f, 1e-4f);
}

TEST_F(JPopupTest, ClosingFoldsItAwayAndGivesTheOwnerItsTouchesBack) {
    popup->openPopup();
    stepSeconds(0.4f);
    popup->closePopup();
    // Checked before any frame is stepped: the owner gets its touches back in closePopup itself,
    // not when the folding ends.
    EXPECT_TRUE(owner->isTouchEnabled());
    // At 0.05 s the dialog is still folding and must be seen; at 0.15 s in all it has reached a
    // tenth and is hidden.
    stepSeconds(0.05f);
    EXPECT_TRUE(popup->getDialog()->isVisible());
    stepSeconds(0.1f);
    EXPECT_NEAR(popup->getDialog()->getScaleX(), 0.1f, 1e-4f);
    EXPECT_FALSE(popup->getDialog()->isVisible());
}

TEST_F(JPopupTest, AYesHandlerThatDoesNotCloseLeavesThePopupOpen) {
    popup->openPopup();
    stepSeconds(0.4f);
    tap(Vec2(190, 120));
    EXPECT_EQ(owner->yes, 1);
    EXPECT_EQ(owner->lastSender, popup);
    EXPECT_EQ(plays("sound/gs_000.mp3"), 1);
    // Longer than the folding takes, so a close started by the button itself would have hidden the
    // dialog by now.
    stepSeconds(0.4f);
    EXPECT_TRUE(popup->getDialog()->isVisible());
    EXPECT_FALSE(owner->isTouchEnabled());
}

TEST_F(JPopupTest, ANoHandlerThatClosesFoldsThePopup) {
    popup->openPopup();
    stepSeconds(0.4f);
    tap(Vec2(290, 120));
    EXPECT_EQ(owner->no, 1);
    EXPECT_EQ(owner->yes, 0);
    stepSeconds(0.2f);
    EXPECT_FALSE(popup->getDialog()->isVisible());
    EXPECT_TRUE(owner->isTouchEnabled());
}

TEST_F(JPopupTest, ClosingRightAfterOpeningEndsFolded) {
    popup->openPopup();
    // Interrupts the opening during its first 0.2 s. If the opening scale went on running beside
    // the closing one, the dialog could end at full size instead of a tenth.
    stepSeconds(0.05f);
    popup->closePopup();
    stepSeconds(0.5f);
    EXPECT_FALSE(popup->getDialog()->isVisible());
    EXPECT_NEAR(popup->getDialog()->getScaleX(), 0.1f, 1e-4f);
}

TEST_F(JPopupTest, AMissingPictureIsLoggedAndShownAsThePlaceholder) {
    JPopup* broken = JPopup::create();
    scene->addChild(broken);
    // Create reports the missing picture by returning false, yet it still leaves a dialog, so the
    // buttons can be added and the popup opened without a check by the caller.
    EXPECT_FALSE(broken->Create("no_such_popup.png", owner, 0, true));
    EXPECT_TRUE(logged("no_such_popup.png"));
    ASSERT_NE(broken->getDialog(), nullptr);
    broken->CreateYesBtn("bn_yes.png", Vec2(10, 10), owner, &PopupOwner::onYes);
    EXPECT_NE(broken->getYesButton(), nullptr);
    broken->openPopup();
    stepSeconds(0.4f);
    EXPECT_TRUE(broken->getDialog()->isVisible());
}

TEST_F(JPopupTest, AButtonWithoutAHandlerOnlyPlaysItsSound) {
    JPopup* bare = JPopup::create();
    scene->addChild(bare);
    bare->Create("popup_guide.png", nullptr, 0, true);
    bare->CreateYesBtn("bn_yes.png", Vec2(50, 20), nullptr, nullptr);
    bare->openPopup();
    stepSeconds(0.4f);
    // The fixture's own popup has a yes button at the same place but was never opened. One sound
    // and no call to the owner show that only the bare popup's button took the tap.
    tap(Vec2(190, 120));
    EXPECT_EQ(plays("sound/gs_000.mp3"), 1);
    EXPECT_EQ(owner->yes, 0);
}

} // namespace

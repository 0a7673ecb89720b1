// The window's game controllers, with a virtual controller SDL makes in-process: plugged in after
// the window opened, its south button and stick show in the polled pad state, two pads act as one,
// and unplugging one lets go of what it held.
#include "sdl/SdlWindow.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

using engine::GamepadState;

class SdlWindowPads : public ::testing::Test {
protected:
    void SetUp() override {
        // The offscreen window never has the keyboard focus, without which SDL drops pad input.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        engine::SdlWindow::Options o;
        o.widthPixels = 64;
        o.heightPixels = 32;
        o.headless = false; // pads are opened for a window only; the offscreen driver gives one here
        std::string error;
        window_ = engine::SdlWindow::create(o, error);
        if (!window_)
            GTEST_SKIP() << "no window: " << error;
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
            GTEST_SKIP() << "no game controller subsystem";
    }
    void TearDown() override {
        for (SDL_Joystick* j : joysticks_)
            if (j)
                SDL_JoystickClose(j);
        for (int index : attached_)
            SDL_JoystickDetachVirtual(index);
        window_.reset();
    }
    // A virtual pad with the standard controller layout; its device index.
    int plugIn() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        attached_.push_back(index);
        joysticks_.push_back(SDL_JoystickOpen(index));
        pump();
        return static_cast<int>(joysticks_.size()) - 1;
    }
    void pump() {
        SDL_JoystickUpdate();
        engine::WindowEvent e;
        while (window_->pollEvent(e)) {
        }
    }
    GamepadState poll() {
        pump();
        GamepadState s;
        window_->readGamepads(s);
        return s;
    }

    std::unique_ptr<engine::SdlWindow> window_;
    std::vector<int> attached_;
    std::vector<SDL_Joystick*> joysticks_;
};

TEST_F(SdlWindowPads, APadPluggedInMidSessionIsReadAndLetsGoWhenUnplugged) {
    EXPECT_EQ(poll().connected, 0);
    const int first = plugIn();
    const int second = plugIn();
    GamepadState s = poll();
    ASSERT_EQ(s.connected, 2);
    EXPECT_FALSE(s.held[GamepadState::South]);

    SDL_JoystickSetVirtualButton(joysticks_[first], SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joysticks_[second], SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    SDL_JoystickSetVirtualAxis(joysticks_[second], SDL_CONTROLLER_AXIS_LEFTX, 32767);
    s = poll();
    EXPECT_TRUE(s.held[GamepadState::South]);
    EXPECT_TRUE(s.held[GamepadState::Down]);
    EXPECT_FALSE(s.held[GamepadState::East]);
    EXPECT_NEAR(s.stickX, 1.f, 0.01f) << "the stick that leans furthest";

    SDL_JoystickClose(joysticks_[second]);
    joysticks_[second] = nullptr;
    SDL_JoystickDetachVirtual(attached_[second]);
    attached_.pop_back();
    s = poll();
    EXPECT_EQ(s.connected, 1);
    EXPECT_TRUE(s.held[GamepadState::South]);
    EXPECT_FALSE(s.held[GamepadState::Down]) << "the unplugged pad holds nothing";
    EXPECT_NEAR(s.stickX, 0.f, 0.01f);
}

} // namespace

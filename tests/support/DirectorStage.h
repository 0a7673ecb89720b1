// Base of the fixtures that drive the engine's director by hand: simulated time in whole frames of
// 1/60 s, touches given at design points and handed to the director as the view pixels a host
// reports, and the engine log kept for `logged`. The fixtures built on it choose the frame, the
// design, the assets and the singletons they reset.
#pragma once

#include "engine/Director.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

constexpr float kFrameSeconds = 1.f / 60.f;

class DirectorStage : public ::testing::Test {
protected:
    using TouchPhase = void (engine::Director::*)(int, const int[], const float[], const float[]);

    static engine::Director& director() { return engine::Director::getInstance(); }
    static void step() { director().step(kFrameSeconds); }
    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            step();
    }
    static void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds / kFrameSeconds + 0.5f)); }

    // One finger `id` in `phase` at a design point (y up), as the pixels (y down) of the frame.
    static void touch(TouchPhase phase, engine::Vec2 designPoint, int id) {
        const engine::Rect viewport = director().getViewportPixels();
        const float scale = director().getDesignScale();
        const int ids[1] = {id};
        const float xs[1] = {viewport.origin.x + designPoint.x * scale};
        const float ys[1] = {director().getFrameSize().height - (viewport.origin.y + designPoint.y * scale)};
        (director().*phase)(1, ids, xs, ys);
    }
    static void touchBegin(engine::Vec2 p, int id = 1) {
        touch(&engine::Director::handleTouchesBegin, p, id);
    }
    static void touchMove(engine::Vec2 p, int id = 1) { touch(&engine::Director::handleTouchesMove, p, id); }
    static void touchEnd(engine::Vec2 p, int id = 1) { touch(&engine::Director::handleTouchesEnd, p, id); }
    static void touchCancel(engine::Vec2 p, int id = 1) {
        touch(&engine::Director::handleTouchesCancel, p, id);
    }

    // From here on every engine log line lands in `logLines`; `releaseLog` gives the log back.
    void captureLog() {
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    static void releaseLog() { engine::setLogSink(nullptr); }
    bool logged(const std::string& part) const {
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> logLines;
};

} // namespace testsupport

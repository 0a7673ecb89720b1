// A renderer that draws nothing and remembers everything: each draw call with its quads, and the
// frame brackets. Unit tests of drawable nodes and of the scene walk read what was submitted; the
// headless host falls back to it when no GL context can be made (screenshots are then off).
#pragma once

#include "engine/Renderer.h"

#include <vector>

namespace engine {

class NullRenderer : public Renderer {
public:
    struct RecordedBatch {
        Texture2D* texture = nullptr; // observer; may be gone once the frame is over
        BlendFunc blend;
        bool clipped = false;
        Rect clipPixels;
        std::vector<RenderQuad> quads;
    };

    // When false only the stats are kept (benchmarks, long headless runs).
    void setRecording(bool recording) { recording_ = recording; }

    // Draw calls of the frame in progress, or of the last frame once it has ended.
    const std::vector<RecordedBatch>& getBatches() const { return batches_; }
    // Every quad of those draw calls, in submission order.
    std::vector<RenderQuad> allQuads() const;
    int getFramesBegun() const { return framesBegun_; }
    int getFramesEnded() const { return framesEnded_; }
    const FrameSetup& getLastSetup() const { return lastSetup_; }

    void onContextRecreated() override { bumpContextGeneration(); }

protected:
    void doBeginFrame(const FrameSetup& setup) override;
    void doDrawBatch(const RenderBatch& batch) override;
    void doEndFrame() override { ++framesEnded_; }

private:
    bool recording_ = true;
    std::vector<RecordedBatch> batches_;
    int framesBegun_ = 0;
    int framesEnded_ = 0;
    FrameSetup lastSetup_;
};

} // namespace engine

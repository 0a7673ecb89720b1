/*
 * Holds one frame of draw calls at a time: beginning a frame empties the list, and each draw
 * appends to it.
 */
#include "null/NullRenderer.h"

namespace engine {

void NullRenderer::doBeginFrame(const FrameSetup& setup) {
    ++framesBegun_;
    lastSetup_ = setup;
    batches_.clear();
}

void NullRenderer::doDrawBatch(const RenderBatch& batch) {
    if (!recording_)
        return;
    RecordedBatch rec;
    rec.texture = batch.texture;
    rec.blend = batch.blend;
    rec.clipped = batch.clipped;
    rec.clipPixels = batch.clipPixels;
    // Copies the quads, because the batch only points at them while the record is read later.
    rec.quads.assign(batch.quads, batch.quads + batch.quadCount);
    batches_.push_back(std::move(rec));
}

std::vector<RenderQuad> NullRenderer::allQuads() const {
    std::vector<RenderQuad> out;
    for (const auto& b : batches_)
        out.insert(out.end(), b.quads.begin(), b.quads.end());
    return out;
}

} // namespace engine

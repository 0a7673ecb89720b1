// The OpenGL ES 2 renderer: the same GL dialect as Android's surface and WebGL. One shader program,
// one streaming vertex buffer and a fixed index buffer draw every batch; textures upload lazily from
// their CPU pixels (and let them go when they can make them again), and upload again whenever their
// pixels change or the context was recreated. Created by
// the host once a GLES 2 context is current on the calling thread; every call needs that context.
#pragma once

#include "engine/Renderer.h"
#include "gles2/Gles2ProgramCache.h"

#include <memory>
#include <string>
#include <utility>

namespace engine {

class Gles2Renderer : public Renderer {
public:
    Gles2Renderer();
    ~Gles2Renderer() override;

    // Where the linked shader program is kept between launches (before `init`; without one every
    // launch compiles the shaders).
    void setProgramCache(Gles2ProgramCache cache) { programCache_ = std::move(cache); }
    // Builds the GL objects. False (with `error` set) when the context cannot run the shaders.
    bool init(std::string& error);
    // The shader program came from the program cache rather than from compiling.
    bool isProgramFromCache() const { return programFromCache_; }

    bool readPixels(std::vector<uint8_t>& rgbaTopRowFirst, int& widthPixels, int& heightPixels) override;
    bool canReadPixels() const override { return ready_; }

    // Everything made under the old context is gone: forget it (without deleting), build the
    // shader and buffers again, and let every texture upload again on its next draw.
    void onContextRecreated() override;
    // Deletes the GL objects this renderer made while the context is still current (a host that is
    // about to destroy its context on purpose calls this first).
    void releaseGlObjects();

    // Waits until the GPU (or the software rasteriser) has drawn everything handed to it. A surface
    // that is never shown (headless: an offscreen pbuffer, whose swap is a no-op) paces nothing, so
    // without this the driver queues frame after frame in memory and the host's clock would count
    // only the queuing.
    void waitForDrawing();

    // Textures uploaded so far (counted again after a context recreation).
    size_t getUploadCount() const { return uploads_; }
    // The GL_RENDERER string of the context, for the log.
    std::string describeContext() const;

protected:
    void doBeginFrame(const FrameSetup& setup) override;
    void doDrawBatch(const RenderBatch& batch) override;
    void doEndFrame() override;
    bool doBeginLayer() override;
    void doEndLayer(float opacity) override;

private:
    struct HandleRegistry;
    bool buildGlObjects(std::string& error);
    uint32_t textureNameFor(Texture2D* texture);
    void applyBlend(BlendFunc blend);
    void applyScissor(const RenderBatch& batch);
    void setFrameMapping(const FrameSetup& setup);
    void handBackDroppedPixels();
    void deleteLayer();

    bool ready_ = false;
    Gles2ProgramCache programCache_;
    bool programFromCache_ = false;
    uint32_t program_ = 0;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    uint32_t whiteTexture_ = 0;
    uint32_t layerFramebuffer_ = 0;
    uint32_t layerTexture_ = 0;
    int layerWidthPixels_ = 0;
    int layerHeightPixels_ = 0;
    bool layerUsedThisFrame_ = false;
    int uniformScale_ = -1;
    int uniformTexture_ = -1;
    uint32_t boundTexture_ = 0;
    BlendFunc currentBlend_;
    bool blendKnown_ = false;
    bool scissorOn_ = false;
    size_t uploads_ = 0;
    size_t droppedPixelBytes_ = 0; // CPU pixels let go since the last hand-back to the system
    std::shared_ptr<HandleRegistry> registry_;
};

} // namespace engine

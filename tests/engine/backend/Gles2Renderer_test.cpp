// The GLES 2 renderer on a real (offscreen, software) GL context: what lands in the framebuffer for
// solid and textured quads, each blend function the game uses, clipping, texture re-upload when the
// pixels change, and recovery after the context is thrown away (textures that let their CPU pixels
// go after the upload make them again).
#include "engine/Texture2D.h"
#include "gles2/Gles2Renderer.h"
#include "sdl/SdlWindow.h"
#include "support/TempDir.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SceneRenderer.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::Vec2;

class Gles2RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SdlWindow::Options o;
        o.widthPixels = 64;
        o.heightPixels = 32;
        o.headless = true;
        std::string error;
        window_ = engine::SdlWindow::create(o, error);
        if (!window_)
            GTEST_SKIP() << "no GL context: " << error;
        renderer_ = std::make_unique<engine::Gles2Renderer>();
        ASSERT_TRUE(renderer_->init(error)) << error;
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
        engine::AutoreleasePool::getInstance().drain();
    }

    // 64 x 32 pixels showing a 32 x 16 point design area: 2 pixels per point.
    void begin(Color4B clear = Color4B(0, 0, 0, 255)) {
        engine::FrameSetup s;
        s.windowWidthPixels = 64;
        s.windowHeightPixels = 32;
        s.viewportPixels = engine::Rect(0, 0, 64, 32);
        s.designSizePoints = engine::Size(32, 16);
        s.clearColor = clear;
        renderer_->beginFrame(s);
    }
    // Pixel at (x, y) in window pixels, y down.
    Color4B pixel(int x, int y) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer_->readPixels(rgba, w, h));
        size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return Color4B(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    }
    static void rect(Vec2 (&c)[4], float x, float y, float w, float h) {
        c[0] = {x, y};
        c[1] = {x + w, y};
        c[2] = {x + w, y + h};
        c[3] = {x, y + h};
    }

    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::Gles2Renderer> renderer_;
};

void expectNear(Color4B got, Color4B want, int tolerance = 2) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST_F(Gles2RendererTest, SolidQuadCoversItsDesignRectangleOnly) {
    begin();
    Vec2 c[4];
    rect(c, 0, 0, 16, 8); // bottom-left quarter of the design area
    renderer_->drawSolidQuad(c, Color4B(255, 0, 0, 255), BlendFunc::alphaNonPremultiplied());
    renderer_->endFrame();
    expectNear(pixel(5, 28), Color4B(255, 0, 0, 255)); // bottom left, y down
    expectNear(pixel(40, 28), Color4B(0, 0, 0, 255));
    expectNear(pixel(5, 5), Color4B(0, 0, 0, 255));
}

TEST_F(Gles2RendererTest, BlendFunctionsCombineAsTheGameExpects) {
    // A half-transparent red quad over a grey background, for each blend the game uses.
    struct Case {
        BlendFunc blend;
        Color4B expected;
    };
    const Case cases[] = {
        {BlendFunc::disable(), Color4B(128, 0, 0, 255)},      // (one, zero): colour * alpha, no blending
        {BlendFunc::additive(), Color4B(228, 100, 100, 255)}, // (src alpha, one)
        {BlendFunc::alphaNonPremultiplied(), Color4B(178, 50, 50, 255)}, // (src alpha, one minus src alpha)
        {BlendFunc::alphaPremultiplied(), Color4B(178, 50, 50, 255)},
    };
    for (const auto& c : cases) {
        begin(Color4B(100, 100, 100, 255));
        Vec2 q[4];
        rect(q, 0, 0, 32, 16);
        renderer_->drawSolidQuad(q, Color4B(255, 0, 0, 128), c.blend);
        renderer_->endFrame();
        expectNear(pixel(10, 10), c.expected);
    }
}

TEST_F(Gles2RendererTest, TexturedQuadSamplesWithColourModulation) {
    engine::Image img = engine::Image::solid(2, 2, 255, 255, 255, 255);
    // Top-left texel green, the rest white.
    img.rgba[0] = 0;
    img.rgba[2] = 0;
    engine::RefPtr<engine::Texture2D> tex(engine::Texture2D::createWithImage(img, "", 1.f));
    tex->setAliasTexParameters();
    begin();
    Vec2 q[4];
    rect(q, 0, 0, 32, 16);
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    renderer_->drawTexturedQuad(tex.get(), q, uv, Color4B(255, 128, 255, 255),
                                BlendFunc::alphaNonPremultiplied());
    renderer_->endFrame();
    expectNear(pixel(2, 2), Color4B(0, 128, 0, 255));       // top-left texel, tinted
    expectNear(pixel(60, 30), Color4B(255, 128, 255, 255)); // white texel, tinted
    EXPECT_EQ(renderer_->getUploadCount(), 1u);
}

TEST_F(Gles2RendererTest, ChangedPixelsAndRecreatedContextUploadAgain) {
    engine::RefPtr<engine::Texture2D> tex(
        engine::Texture2D::createWithImage(engine::Image::solid(1, 1, 255, 0, 0, 255), "", 1.f));
    auto drawFull = [&] {
        begin();
        Vec2 q[4];
        rect(q, 0, 0, 32, 16);
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        renderer_->drawTexturedQuad(tex.get(), q, uv, Color4B(), BlendFunc::alphaNonPremultiplied());
        renderer_->endFrame();
    };
    drawFull();
    drawFull();
    EXPECT_EQ(renderer_->getUploadCount(), 1u);
    tex->replaceImage(engine::Image::solid(1, 1, 0, 0, 255, 255));
    drawFull();
    EXPECT_EQ(renderer_->getUploadCount(), 2u);
    expectNear(pixel(10, 10), Color4B(0, 0, 255, 255));

    std::string error;
    ASSERT_TRUE(window_->recreateContext(error)) << error;
    renderer_->onContextRecreated();
    EXPECT_EQ(tex->getRendererHandle(), 0u);
    drawFull();
    EXPECT_EQ(renderer_->getUploadCount(), 3u);
    expectNear(pixel(10, 10), Color4B(0, 0, 255, 255));
}

TEST_F(Gles2RendererTest, TexturesThatLetTheirPixelsGoComeBackAfterTheContextIsLost) {
    // Left half green, right half blue: a texture restored blank, shifted or from the wrong source
    // shows in the frame.
    engine::Image picture = engine::Image::solid(2, 1, 0, 255, 0, 255);
    picture.rgba[4] = 0;
    picture.rgba[5] = 0;
    picture.rgba[6] = 255;
    testsupport::TempDir dir;
    {
        const std::vector<uint8_t> png = engine::ImageDecoder::encodePng(picture);
        std::ofstream(dir.file("pic.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), long(png.size()));
    }
    engine::FileUtils::getInstance().setResourceRoot(dir.path());
    engine::FileUtils::getInstance().setSearchPaths({});
    struct Case {
        const char* what;
        engine::RefPtr<engine::Texture2D> texture;
    };
    Case cases[] = {
        {"from a file",
         engine::RefPtr<engine::Texture2D>(engine::Texture2D::createWithImage(picture, "pic.png", 1.f))},
        {"with a source",
         engine::RefPtr<engine::Texture2D>(engine::Texture2D::createWithImage(picture, "", 1.f))},
    };
    cases[1].texture->setPixelSource([picture] { return picture; });
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Texture2D* tex = c.texture.get();
        tex->setAliasTexParameters();
        auto drawAndCheck = [&] {
            begin();
            Vec2 q[4];
            rect(q, 0, 0, 32, 16);
            const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            renderer_->drawTexturedQuad(tex, q, uv, Color4B(), BlendFunc::alphaNonPremultiplied());
            renderer_->endFrame();
            expectNear(pixel(10, 16), Color4B(0, 255, 0, 255));
            expectNear(pixel(50, 16), Color4B(0, 0, 255, 255));
        };
        drawAndCheck();
        EXPECT_FALSE(tex->hasPixelsInMemory()); // the GPU holds the only copy
        std::string error;
        ASSERT_TRUE(window_->recreateContext(error)) << error;
        renderer_->onContextRecreated();
        drawAndCheck(); // nobody reloaded anything: the upload itself made the pixels again
        EXPECT_FALSE(tex->hasPixelsInMemory());
    }
}

TEST_F(Gles2RendererTest, CrossFadeLayerWorksAgainAfterFramesWithoutIt) {
    // The layer is let go after a frame that does not use it; the next fade builds a new one.
    for (int fade = 0; fade < 2; ++fade) {
        SCOPED_TRACE(fade);
        begin();
        Vec2 full[4];
        rect(full, 0, 0, 32, 16);
        renderer_->drawSolidQuad(full, Color4B(255, 0, 0, 255), BlendFunc::alphaNonPremultiplied());
        ASSERT_TRUE(renderer_->beginLayer());
        renderer_->drawSolidQuad(full, Color4B(0, 255, 0, 255), BlendFunc::alphaNonPremultiplied());
        renderer_->endLayer(0.5f);
        renderer_->endFrame();
        expectNear(pixel(16, 16), Color4B(127, 128, 0, 255), 3);
        begin(Color4B(0, 0, 255, 255));
        renderer_->endFrame();
        expectNear(pixel(16, 16), Color4B(0, 0, 255, 255));
    }
}

TEST_F(Gles2RendererTest, ClipRectCutsDrawing) {
    begin();
    renderer_->pushClipRect(engine::Rect(0, 0, 8, 16)); // left quarter
    Vec2 q[4];
    rect(q, 0, 0, 32, 16);
    renderer_->drawSolidQuad(q, Color4B(0, 255, 0, 255), BlendFunc::alphaNonPremultiplied());
    renderer_->popClipRect();
    renderer_->endFrame();
    expectNear(pixel(4, 10), Color4B(0, 255, 0, 255));
    expectNear(pixel(30, 10), Color4B(0, 0, 0, 255));
}

// A window wider than the game's frame (a resized or full-screen desktop window) shows the frame
// scaled into its rectangle with cleared bars beside it, and clipping follows the frame.
TEST_F(Gles2RendererTest, AFrameShownInAWiderWindowDrawsInItsRectangleOnly) {
    engine::Director& director = engine::Director::getInstance();
    director.setFrameSize(engine::Size(16, 16));
    director.setDesignResolutionSize(16, 16, engine::ResolutionPolicy::FixedHeight);
    engine::SceneRenderer scenes(renderer_.get());
    scenes.setPresentation(64, 32, engine::Rect(16, 0, 32, 32)); // 2 pixels per frame pixel
    renderer_->beginFrame(scenes.frameSetup());
    Vec2 c[4];
    rect(c, 0, 0, 16, 16); // the whole design area
    renderer_->drawSolidQuad(c, Color4B(255, 0, 0, 255), BlendFunc::disable());
    renderer_->pushClipRect(engine::Rect(0, 0, 4, 16)); // its left quarter
    renderer_->drawSolidQuad(c, Color4B(0, 255, 0, 255), BlendFunc::disable());
    renderer_->popClipRect();
    renderer_->endFrame();
    expectNear(pixel(8, 16), Color4B(0, 0, 0, 255));    // the left bar
    expectNear(pixel(20, 16), Color4B(0, 255, 0, 255)); // clipped green
    expectNear(pixel(30, 16), Color4B(255, 0, 0, 255)); // the rest of the frame
    expectNear(pixel(47, 31), Color4B(255, 0, 0, 255));
    expectNear(pixel(56, 16), Color4B(0, 0, 0, 255)); // the right bar
    scenes.clearPresentation();
    EXPECT_EQ(scenes.frameSetup().windowWidthPixels, 16);
    director.reset();
}

TEST_F(Gles2RendererTest, LayerFadesOverlappingQuadsAsOnePicture) {
    begin();
    Vec2 full[4], left[4], right[4];
    rect(full, 0, 0, 32, 16);
    rect(left, 0, 0, 20, 16);
    rect(right, 12, 0, 20, 16);
    renderer_->drawSolidQuad(full, Color4B(255, 0, 0, 255), BlendFunc::alphaNonPremultiplied());
    ASSERT_TRUE(renderer_->beginLayer());
    EXPECT_FALSE(renderer_->beginLayer()); // one layer at a time
    renderer_->drawSolidQuad(left, Color4B(0, 255, 0, 255), BlendFunc::alphaNonPremultiplied());
    renderer_->drawSolidQuad(right, Color4B(0, 255, 0, 255), BlendFunc::alphaNonPremultiplied());
    renderer_->endLayer(0.5f);
    renderer_->endFrame();
    // Where the two quads overlap the layer is as see-through as anywhere else in it.
    expectNear(pixel(32, 16), Color4B(127, 128, 0, 255), 3);
    expectNear(pixel(4, 16), Color4B(127, 128, 0, 255), 3);
}

TEST_F(Gles2RendererTest, DyingTextureHandsItsNameBack) {
    auto* tex = engine::Texture2D::createWithImage(engine::Image::solid(1, 1, 9, 9, 9, 255), "", 1.f);
    tex->retain();
    begin();
    Vec2 q[4];
    rect(q, 0, 0, 4, 4);
    renderer_->drawTexturedQuad(tex, q, q, Color4B(), BlendFunc::alphaNonPremultiplied());
    renderer_->endFrame();
    EXPECT_NE(tex->getRendererHandle(), 0u);
    engine::AutoreleasePool::getInstance().drain();
    tex->release(); // must not crash or leak; the renderer forgets the name
    begin();
    renderer_->endFrame();
    SUCCEED();
}

} // namespace

// The renderer's shader program kept between launches, on a real (offscreen, software) GL context:
// a second renderer loads what the first one stored and draws the same pixels; a file that is
// damaged, foreign or from another driver is never used (the shaders compile as before, the file
// is written again); a place where nothing can be written costs only the keeping.
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "gles2/Gles2ProgramCache.h"
#include "gles2/Gles2Renderer.h"
#include "sdl/SdlWindow.h"
#include "support/TempDir.h"

#include "engine/Director.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::Vec2;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class Gles2ProgramCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SdlWindow::Options o;
        o.widthPixels = 16;
        o.heightPixels = 16;
        o.headless = true;
        std::string error;
        window_ = engine::SdlWindow::create(o, error);
        if (!window_)
            GTEST_SKIP() << "no GL context: " << error;
        previousSink_ = engine::setLogSink([this](const std::string& line) { log_ += line + "\n"; });
        engine::resetLogOnce();
        // The first renderer compiles and stores; where the driver gives no binaries there is
        // nothing to test.
        auto first = makeRenderer();
        ASSERT_TRUE(first);
        EXPECT_FALSE(first->isProgramFromCache());
        if (!std::filesystem::exists(file()))
            GTEST_SKIP() << "this driver gives no program binaries";
        stored_ = readAll(file());
    }
    void TearDown() override {
        if (window_)
            engine::setLogSink(previousSink_);
        window_.reset();
        engine::AutoreleasePool::getInstance().drain();
    }

    std::string file() const { return dir_.file("cache/gl-program.bin"); }

    std::unique_ptr<engine::Gles2Renderer> makeRenderer(const std::string& path = std::string()) {
        auto r = std::make_unique<engine::Gles2Renderer>();
        r->setProgramCache(
            engine::Gles2ProgramCache(path.empty() ? file() : path, &engine::SdlWindow::glProcAddress));
        std::string error;
        if (!r->init(error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        return r;
    }

    // A 2 x 2 texture (top-left texel green, the rest white) tinted magenta, over the whole window:
    // the pixels at the green and at a white texel.
    std::pair<Color4B, Color4B> drawTexturedQuad(engine::Gles2Renderer& r) {
        engine::Image img = engine::Image::solid(2, 2, 255, 255, 255, 255);
        img.rgba[0] = 0;
        img.rgba[2] = 0;
        engine::RefPtr<engine::Texture2D> tex(engine::Texture2D::createWithImage(img, "", 1.f));
        tex->setAliasTexParameters();
        engine::FrameSetup s;
        s.windowWidthPixels = 16;
        s.windowHeightPixels = 16;
        s.viewportPixels = engine::Rect(0, 0, 16, 16);
        s.designSizePoints = engine::Size(16, 16);
        r.beginFrame(s);
        const Vec2 q[4] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        r.drawTexturedQuad(tex.get(), q, uv, Color4B(255, 128, 255, 255), BlendFunc::alphaNonPremultiplied());
        r.endFrame();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(r.readPixels(rgba, w, h));
        auto at = [&](int x, int y) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            return Color4B(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
        };
        return {at(2, 2), at(12, 12)};
    }

    static void expectDrawsRight(const std::pair<Color4B, Color4B>& got) {
        EXPECT_EQ(got.first.r, 0);
        EXPECT_NEAR(got.first.g, 128, 1);
        EXPECT_EQ(got.first.b, 0);
        EXPECT_EQ(got.second.r, 255);
        EXPECT_NEAR(got.second.g, 128, 1);
        EXPECT_EQ(got.second.b, 255);
    }

    testsupport::TempDir dir_;
    std::unique_ptr<engine::SdlWindow> window_;
    engine::LogSink previousSink_;
    std::string log_;
    std::string stored_;
};

TEST_F(Gles2ProgramCacheTest, TheNextRendererLoadsTheStoredProgramAndDrawsTheSame) {
    auto second = makeRenderer();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isProgramFromCache());
    expectDrawsRight(drawTexturedQuad(*second));
    // Loaded, not written again.
    EXPECT_EQ(readAll(file()), stored_);
    EXPECT_EQ(log_.find("stored shader program"), std::string::npos) << log_;

    // After a context loss the program is loaded again into the new context.
    std::string error;
    ASSERT_TRUE(window_->recreateContext(error)) << error;
    second->onContextRecreated();
    EXPECT_TRUE(second->isProgramFromCache());
    expectDrawsRight(drawTexturedQuad(*second));
}

TEST_F(Gles2ProgramCacheTest, AFileThatCannotBeUsedIsCompiledOverAndWrittenAgain) {
    const size_t header = std::string("varnetide gl program 1\n").size();
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged; // nullptr: silently replaced (not ours to use, but no fault)
    };
    std::string flipped = stored_;
    flipped[flipped.size() - 3] ^= 0x5a;
    std::string otherKey = stored_;
    otherKey[header] ^= 0x01; // the key's hash: another driver's or other shaders' program
    const Case cases[] = {
        {"empty", "", "not a program file"},
        {"text", "not a cache at all\n", "not a program file"},
        {"header only", stored_.substr(0, header + 4), "not a program file"},
        {"cut short", stored_.substr(0, stored_.size() - 10), "damaged"},
        {"a byte changed", flipped, "damaged"},
        {"longer", stored_ + "tail", "damaged"},
        {"another key", otherKey, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(file(), c.bytes);
        log_.clear();
        auto r = makeRenderer();
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->isProgramFromCache());
        expectDrawsRight(drawTexturedQuad(*r));
        if (c.logged)
            EXPECT_NE(log_.find(c.logged), std::string::npos) << log_;
        else
            EXPECT_EQ(log_.find("stored shader program"), std::string::npos) << log_;
        // Written again whole: the next launch loads it.
        EXPECT_EQ(readAll(file()), stored_);
        auto next = makeRenderer();
        ASSERT_TRUE(next);
        EXPECT_TRUE(next->isProgramFromCache());
    }
}

TEST_F(Gles2ProgramCacheTest, NowhereToWriteOnlyCostsTheKeeping) {
    // The cache's folder is a file: nothing can be stored under it.
    const std::string blocked = dir_.file("blocked");
    writeAll(blocked, "a file, not a folder");
    log_.clear();
    auto r = makeRenderer(blocked + "/gl-program.bin");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->isProgramFromCache());
    expectDrawsRight(drawTexturedQuad(*r));
    EXPECT_NE(log_.find("not kept for the next launch"), std::string::npos) << log_;
    EXPECT_EQ(readAll(blocked), "a file, not a folder");
}

} // namespace

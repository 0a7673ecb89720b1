// One golden screenshot of the toolkit's widgets together, rendered offscreen through the GLES 2
// renderer (Mesa's software rasteriser under SDL's offscreen driver): a paging layer on page 1 with
// its dots, a counter reel, buttons and an open popup, all drawn from pictures made in memory so
// the picture depends on the widgets alone. Compared with a small per-pixel tolerance against
// tests/golden/gles2/toolkit_widgets.png. To refresh it, look at the candidate the test writes to
// <build>/golden-candidates/ or run with VARNETIDE_UPDATE_GOLDEN=1.
#include "App/GameCommon.h"
#include "JLib/Ext/PageScrollLayer.h"
#include "JLib/JButton.h"
#include "JLib/JNumberReel.h"
#include "JLib/JPopup.h"
#include "JLib/JSwellButton.h"
#include "JLib/JToggleButton.h"

#include "support/TestPaths.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "gles2/Gles2Renderer.h"
#include "sdl/SdlWindow.h"

#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace engine;

namespace {

// The frame has the same size as the 480 by 320 design resolution set in SetUp, so one design
// point covers one pixel and the drawn pictures keep their pixel sizes.
constexpr int kWidthPixels = 480;
constexpr int kHeightPixels = 320;

struct Rgb {
    uint8_t r, g, b;
};

// Paints an opaque rectangle, clipped to the image. Parts outside are dropped, and an empty or
// negative size draws nothing, so callers need not check their bounds.
void fillRect(Image& image, int x0, int y0, int w, int h, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(image.heightPixels, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(image.widthPixels, x0 + w); ++x) {
            // The index is built from the row, the width and four bytes per pixel, and widened to
            // size_t before the multiplication.
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.widthPixels + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
}

// A filled panel with a 2-pixel border, so edges and placement show in the screenshot.
Image panel(int w, int h, Rgb fill, Rgb border) {
    // The whole image starts in the border colour and the inside is painted over it, leaving a
    // 2-pixel frame. At 4 pixels or less in either direction only the border colour remains.
    Image image = Image::solid(w, h, border.r, border.g, border.b, 255);
    fillRect(image, 2, 2, w - 4, h - 4, fill);
    return image;
}

// A vertical strip of glyph cells: the digits 0 to 9 as seven-segment figures, then a comma.
Image glyphStrip(int cellW, int cellH) {
    // Eleven cells stacked from the top, with the comma in the last. The background is fully
    // transparent, so only the strokes of a glyph show over whatever lies behind the reel.
    Image image = Image::solid(cellW, cellH * 11, 0, 0, 0, 0);
    static const int kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const Rgb ink{255, 220, 60};
    // The left and top edges of the strokes inside a cell. For the 12 by 18 cell used here, x1 is
    // 8, yMid is 8 and yBot is 15, which leaves 2 pixels free at each side and 1 at the top and
    // bottom.
    const int t = 2, x0 = 2, x1 = cellW - 2 - t, yTop = 1, yMid = cellH / 2 - 1, yBot = cellH - 1 - t;
    for (int d = 0; d < 10; ++d) {
        const int top = d * cellH;
        const int s = kSegments[d];
        // Each bit switches one stroke on. The lengths include an extra t so that neighbouring
        // strokes overlap at the corners instead of leaving gaps.
        if (s & 0x01)
            fillRect(image, x0, top + yTop, x1 - x0 + t, t, ink); // a
        if (s & 0x02)
            fillRect(image, x1, top + yTop, t, yMid - yTop + t, ink); // b
        if (s & 0x04)
            fillRect(image, x1, top + yMid, t, yBot - yMid + t, ink); // c
        if (s & 0x08)
            fillRect(image, x0, top + yBot, x1 - x0 + t, t, ink); // d
        if (s & 0x10)
            fillRect(image, x0, top + yMid, t, yBot - yMid + t, ink); // e
        if (s & 0x20)
            fillRect(image, x0, top + yTop, t, yMid - yTop + t, ink); // f
        if (s & 0x40)
            fillRect(image, x0, top + yMid, x1 - x0 + t, t, ink); // g
    }
    // The comma is a 2 by 5 mark low in the eleventh cell: with cells of 18 it starts at row 192
    // and ends at 196, one row above the bottom of the strip.
    fillRect(image, 3, 10 * cellH + cellH - 6, 2, 5, ink);
    return image;
}

// Registers a picture as a sprite frame that covers its whole texture, unrotated and without
// offset. The texture is made with a scale of 1, and the frame's original size is the pixel size.
void addFrame(const std::string& name, Image image) {
    Texture2D* texture = Texture2D::createWithImage(std::move(image), name, 1.f);
    const Rect rect(0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                    static_cast<float>(texture->getPixelsHigh()));
    SpriteFrameCache::getInstance().addSpriteFrame(
        SpriteFrame::createWithTexture(texture, rect, false, Vec2(), rect.size), name);
}

// Puts the picture into the texture cache under a file name, for the close button, which is built
// from that path instead of from a sprite frame.
void addFile(const std::string& name, Image image) {
    TextureCache::getInstance().addImage(std::move(image), name);
}

// Has to run before the demo is created, since ToolkitDemo::init() asks for these pictures by
// name. It also needs the renderer that SetUp prepared.
void makePictures() {
    addFrame("page_0.png", panel(360, 190, {170, 70, 60}, {250, 240, 230}));
    addFrame("page_1.png", panel(360, 190, {60, 140, 90}, {250, 240, 230}));
    addFrame("page_2.png", panel(360, 190, {60, 90, 170}, {250, 240, 230}));
    addFrame("page_button.png", panel(90, 36, {240, 200, 60}, {120, 80, 20}));
    addFrame("popup.png", panel(200, 100, {245, 245, 235}, {60, 60, 60}));
    addFrame("bn_yes.png", panel(70, 26, {90, 190, 90}, {30, 80, 30}));
    addFrame("bn_no.png", panel(70, 26, {200, 90, 90}, {90, 30, 30}));
    addFrame("bn_plus.png", panel(30, 30, {90, 200, 230}, {20, 60, 90}));
    addFrame("toggle_on.png", panel(44, 22, {120, 220, 120}, {30, 80, 30}));
    addFrame("toggle_off.png", panel(44, 22, {120, 120, 120}, {40, 40, 40}));
    addFrame("digits.png", glyphStrip(12, 18));
    addFile("image/bn_close.png", panel(26, 26, {230, 60, 60}, {255, 255, 255}));
}

// The toolkit demo: everything a menu scene is made of, on page 1 with the popup open.
class ToolkitDemo : public JLayer {
public:
    static ToolkitDemo* create() { return makeAutoreleased<ToolkitDemo>(); }
    // An empty handler: the buttons need a target and a method, but this test presses none of
    // them.
    void pressed(Ref*) {}
    bool init() override {
        if (!JLayer::init())
            return false;
        addChild(LayerColor::create(Color4B(28, 34, 52, 255)));

        std::vector<Layer*> pages;
        for (int i = 0; i < 3; ++i) {
            Layer* page = Layer::create();
            Sprite* picture = Sprite::createWithSpriteFrameName("page_" + std::to_string(i) + ".png");
            picture->setAnchorPoint(Vec2(0.5f, 0.5f));
            picture->setPosition(240, 160);
            page->addChild(picture);
            JSwellButton* button = JSwellButton::buttonWithNormalImage(
                "page_button.png", "page_button.png", this, &ToolkitDemo::pressed, 1.1f, 1000 + i, true);
            button->setButtonAnchorPoint(Vec2(0.5f, 0.5f));
            // The page picture is 190 high and centred at 160, so it spans y from 65 to 255. The
            // 36-pixel button at 85 spans 67 to 103 and lies just inside the lower border.
            button->setPosition(240, 85);
            page->addChild(button);
            pages.push_back(page);
        }
        PageScrollLayer* paging = PageScrollLayer::nodeWithLayers(pages, 0.f);
        // Selecting places the layer on the page directly, so the screenshot does not depend on a
        // running page move.
        paging->selectPage(1);
        addChild(paging);

        JSwellButton* plus = JSwellButton::buttonWithNormalImage("bn_plus.png", "bn_plus.png", this,
                                                                 &ToolkitDemo::pressed, 1.2f, -1, true);
        plus->setButtonAnchorPoint(Vec2(0.5f, 0.5f));
        plus->setPosition(400, 295);
        addChild(plus);
        JToggleButton* toggle = JToggleButton::buttonWithOnImage(
            "toggle_on.png", "toggle_off.png", "", this, &ToolkitDemo::pressed, &ToolkitDemo::pressed, true);
        toggle->setButtonAnchorPoint(Vec2(0.5f, 0.5f));
        // This switch is set to on, while the next one is left in its starting state, so the
        // screenshot contains both the on and the off picture.
        toggle->setSelectedIndex(1);
        toggle->setPosition(345, 295);
        addChild(toggle);
        JToggleButton* off = JToggleButton::buttonWithOnImage(
            "toggle_on.png", "toggle_off.png", "", this, &ToolkitDemo::pressed, &ToolkitDemo::pressed, true);
        off->setButtonAnchorPoint(Vec2(0.5f, 0.5f));
        off->setPosition(290, 295);
        addChild(off);
        JButton* close = JButton::buttonWithNormalImage("image/bn_close.png", "image/bn_close.png", this,
                                                        &ToolkitDemo::pressed, -1);
        close->setButtonAnchorPoint(Vec2(0.5f, 0.5f));
        close->setPosition(450, 295);
        addChild(close);

        addReel();

        JPopup* popup = JPopup::create();
        // The popup gets order 100 while the other widgets use the default, so it is drawn over
        // them.
        addChild(popup, 100);
        popup->Create("popup.png", this, 0, true);
        popup->CreateYesBtn("bn_yes.png", Vec2(55, 25), this, &ToolkitDemo::pressed);
        popup->CreateNoBtn("bn_no.png", Vec2(145, 25), this, &ToolkitDemo::pressed);
        // Opened once the background and both buttons exist. The opening takes time, which the
        // test allows for by stepping the director before it draws.
        popup->openPopup();
        return true;
    }

private:
    // The 12 and 18 passed to both reels have to match the cell size given to glyphStrip();
    // otherwise each digit would be cut from the wrong part of the strip.
    void addReel() {
        // A left-aligned counter with commas, and a right-aligned zero-filled one.
        JNumberReel* coins = JNumberReel::Create(16, 284, "digits.png", 6, 0, 0, 12, 18, 0, false, false,
                                                 true, 6, 0.04f, true);
        coins->setNumber(12345, false);
        addChild(coins);
        JNumberReel* score =
            JNumberReel::Create(250, 284, "digits.png", 8, 0, 0, 12, 18, 0, true, true, true, 6, 0.04f, true);
        score->setNumber(42, false);
        addChild(score);
    }
};

class ToolkitGolden : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument of 0 leaves a driver already set in the environment alone, so a run
        // can choose its own.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SdlWindow::Options options;
        options.widthPixels = kWidthPixels;
        options.heightPixels = kHeightPixels;
        options.headless = true;
        options.vsync = false;
        std::string error;
        window = SdlWindow::create(options, error);
        // A machine without a usable GL context skips the test instead of failing it. The skip
        // ends SetUp and the test body does not run, but TearDown still does, so it has to cope
        // with members that were not created.
        if (!window)
            GTEST_SKIP() << "no GL context here: " << error;
        renderer = std::make_unique<Gles2Renderer>();
        if (!renderer->init(error))
            GTEST_SKIP() << "the GL context cannot run the renderer: " << error;

        Director& director = Director::getInstance();
        // The director is a singleton shared by the tests in the process, so it is cleared before
        // the frame and design sizes are set.
        director.reset();
        director.setFrameSize(Size(kWidthPixels, kHeightPixels));
        director.setDesignResolutionSize(480.f, 320.f, ResolutionPolicy::FixedHeight);
        GameCommon::getInstance()->setDesignSize(Size(480.f, 320.f));
        drawer = std::make_unique<SceneRenderer>(renderer.get());
        director.setSceneDrawer(drawer.get());
    }
    void TearDown() override {
        // The order matters: the scene goes first, then the caches that hold its textures, then
        // the renderer's GL objects. The window comes last because the GL calls before it need its
        // context.
        Director::getInstance().reset();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        GameCommon::releaseInstance();
        // Null when SetUp skipped for want of a window.
        if (renderer)
            renderer->releaseGlObjects();
        renderer.reset();
        window.reset();
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Gles2Renderer> renderer;
    std::unique_ptr<SceneRenderer> drawer;
};

TEST_F(ToolkitGolden, PopupReelButtonsAndPagingLayerOnPageOne) {
    makePictures();
    Scene* scene = Scene::create();
    scene->addChild(ToolkitDemo::create());
    Director& director = Director::getInstance();
    director.runWithScene(scene);
    // Thirty fixed steps of 1/60 make half a second. Using fixed steps rather than the clock gives
    // the same animation state on each run.
    for (int i = 0; i < 30; ++i) // the popup has settled after 0.3 s
        director.step(1.f / 60.f);
    director.drawFrame();

    Image got;
    // Reads the frame just drawn, before anything else is rendered. It is an ASSERT because
    // comparing an empty image with the golden one would say nothing useful.
    ASSERT_TRUE(renderer->readPixels(got.rgba, got.widthPixels, got.heightPixels));
    testsupport::expectMatchesGolden(got, "toolkit_widgets");
}

} // namespace

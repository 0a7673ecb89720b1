/*
 * Builds the engine demo: a first scene showing one named page with TAP and NEXT buttons, and a
 * second scene that NEXT cross-fades to and BACK leaves. DemoLayer draws the background and title,
 * calls the page's builder from the page table, and adds the menu. DemoState outlives the scenes
 * and carries the tap count, the scene index and the page name, so returning rebuilds the same
 * page. The demo atlas has to be registered before a sprite or button is made from its frames,
 * which DemoLayer::init() does first.
 */
#include "DemoScene.h"

#include "BridgeDemoPage.h"
#include "SceneryDemoPage.h"
#include "TestAtlas.h"
#include "TextNode.h"

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/TMXTiledMap.h"
#include "engine/TableView.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"

namespace desktop {
namespace {

using engine::BlendFactor;
using engine::BlendFunc;
using engine::Color3B;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

constexpr float kCrossFadeSeconds = 0.2f;
// Centre height of the buttons; the tap counter sits 28 points above it, at 64.
constexpr float kButtonRowY = 36.f;

// Centres the text on `at` and puts it at z order 5, above sprites added at the default 0. The
// parent keeps the node; the returned pointer is for later changes, as with the tap counter.
TextNode* caption(engine::Node* parent, const std::string& text, Vec2 at, float pixel = 1.f,
                  Color3B color = Color3B(220, 220, 230)) {
    TextNode* t = TextNode::create(text, pixel, color);
    t->setAnchorPoint(Vec2(0.5f, 0.5f));
    t->setPosition(at);
    parent->addChild(t, 5);
    return t;
}

// The frame must already be in the sprite frame cache, because the new sprite is used without a
// null check.
Sprite* frameSprite(engine::Node* parent, const char* frame, Vec2 at) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    s->setPosition(at);
    parent->addChild(s);
    return s;
}

void buildSpritesPage(engine::Node* root, Size design) {
    const float cx = design.width * 0.5f;
    // Sprites: whole frames, tint, opacity, a rotated frame next to its upright twin, flips, rotation.
    caption(root, "SPRITES  TINT  OPACITY  ROTATED FRAME  FLIPS", Vec2(cx, 282.f));
    const float y = 246.f;
    const float step = 46.f;
    // Nine sprites stand 46 points apart, so starting four steps left of the centre balances the
    // row: the first is at cx - 184, the fifth at cx and the last at cx + 184. Each later call
    // moves `x` on before using it, so adding a sprite means shifting the start too.
    float x = cx - step * 4.f;
    frameSprite(root, "demo_ball.png", Vec2(x, y));
    frameSprite(root, "demo_ball.png", Vec2(x += step, y))->setColor(Color3B(120, 255, 120));
    frameSprite(root, "demo_ball.png", Vec2(x += step, y))->setOpacity(110);
    frameSprite(root, "demo_arrow_upright.png", Vec2(x += step, y));
    frameSprite(root, "demo_arrow.png", Vec2(x += step, y));
    frameSprite(root, "demo_arrow.png", Vec2(x += step, y))->setFlipX(true);
    frameSprite(root, "demo_arrow.png", Vec2(x += step, y))->setFlipY(true);
    frameSprite(root, "demo_arrow.png", Vec2(x += step, y))->setRotation(90.f);
    Sprite* trim = frameSprite(root, "demo_trim.png", Vec2(x += step, y));
    // The trimmed frame's untrimmed box, to show where the offset puts the picture.
    auto* box = engine::LayerColor::create(engine::Color4B(255, 255, 255, 60), trim->getContentSize().width,
                                           trim->getContentSize().height);
    // The sprite's position is its centre and the box's is its lower left corner, hence the half
    // size taken off. Z order -1 puts the box behind the sprites but in front of the background at
    // -10.
    box->setPosition(trim->getPosition() -
                     Vec2(trim->getContentSize().width, trim->getContentSize().height) * 0.5f);
    root->addChild(box, -1);

    // Blend functions over a checkered band.
    caption(root, "BLEND: ONE,ZERO    SRC ALPHA,ONE    SRC ALPHA,1-SRC ALPHA", Vec2(cx, 196.f));
    const float bandY = 150.f;
    // Lays tile centres every 16 points: across from x = 8, and in four rows at y = 126, 142, 158
    // and 174, which centres the band on 150. The band is added before the glows because they must
    // blend over it.
    for (float tx = 8.f; tx < design.width; tx += 16.f)
        for (float ty = bandY - 32.f; ty < bandY + 32.f; ty += 16.f)
            frameSprite(root, "demo_tile.png", Vec2(tx, ty + 8.f));
    const BlendFunc blends[3] = {BlendFunc::disable(), BlendFunc::additive(),
                                 BlendFunc::alphaNonPremultiplied()};
    // Offsets are -130, 0 and 130 from the centre, matching the caption's order from left to
    // right. The additive glow in the middle is tinted orange, the other two stay white.
    for (int i = 0; i < 3; ++i) {
        Sprite* g =
            frameSprite(root, "demo_glow.png", Vec2(cx + (static_cast<float>(i) - 1.f) * 130.f, bandY));
        g->setBlendFunc(blends[i]);
        g->setColor(i == 1 ? Color3B(255, 120, 60) : Color3B::white());
    }
}

// The label font of the game's assets (present once the asset build has run).
constexpr const char* kLabelFont = "fonts/Moebius_Bold_kor.ttf";

engine::LabelTTF* label(engine::Node* parent, const std::string& text, Vec2 at, float sizePoints,
                        Color3B color = Color3B(240, 240, 250)) {
    engine::LabelTTF* l = engine::LabelTTF::create(text, kLabelFont, sizePoints);
    l->setPosition(at);
    l->setColor(color);
    parent->addChild(l, 5);
    return l;
}

// Four tiles of 16 pixels side by side, drawn here so the page needs no asset of its own.
void registerDemoTiles() {
    // This key must stay equal to the map's image source "demo_tiles.png" resolved against
    // "demo/demo_map.tmx"; otherwise the map would not find the picture drawn here. The test below
    // also makes a second visit to the page reuse the cached texture.
    const char* key = "demo/demo_tiles.png";
    if (engine::TextureCache::getInstance().getTextureForKey(key))
        return;
    const int tile = 16;
    engine::Image image = engine::Image::solid(tile * 4, tile, 0, 0, 0, 0);
    const uint8_t colours[4][3] = {{90, 170, 90}, {120, 90, 60}, {200, 200, 210}, {70, 120, 200}};
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile * 4; ++x) {
            // Column 17 belongs to tile 1 (17 / 16). The left column and top row of each tile get
            // half brightness, which makes the single tiles visible in the map.
            const int t = x / tile;
            const bool edge = (x % tile) == 0 || y == 0;
            // Pixels are stored row by row with four bytes each in an image 64 pixels wide: x =
            // 17, y = 1 starts at byte (64 + 17) * 4 = 324.
            uint8_t* px = &image.rgba[static_cast<size_t>((y * tile * 4 + x) * 4)];
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<uint8_t>(edge ? colours[t][c] / 2 : colours[t][c]);
            px[3] = 255;
        }
    engine::TextureCache::getInstance().addImage(std::move(image), key);
}

// A small bridge-like map: ground along the bottom, a raised block and a cloud, one tile flipped.
const char* kDemoMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="8" height="4" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="demo" tilewidth="16" tileheight="16" tilecount="4" columns="4">
  <image source="demo_tiles.png" width="64" height="16"/>
 </tileset>
 <layer name="block" width="8" height="4">
  <data encoding="csv">0,0,0,0,0,3,3,0,
0,0,0,0,0,0,0,0,
0,0,2,2,0,0,0,0,
1,1,1,1,2147483650,1,1,1</data>
 </layer>
</map>)";

// Supplies the table with twelve rows of 24 points, 288 in all, which is more than the 150 points
// shown, so there is something to scroll.
class DemoTableSource : public engine::TableViewDataSource {
public:
    static constexpr unsigned kRows = 12;
    engine::Size cellSizeForTable(engine::TableView*) override { return engine::Size(120.f, 24.f); }
    unsigned numberOfCellsInTableView(engine::TableView*) override { return kRows; }
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override {
        // A reused cell still holds the background and label of its earlier row, so its children
        // are removed before the new ones go in; without that they would pile up.
        engine::TableViewCell* cell = table->dequeueCell();
        if (!cell)
            cell = engine::TableViewCell::create();
        cell->removeAllChildren();
        const uint8_t shade = idx % 2 ? 70 : 95;
        // One point less than the cell height leaves a thin gap between rows. The shade alternates
        // between 95 for even and 70 for odd indexes.
        cell->addChild(engine::LayerColor::create(engine::Color4B(shade, shade, 120, 255), 120.f, 23.f));
        label(cell, "ROW " + std::to_string(idx + 1), Vec2(60.f, 12.f), 11.f);
        return cell;
    }
    static DemoTableSource& get() {
        // The table is given a pointer to its source, so the source is a static that outlasts the
        // page.
        static DemoTableSource source;
        return source;
    }
};

void buildWidgetsPage(engine::Node* root, Size design) {
    const float cx = design.width * 0.5f;
    caption(root, "NINE-SLICE  LABELS  TILE MAP  TABLE VIEW", Vec2(cx, 282.f));

    // A nine-slice panel stretched from the 96 x 32 button frame, with the labels on it.
    engine::Scale9Sprite* panel =
        engine::Scale9Sprite::createWithSpriteFrameName("demo_button.png", engine::Rect(12, 8, 72, 16));
    panel->setPreferredSize(Size(150.f, 150.f));
    panel->setPosition(Vec2(cx - 150.f, 180.f));
    root->addChild(panel);
    // The texts are UTF-8 bytes, which lets the page show Latin, Korean, Chinese and Japanese
    // glyphs from one font.
    const char* texts[4] = {"Jump!", "\xEC\xA0\x90\xED\x94\x84!", "\xE8\xB7\xB3\xE8\xB7\x83!",
                            "\xE3\x82\xB8\xE3\x83\xA3\xE3\x83\xB3\xE3\x83\x97!"};
    for (int i = 0; i < 4; ++i)
        label(root, texts[i], Vec2(cx - 150.f, 232.f - 34.f * static_cast<float>(i)), 16.f);

    // The tile map.
    registerDemoTiles();
    // The map carries its tile set inline, so the file reader has nothing to load and returns
    // false. The cell 2147483650 in the bottom row is 2^31 + 2: tile 2 with TMX's horizontal flip
    // bit set.
    engine::TmxResult parsed = engine::TmxMap::parse(
        kDemoMap, "demo/demo_map.tmx", [](const std::string&, std::vector<uint8_t>&) { return false; });
    engine::TMXTiledMap* map = engine::TMXTiledMap::createWithMap(std::move(parsed.map));
    map->setScale(1.25f);
    map->setPosition(Vec2(cx - 68.f, 130.f));
    root->addChild(map);

    // A table view scrolled part way down its twelve rows.
    engine::TableView* table = engine::TableView::create(&DemoTableSource::get(), Size(120.f, 150.f));
    table->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    table->setPosition(Vec2(cx + 100.f, 105.f));
    // The shift is relative to the offset the table has after the fill order is set, so it has to
    // follow that call.
    table->setContentOffset(table->getContentOffset() + Vec2(0.f, 40.f));
    root->addChild(table);
}

class DemoLayer : public engine::Layer {
public:
    // `second_` and `page_` are set before init() because init() chooses its contents by them. A
    // failed init() releases the layer at once; otherwise it is autoreleased, and the caller must
    // add it to a parent to keep it.
    static DemoLayer* create(bool second, const std::string& page) {
        auto* l = new DemoLayer();
        l->second_ = second;
        l->page_ = page;
        if (!l->init()) {
            l->release();
            return nullptr;
        }
        l->autorelease();
        return l;
    }

    bool init() override {
        if (!Layer::init())
            return false;
        TestAtlas::registerInCaches();
        const Size design = engine::Director::getInstance().getWinSize();
        const Color3B bg = second_ ? Color3B(60, 30, 50) : Color3B(28, 34, 52);
        addChild(
            engine::LayerColor::create(engine::Color4B(bg.r, bg.g, bg.b, 255), design.width, design.height),
            -10);
        caption(this, second_ ? "SECOND SCENE" : "VARNETIDE ENGINE DEMO", Vec2(design.width * 0.5f, 306.f),
                2.f, Color3B(255, 230, 120));
        // The second scene shows a fixed caption instead of a page. On the first scene an unknown
        // page name builds nothing, but the title and menu still appear.
        if (second_) {
            caption(this, "CROSS-FADED IN. BACK OR ESCAPE RETURNS.", Vec2(design.width * 0.5f, 200.f), 1.f);
        } else if (const DemoPage* p = findDemoPage(page_)) {
            p->build(this, design);
        }
        buildMenu(design);
        // Back and Escape act on the second scene alone; the first does not listen for keys.
        setKeypadEnabled(second_);
        return true;
    }

    void keyBackClicked() override { goBack(nullptr); }

private:
    engine::MenuItemImage* button(const std::string& label, Vec2 at,
                                  void (DemoLayer::*handler)(engine::Ref*)) {
        // The null is the disabled picture. The caption is a child of the item, placed at the
        // middle of its content box, so it moves with the button.
        auto* item = engine::MenuItemImage::create(Sprite::createWithSpriteFrameName("demo_button.png"),
                                                   Sprite::createWithSpriteFrameName("demo_button_sel.png"),
                                                   nullptr, this, handler);
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        item->setPosition(at);
        TextNode* text = TextNode::create(label, 2.f);
        text->setAnchorPoint(Vec2(0.5f, 0.5f));
        text->setPosition(Vec2(item->getContentSize().width * 0.5f, item->getContentSize().height * 0.5f));
        item->addChild(text, 10);
        return item;
    }

    void buildMenu(Size design) {
        std::vector<engine::MenuItem*> items;
        if (second_) {
            items.push_back(button("BACK", demoNextButtonPosition(design), &DemoLayer::goBack));
        } else {
            items.push_back(button("TAP", demoTapButtonPosition(design), &DemoLayer::tapped));
            items.push_back(button("NEXT", demoNextButtonPosition(design), &DemoLayer::goNext));
            // Made on the first scene alone, so `tapsText_` stays null on the second and tapped()
            // tests it.
            tapsText_ = caption(this, tapsLabel(), Vec2(design.width * 0.5f, kButtonRowY + 28.f), 1.f);
        }
        auto* menu = engine::Menu::createWithArray(items);
        // With the menu at the origin, item positions are the same as the layer's coordinates, so
        // the button position functions give the real tap points. Z order 20 keeps the buttons
        // above the page's contents.
        menu->setPosition(Vec2());
        addChild(menu, 20);
    }

    static std::string tapsLabel() { return "TAPS: " + std::to_string(DemoState::get().taps); }

    void tapped(engine::Ref*) {
        ++DemoState::get().taps;
        if (tapsText_)
            tapsText_->setText(tapsLabel());
    }
    void goNext(engine::Ref*) {
        // Set as soon as the change is asked for, so the index already names the second scene
        // during the cross-fade.
        DemoState::get().sceneIndex = 1;
        engine::Director::getInstance().replaceScene(
            engine::TransitionCrossFade::create(kCrossFadeSeconds, createDemoSecondScene()));
    }
    void goBack(engine::Ref*) {
        // The key handler and the BACK button both end here; on the first scene there is nowhere
        // to go back to.
        if (!second_)
            return;
        DemoState::get().sceneIndex = 0;
        // Passes the remembered page, so the player returns to the page they left.
        engine::Director::getInstance().replaceScene(
            engine::TransitionCrossFade::create(kCrossFadeSeconds, createDemoScene(DemoState::get().page)));
    }

    bool second_ = false;
    std::string page_;
    TextNode* tapsText_ = nullptr; // child; not owned
};

// A null layer, from a failed DemoLayer::create(), gives an empty scene instead of a crash.
engine::Scene* sceneWith(engine::Layer* layer) {
    engine::Scene* scene = engine::Scene::create();
    if (scene && layer)
        scene->addChild(layer);
    return scene;
}

} // namespace

// The table is static and constant, so pointers from findDemoPage() stay valid for the whole
// program. Its first entry is the page used for unknown names. The two scenery pages share one
// builder and differ in the chapter number their lambdas pass.
const std::vector<DemoPage>& demoPages() {
    static const std::vector<DemoPage> pages = {
        {"sprites", buildSpritesPage},
        {"widgets", buildWidgetsPage},
        {"bridges", buildBridgesPage},
        {"scenery", [](engine::Node* root, Size design) { buildSceneryPage(root, design, 1); }},
        {"scenery_ch3", [](engine::Node* root, Size design) { buildSceneryPage(root, design, 3); }},
    };
    return pages;
}

const DemoPage* findDemoPage(const std::string& name) {
    for (const DemoPage& p : demoPages())
        if (p.name == name)
            return &p;
    return nullptr;
}

DemoState& DemoState::get() {
    static DemoState state;
    return state;
}

// At a design width of 480, TAP is at (170, 36) and NEXT at (310, 36). BACK takes NEXT's place on
// the second scene.
Vec2 demoTapButtonPosition(Size design) {
    return Vec2(design.width * 0.5f - 70.f, kButtonRowY);
}
Vec2 demoNextButtonPosition(Size design) {
    return Vec2(design.width * 0.5f + 70.f, kButtonRowY);
}

engine::Scene* createDemoScene(const std::string& page) {
    // Tested before the lookup, which would replace this name with the first page. The state is
    // still set, so it matches the scene returned.
    if (page == kEmptyDemoPage) {
        // Nothing at all: what the host loop itself costs.
        DemoState::get().page = page;
        DemoState::get().sceneIndex = 0;
        return engine::Scene::create();
    }
    // The state records the page really built, so after an unknown name it holds "sprites" and not
    // the text asked for.
    const std::string name = findDemoPage(page) ? page : demoPages().front().name;
    DemoState::get().page = name;
    DemoState::get().sceneIndex = 0;
    return sceneWith(DemoLayer::create(false, name));
}

engine::Scene* createDemoSecondScene() {
    return sceneWith(DemoLayer::create(true, DemoState::get().page));
}

} // namespace desktop

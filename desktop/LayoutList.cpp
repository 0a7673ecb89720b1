/*
 * Walks the node tree of a scene and turns what is drawn into a flat JSON list. One Walker carries
 * the list and two pieces of state that hold for a subtree, the scroll clip and the world flag;
 * visit sets them on the way down and puts them back on the way out. For a plain node visit calls
 * self, which picks the kind and calls add, and the index add returns becomes the "on" of the
 * children that follow. Rectangles are in world space, and list order is drawing order, except
 * that a game button comes before everything it holds.
 */
#include "LayoutList.h"

#include "StateDump.h"

#include "JLib/JButton.h"
#include "JLib/JNumberReel.h"
#include "World/BridgeMgr.h"
#include "World/GameBgMgr.h"
#include "World/GameObject.h"
#include "World/PoolLayer.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {

using nlohmann::json;

// Rounds to hundredths so that dumps stay short and float noise does not show: 12.3456 becomes
// 1234.56, then 1235, then 12.35.
double points(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

// Covers the node's own content size only; children that stick out of it are not counted.
engine::Rect worldRect(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->nodeToWorldTransform().apply(engine::Rect(0.f, 0.f, size.width, size.height));
}

engine::Rect unite(const engine::Rect& a, const engine::Rect& b) {
    // An empty `a` must not take part, or its origin would stretch the union to (0, 0). Only a
    // rectangle without both width and height counts as empty here.
    if (a.size.width <= 0.f && a.size.height <= 0.f)
        return b;
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// A sprite whose frame has no name in the cache goes by its texture's path; without a texture the
// name stays empty.
std::string frameName(const engine::Sprite* sprite) {
    std::string name = engine::SpriteFrameCache::getInstance().nameOfFrame(sprite->getDisplayFrame());
    if (name.empty() && sprite->getTexture())
        name = sprite->getTexture()->getPath();
    return name;
}

// The visible glyph sprites of a reel, united: what the number covers on screen.
engine::Rect reelRect(const engine::Node* reel) {
    // Starts empty, so unite takes the first visible glyph as it is. With no visible glyph it
    // stays empty and visit lists nothing for the reel.
    engine::Rect r;
    for (const engine::Node* child : reel->getChildren()) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(child);
        if (!sprite || !sprite->isVisible() || sprite->getDisplayedOpacity() == 0)
            continue;
        r = unite(r, worldRect(sprite));
    }
    return r;
}

// The part of `r` inside `clip`; empty when they do not meet.
engine::Rect clipped(const engine::Rect& r, const engine::Rect& clip) {
    const float x0 = std::max(r.getMinX(), clip.getMinX()), y0 = std::max(r.getMinY(), clip.getMinY());
    const float x1 = std::min(r.getMaxX(), clip.getMaxX()), y1 = std::min(r.getMaxY(), clip.getMaxY());
    return x1 > x0 && y1 > y0 ? engine::Rect(x0, y0, x1 - x0, y1 - y0) : engine::Rect();
}

// State of one walk. `items` only grows, so an index handed out as "on" stays valid to the end.
struct Walker {
    json items = json::array();
    // Must be set before the walk starts: add measures every picture against it to decide "cover".
    engine::Rect screen;
    // Inside the run's world (scenery, bridges, characters, items, effects), which scrolls under
    // the heads-up display.
    bool world = false;
    // Scroll views show their content only inside themselves; rows scrolled away are not seen.
    engine::Rect clip = engine::Rect(-1e6f, -1e6f, 2e6f, 2e6f);

    // Returns the new item's index, or `on` unchanged when nothing of the rectangle is left inside
    // the clip. Children of an item that was dropped therefore hang on the nearest listed item
    // above it.
    int add(const char* kind, const std::string& name, const engine::Rect& whole, int on) {
        const engine::Rect r = clipped(whole, clip);
        if (r.size.width <= 0.f || r.size.height <= 0.f)
            return on;
        // Half a point of slack absorbs rounding: on a screen from 0 to 480, a picture from 0.4 to
        // 479.6 still covers that axis. The test uses the clipped rectangle, so a large picture in
        // a small scroll view is no cover.
        const bool cover = std::string(kind) == "picture" && r.getMinX() <= screen.getMinX() + 0.5f &&
                           r.getMinY() <= screen.getMinY() + 0.5f && r.getMaxX() >= screen.getMaxX() - 0.5f &&
                           r.getMaxY() >= screen.getMaxY() - 0.5f;
        items.push_back(json{{"kind", kind},
                             {"name", name},
                             {"x", points(r.origin.x)},
                             {"y", points(r.origin.y)},
                             {"width", points(r.size.width)},
                             {"height", points(r.size.height)},
                             {"on", on},
                             {"cover", cover},
                             {"world", world}});
        return static_cast<int>(items.size()) - 1;
    }

    // The node itself, placed between its negative-z children and the rest, as the renderer draws.
    int self(const engine::Node* node, int on) {
        // A transparent node is left out but its children are still visited, now attached to `on`.
        if (node->getDisplayedOpacity() == 0)
            return on;
        const engine::Rect r = worldRect(node);
        if (r.size.width <= 0.f || r.size.height <= 0.f)
            return on;
        // The casts run from special to general and the first match decides, so a label that is
        // also a sprite is listed as text. An empty label adds nothing.
        if (auto* label = dynamic_cast<const engine::LabelTTF*>(node))
            return label->getString().empty() ? on : add("text", label->getString(), r, on);
        if (dynamic_cast<const engine::MenuItem*>(node)) {
            // The item of one of the game's buttons was listed as the button itself.
            const engine::Node* menu = node->getParent();
            // Here `on` is already what visit got for the JButton, so passing it on ties the
            // item's pictures to that button instead of to a second entry.
            if (menu && dynamic_cast<const JButton*>(menu->getParent()))
                return on;
            return add("button", std::string(), r, on);
        }
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(node))
            return add("picture", frameName(sprite), r, on);
        if (dynamic_cast<const engine::Scale9Sprite*>(node))
            return add("picture", "nine-slice", r, on);
        if (dynamic_cast<const engine::LayerColor*>(node))
            return add("picture", "colour", r, on);
        return on;
    }

    // `on` is the index of the item this subtree sits on, -1 at the root. An invisible node hides
    // its whole subtree.
    void visit(const engine::Node* node, int on) {
        if (!node->isVisible())
            return;
        // A reel becomes a single text item holding its number; returning here keeps its glyph
        // sprites from being listed as pictures.
        if (dynamic_cast<const JNumberReel*>(node)) {
            const engine::Rect r = reelRect(node);
            if (r.size.width > 0.f && node->getDisplayedOpacity() > 0)
                add("text", "reel " + std::to_string(static_cast<const JNumberReel*>(node)->getNumber()), r,
                    on);
            return;
        }
        // Both are kept because the changes below hold for this subtree only; each way out from
        // here on must restore them, or siblings would inherit the clip or the world flag.
        const engine::Rect outerClip = clip;
        const bool outerWorld = world;
        world = world || dynamic_cast<const GameBgMgr*>(node) || dynamic_cast<const BridgeMgr*>(node) ||
                dynamic_cast<const GameObject*>(node) || dynamic_cast<const PoolLayer*>(node);
        if (auto* view = dynamic_cast<const engine::ScrollView*>(node)) {
            const engine::Size& size = view->getViewSize();
            // Cut against the clip already in force, so a view inside another shows no more than
            // the outer one lets through. When the two do not meet the clip is empty and add drops
            // everything below.
            clip = clipped(
                node->nodeToWorldTransform().apply(engine::Rect(0.f, 0.f, size.width, size.height)), clip);
        }
        // One of the game's buttons: what its callers put on it (a price, a label) belongs to it.
        if (auto* button = dynamic_cast<const JButton*>(node);
            button && button->getMenuItem() && button->getMenuItem()->isVisible()) {
            // The rectangle is the menu item's, not the JButton node's. If this becomes item 7, a
            // price label among the children gets "on" 7.
            const int mine = add("button", std::string(), worldRect(button->getMenuItem()), on);
            for (const engine::Node* child : node->getChildren())
                visit(child, mine);
            clip = outerClip;
            world = outerWorld;
            return;
        }
        const std::vector<engine::Node*>& kids = node->getChildren();
        // The split needs the children sorted by z-order, since the first loop stops at the first
        // one that is not negative. With orders -1, 0 and 2, the first is visited, then the node
        // lists itself, then the other two are visited on top of it.
        size_t i = 0;
        // Children below their parent belong to what the parent belongs to.
        for (; i < kids.size() && kids[i]->getZOrder() < 0; ++i)
            visit(kids[i], on);
        const int mine = self(node, on);
        for (; i < kids.size(); ++i)
            visit(kids[i], mine);
        clip = outerClip;
        world = outerWorld;
    }
};

} // namespace

json listLayout(const engine::Node* scene) {
    engine::Director& director = engine::Director::getInstance();
    Walker w;
    w.screen = engine::Rect(director.getVisibleOrigin().x, director.getVisibleOrigin().y,
                            director.getVisibleSize().width, director.getVisibleSize().height);
    // Without a scene `items` stays an empty array and the screen rectangle is still reported.
    if (scene)
        w.visit(scene, -1);
    return json{{"screen",
                 {{"x", points(w.screen.origin.x)},
                  {"y", points(w.screen.origin.y)},
                  {"width", points(w.screen.size.width)},
                  {"height", points(w.screen.size.height)}}},
                {"items", std::move(w.items)}};
}

void registerLayoutList() {
    // The running scene is looked up when the section is filled, not at registration, so scene
    // changes in between are followed.
    StateDump::setSection("layout", [](json& section) {
        section = listLayout(engine::Director::getInstance().getRunningScene());
    });
}

} // namespace desktop

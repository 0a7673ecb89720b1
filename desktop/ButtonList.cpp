/*
 * Turns the node tree of a scene into a JSON list of its menu items. collect() walks the visible
 * nodes and hands each menu's items to describe(), which measures the item, asks the touch
 * dispatcher who would take a tap at its centre, and names it by the picture it currently shows.
 * The overlay form then corrects that list while the host's store box takes input. Nothing is
 * stored between calls, so each list reflects the scene at that moment.
 */
#include "ButtonList.h"

#include "DesktopOverlay.h"
#include "StateDump.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <cmath>

namespace desktop {
namespace {

using nlohmann::json;

// Points to two decimals, so float noise does not show as 12.300000190734863.
double points(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

// The frame name of the first sprite in `node` (itself, then its children in drawing order), or the
// file its texture came from; "" when it holds no picture.
std::string pictureName(const engine::Node* node) {
    if (!node)
        return std::string();
    // A sprite with neither a cached frame name nor a texture path does not end the search; its
    // children are tried next, depth first.
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        std::string name = engine::SpriteFrameCache::getInstance().nameOfFrame(sprite->getDisplayFrame());
        if (name.empty() && sprite->getTexture())
            name = sprite->getTexture()->getPath();
        if (!name.empty())
            return name;
    }
    for (const engine::Node* child : node->getChildren()) {
        std::string name = pictureName(child);
        if (!name.empty())
            return name;
    }
    return std::string();
}

// Picks the node whose picture the player sees now. A toggle is followed into its selected item,
// which may be a toggle again. A disabled image item without a disabled picture still counts as
// showing its normal one. Other items are returned whole, and pictureName() then searches their
// children.
const engine::Node* shownPicture(const engine::MenuItem* item) {
    if (auto* toggle = dynamic_cast<const engine::MenuItemToggle*>(item))
        return toggle->getSelectedItem() ? shownPicture(toggle->getSelectedItem()) : nullptr;
    if (auto* image = dynamic_cast<const engine::MenuItemImage*>(item)) {
        if (!image->isEnabled() && image->getDisabledImage())
            return image->getDisabledImage();
        return image->getNormalImage();
    }
    return item;
}

json describe(const engine::MenuItem* item, const engine::Menu* menu) {
    const engine::Size& size = item->getContentSize();
    // The item's box starts at (0, 0) in its own space, so the transform accounts for the position
    // and scale of the item and its parents.
    const engine::Rect world =
        item->nodeToWorldTransform().apply(engine::Rect(0.f, 0.f, size.width, size.height));
    const engine::Vec2 centre(world.getMidX(), world.getMidY());
    engine::Director& director = engine::Director::getInstance();
    const engine::TouchDispatcher& touches = director.getTouchDispatcher();
    const engine::TouchDelegate* claimer = touches.swallowingClaimerAt(centre);
    // A finger cannot land off the screen, e.g. on a scroll page that waits beside it.
    const engine::Rect visible(director.getVisibleOrigin().x, director.getVisibleOrigin().y,
                               director.getVisibleSize().width, director.getVisibleSize().height);
    // All three tests are needed: the centre is on the screen, no other delegate swallows the
    // touch before this menu, and the menu itself picks this item there rather than one
    // overlapping it.
    const bool reachable =
        visible.containsPoint(centre) && claimer == menu && menu->itemForTouch(centre) == item;
    return json{{"picture", pictureName(shownPicture(item))},
                {"tag", item->getTag()},
                {"x", points(world.origin.x)},
                {"y", points(world.origin.y)},
                {"width", points(world.size.width)},
                {"height", points(world.size.height)},
                {"tapX", points(centre.x)},
                {"tapY", points(centre.y)},
                {"enabled", item->isEnabled() && menu->isEnabled()},
                {"reachable", reachable}};
}

// A hidden node ends the walk for its whole subtree. Items are listed from their parent menu, not
// when the walk reaches them, so the recursion through a menu's children finds nested menus
// without listing an item twice.
void collect(const engine::Node* node, json& out) {
    if (!node->isVisible())
        return;
    if (auto* menu = dynamic_cast<const engine::Menu*>(node)) {
        for (const engine::Node* child : menu->getChildren())
            if (auto* item = dynamic_cast<const engine::MenuItem*>(child); item && item->isVisible())
                out.push_back(describe(item, menu));
    }
    for (const engine::Node* child : node->getChildren())
        collect(child, out);
}

} // namespace

json listButtons(const engine::Node* scene) {
    json out = json::array();
    if (scene)
        collect(scene, out);
    return out;
}

json listButtons(const engine::Node* scene, const DesktopOverlay* overlay) {
    json out = listButtons(scene);
    if (!overlay || !overlay->takesInput())
        return out;
    // Overrides what describe() found through the game's dispatcher, because the box takes touches
    // ahead of it. "enabled" keeps the game's own value.
    for (json& b : out)
        b["reachable"] = false;
    // The box's buttons are not menu items, so they get fixed names and the tag -1. Their
    // rectangles go into the list without a node transform.
    for (const auto& [name, r] : {std::pair{"host_store_buy", overlay->buyButtonRect()},
                                  std::pair{"host_store_cancel", overlay->cancelButtonRect()}})
        out.push_back(json{{"picture", name},
                           {"tag", -1},
                           {"x", points(r.origin.x)},
                           {"y", points(r.origin.y)},
                           {"width", points(r.size.width)},
                           {"height", points(r.size.height)},
                           {"tapX", points(r.getMidX())},
                           {"tapY", points(r.getMidY())},
                           {"enabled", true},
                           {"reachable", true}});
    return out;
}

void registerButtonList(const DesktopOverlay* overlay) {
    // The scene is asked for on each dump and so follows scene changes, while the overlay pointer
    // is captured once, here.
    StateDump::setSection("buttons", [overlay](json& section) {
        section = listButtons(engine::Director::getInstance().getRunningScene(), overlay);
    });
}

} // namespace desktop

/*
 * Finds the buttons a player could press and describes them for the state dump. The scene tree is
 * walked through its visible nodes, and each shown menu item becomes a ButtonSpot with its world
 * rectangle and flags for enabled, reachable and seen. While the desktop overlay takes input, its
 * two buttons are added and the scene's are marked unreachable. A spot can be kept and handed back
 * later, when its item is looked up again in the live tree before its rectangle is refreshed.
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
    // shownPicture() can return null, which ends here as an empty name.
    if (!node)
        return std::string();
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        // The cached frame name wins over the texture's path. A sprite with neither does not end
        // the search, which goes on into its children.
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

// Resolves an item to the node that is drawn for it now. A toggle is followed into its selected
// item, and a disabled image item gives its disabled picture if it has one. Other items stand for
// themselves; the result can be null.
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

// A switch is a toggle item alone in a menu inside the node the game tags (its handlers are told
// apart by that node's tag), so an untagged toggle shows its wrapper's tag.
int buttonTag(const engine::MenuItem* item) {
    // A tag of -1 means untagged. An item with a tag of its own, or one that is not a toggle,
    // keeps what it has.
    if (item->getTag() != -1 || !dynamic_cast<const engine::MenuItemToggle*>(item))
        return item->getTag();
    const engine::Node* menu = item->getParent();
    const engine::Node* wrapper = menu ? menu->getParent() : nullptr;
    // The wrapper's tag applies only when the toggle is the menu's sole child; with siblings,
    // several buttons would share one tag.
    return wrapper && menu->getChildren().size() == 1 ? wrapper->getTag() : item->getTag();
}

// Below this displayed opacity (of 255) a button's picture is not there for a player.
constexpr uint8_t kSeenOpacity = 8;

ButtonSpot spotOf(const engine::MenuItem* item, const engine::Menu* menu) {
    const engine::Size& size = item->getContentSize();
    ButtonSpot spot;
    spot.item = item;
    spot.rect = item->nodeToWorldTransform().apply(engine::Rect(0.f, 0.f, size.width, size.height));
    const engine::Vec2 centre(spot.rect.getMidX(), spot.rect.getMidY());
    engine::Director& director = engine::Director::getInstance();
    const engine::TouchDispatcher& touches = director.getTouchDispatcher();
    // Asks the dispatcher which delegate would swallow a touch at the button's centre, so a layer
    // lying over the menu shows up as a different claimer.
    const engine::TouchDelegate* claimer = touches.swallowingClaimerAt(centre);
    // A finger cannot land off the screen, e.g. on a scroll page that waits beside it.
    const engine::Rect visible(director.getVisibleOrigin().x, director.getVisibleOrigin().y,
                               director.getVisibleSize().width, director.getVisibleSize().height);
    // Three conditions must hold: the centre is on the visible screen, this menu gets the touch,
    // and the menu picks this very item there. With a visible area 480 wide from 0, a button
    // centred at x = 700 fails the first, and one overlapped at its centre by a sibling can fail
    // the last.
    spot.reachable = visible.containsPoint(centre) && claimer == menu && menu->itemForTouch(centre) == item;
    spot.enabled = item->isEnabled() && menu->isEnabled();
    const engine::Node* picture = shownPicture(item);
    // True only if the item reaches or passes all four edges of the visible area. Such an item
    // catches taps anywhere and is not counted as a visible button.
    const bool coversScreen =
        spot.rect.getMinX() <= visible.getMinX() && spot.rect.getMinY() <= visible.getMinY() &&
        spot.rect.getMaxX() >= visible.getMaxX() && spot.rect.getMaxY() >= visible.getMaxY();
    spot.seen = picture && picture->getDisplayedOpacity() >= kSeenOpacity && !coversScreen;
    return spot;
}

void collectSpots(const engine::Node* node, std::vector<ButtonSpot>& out) {
    // A hidden node hides its whole subtree, so the walk stops here.
    if (!node->isVisible())
        return;
    if (auto* menu = dynamic_cast<const engine::Menu*>(node)) {
        for (const engine::Node* child : menu->getChildren())
            if (auto* item = dynamic_cast<const engine::MenuItem*>(child); item && item->isVisible())
                out.push_back(spotOf(item, menu));
    }
    // Goes into a menu's children as well, so menus nested inside items are found. Nothing is
    // listed twice, since an item is added only by the menu that directly holds it.
    for (const engine::Node* child : node->getChildren())
        collectSpots(child, out);
}

// The live item that is `wanted`, among the shown items of the shown menus under `node`.
const engine::MenuItem* findItem(const engine::Node* node, const engine::MenuItem* wanted,
                                 const engine::Menu*& menuOut) {
    if (!node->isVisible())
        return nullptr;
    if (auto* menu = dynamic_cast<const engine::Menu*>(node)) {
        for (const engine::Node* child : menu->getChildren()) {
            // Only the address of `wanted` is compared; it is not dereferenced, because the item
            // may have been destroyed since the spot was taken.
            if (child != wanted || !child->isVisible())
                continue;
            // Set before the cast, which may still give null, so callers may use the menu only
            // when an item is returned.
            menuOut = menu;
            return dynamic_cast<const engine::MenuItem*>(child); // another node may have its address
        }
    }
    for (const engine::Node* child : node->getChildren())
        if (const engine::MenuItem* found = findItem(child, wanted, menuOut))
            return found;
    return nullptr;
}

} // namespace

// Brings a spot taken earlier up to date. On success only its rectangle is rewritten; on false the
// spot is unchanged and the button cannot be pressed now.
bool findButton(const engine::Node* scene, const DesktopOverlay* overlay, ButtonSpot& spot) {
    // 0 marks a button of the scene, 1 the overlay's buy button and any other value its cancel
    // button.
    if (spot.overlayButton != 0) {
        if (!overlay || !overlay->takesInput())
            return false;
        spot.rect = spot.overlayButton == 1 ? overlay->buyButtonRect() : overlay->cancelButtonRect();
        return true;
    }
    const engine::Menu* menu = nullptr;
    const engine::MenuItem* item = scene ? findItem(scene, spot.item, menu) : nullptr;
    // The item is tested first because the menu is known to be set only when an item was found. An
    // overlay that takes input blocks the scene's buttons.
    if (!item || !item->isEnabled() || !menu->isEnabled() || (overlay && overlay->takesInput()))
        return false;
    const engine::Size& size = item->getContentSize();
    spot.rect = item->nodeToWorldTransform().apply(engine::Rect(0.f, 0.f, size.width, size.height));
    return true;
}

void collectButtons(const engine::Node* scene, const DesktopOverlay* overlay, std::vector<ButtonSpot>& out) {
    out.clear();
    if (scene)
        collectSpots(scene, out);
    if (!overlay || !overlay->takesInput())
        return;
    // Done before the overlay's own buttons are appended, so that those stay reachable.
    for (ButtonSpot& b : out)
        b.reachable = false;
    for (const auto& [index, r] :
         {std::pair{1, overlay->buyButtonRect()}, std::pair{2, overlay->cancelButtonRect()}}) {
        ButtonSpot spot;
        spot.overlayButton = index;
        spot.rect = r;
        spot.enabled = spot.reachable = spot.seen = true;
        out.push_back(spot);
    }
}

// Reads through the item pointer, so a scene spot must still refer to a living item; one fresh
// from collectButtons() does.
std::string buttonPicture(const ButtonSpot& spot) {
    if (spot.item)
        return pictureName(shownPicture(spot.item));
    return spot.overlayButton == 1 ? "host_store_buy" : "host_store_cancel";
}

json listButtons(const engine::Node* scene) {
    return listButtons(scene, nullptr);
}

json listButtons(const engine::Node* scene, const DesktopOverlay* overlay) {
    std::vector<ButtonSpot> spots;
    collectButtons(scene, overlay, spots);
    json out = json::array();
    for (const ButtonSpot& spot : spots) {
        const engine::Rect& r = spot.rect;
        // The tap point is the rectangle's centre, the same point the reachable test uses for
        // scene buttons. Overlay buttons have no item and show the tag -1.
        out.push_back(json{{"picture", buttonPicture(spot)},
                           {"tag", spot.item ? buttonTag(spot.item) : -1},
                           {"x", points(r.origin.x)},
                           {"y", points(r.origin.y)},
                           {"width", points(r.size.width)},
                           {"height", points(r.size.height)},
                           {"tapX", points(r.getMidX())},
                           {"tapY", points(r.getMidY())},
                           {"enabled", spot.enabled},
                           {"reachable", spot.reachable}});
    }
    return out;
}

void registerButtonList(const DesktopOverlay* overlay) {
    // The overlay pointer is captured and must stay valid as long as the section is registered.
    // The running scene is fetched at each call, and without one the scene adds no buttons.
    StateDump::setSection("buttons", [overlay](json& section) {
        section = listButtons(engine::Director::getInstance().getRunningScene(), overlay);
    });
}

} // namespace desktop

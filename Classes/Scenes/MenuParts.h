// Small building blocks the menu scenes share: pictures from the frame cache placed in one call
// (a missing frame is logged and drawn as the placeholder, so the layout stays whole), the tag of
// the button that sent a press, number reels centred on a point, texts of the language pack in the
// label font, and the one-way scene change that ignores a second request while the first fades.
#pragma once

#include "engine/Ref.h"
#include "engine/Selectors.h"
#include "engine/Types.h"

#include <functional>
#include <string>

class JLabelTTF;
class JNumberReel;
class JSprite;
class JSwellButton;
class SceneLayer;

namespace engine {
class Node;
}

class MenuParts {
public:
    // A sprite of the frame cache (or the placeholder) with `anchor`, at `positionPoints` on `parent`.
    static JSprite* addPicture(engine::Node* parent, const std::string& frame, engine::Vec2 positionPoints,
                               engine::Vec2 anchor = engine::Vec2(0.5f, 0.5f), int z = 0);
    // A swelling button made from one frame (normal and pressed), centred on `positionPoints`.
    static JSwellButton* addButton(engine::Node* parent, const std::string& frame,
                                   engine::Vec2 positionPoints, engine::Ref* target,
                                   engine::SEL_MenuHandler handler, float swell, int tag, int z = 0);
    template <class T>
    static JSwellButton* addButton(engine::Node* parent, const std::string& frame,
                                   engine::Vec2 positionPoints, T* target, void (T::*handler)(engine::Ref*),
                                   float swell, int tag, int z = 0) {
        return addButton(parent, frame, positionPoints, static_cast<engine::Ref*>(target),
                         static_cast<engine::SEL_MenuHandler>(handler), swell, tag, z);
    }
    // The node the pictures of a button's face hang on (they swell with it; points from its
    // bottom-left corner).
    static engine::Node* faceOf(JSwellButton* button);
    // The tag of the node that sent a press, or `fallback` when the sender is not a node.
    static int senderTag(engine::Ref* sender, int fallback = -1);
    // A left-aligned reel of a frame glyph strip, not zero-filled, without commas unless
    // `commaWidth` is above 0. Its digits are centred on `positionPoints`' y.
    static JNumberReel* addReel(engine::Node* parent, const std::string& glyphs, int maxDigits, int cellWidth,
                                int cellHeight, int commaWidth, engine::Vec2 positionPoints);
    // Shows `n` and puts the middle of its digits at x = `centreXPoints` (at the reel's scale).
    static void showCentred(JNumberReel* reel, int n, float centreXPoints);
    // A label in the game's font at `positionPoints`, anchored at its centre.
    static JLabelTTF* addLabel(engine::Node* parent, const std::string& text, float sizePoints,
                               engine::Color3B color, engine::Vec2 positionPoints);
    // An entry bought for coins after the yes of its price popup: with enough coins the price and
    // `markOpen`'s change land in one write, the dimmer goes, the top bar shows the new total and
    // the answer is true; with too few the common popup offers the coin shop and nothing changes.
    static bool buyWithCoins(SceneLayer* scene, int priceCoins, const std::function<void()>& markOpen);
    // Changes to `sceneType` through the scene factory unless `leaving` is already set.
    static void leaveOnce(bool& leaving, int sceneType);
};

// The few ways the menu scenes put art on screen, in one place so a missing frame is handled the
// same everywhere: atlases registered for the scene, sprites and swelling buttons from the frame
// cache (a missing frame is logged once and shown as the placeholder), and picture-glyph counters.
// Used by SceneLayer and the scenes built on it while they load.
#pragma once

#include "engine/Selectors.h"
#include "engine/Types.h"

#include <string>

class JNumberReel;
class JSprite;
class JSwellButton;

namespace engine {
class Node;
class Ref;
} // namespace engine

class SceneArt {
public:
    // Registers "<base>.plist" with the texture "<base>.pvr.ccz" for as long as `parent` holds the
    // returned node (none when the texture is missing, which the loader logs).
    static engine::Node* addAtlas(engine::Node* parent, const std::string& base);
    // The texture file of atlas `base`, as the texture cache knows it.
    static std::string atlasTexture(const std::string& base) { return base + ".pvr.ccz"; }
    // "<base>.plist" leaves the frame cache.
    static void removeAtlasFrames(const std::string& base);

    // A sprite of frame `name` (or of the picture file when `fromFrame` is false) with `anchor`
    // at `position`, added to `parent` at `z` when a parent is given. Never null.
    static JSprite* sprite(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 position, int z = 0, bool fromFrame = true);

    // A swelling button whose normal and pressed pictures are frame `picture`, centred at
    // `position` and added to `parent` at `z`. Never null for an existing frame; a missing frame
    // gives a button on the placeholder picture.
    static JSwellButton* button(engine::Node* parent, const std::string& picture, engine::Vec2 position,
                                engine::Ref* target, engine::SEL_MenuHandler handler, float swellScale,
                                int tag, int z = 0, bool fromFrame = true);
    template <class T>
    static JSwellButton* button(engine::Node* parent, const std::string& picture, engine::Vec2 position,
                                T* target, void (T::*handler)(engine::Ref*), float swellScale, int tag,
                                int z = 0, bool fromFrame = true) {
        return button(parent, picture, position, static_cast<engine::Ref*>(target),
                      static_cast<engine::SEL_MenuHandler>(handler), swellScale, tag, z, fromFrame);
    }

    // A counter in the glyph strip `glyphs` (frame cache, art scale 0) at `position` in `parent`,
    // showing `number` at once.
    struct ReelStyle {
        int digits;
        int cellWidth;
        int cellHeight;
        bool rightAligned;
        bool withCommas;
        int commaWidth;
        float rollTickSeconds;
    };
    static JNumberReel* reel(engine::Node* parent, const std::string& glyphs, const ReelStyle& style,
                             engine::Vec2 position, int number, int z = 0);

    // printf-style frame names ("chapter_%02d.png" with 3).
    static std::string name(const char* format, int n);
    static std::string name(const char* format, int a, int b);
};

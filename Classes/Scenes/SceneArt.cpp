/*
 * Wraps the creation calls of the JLib widgets so that a picture, button or counter comes back
 * placed and, when a parent is given, already added to it. Frames come from the atlases, so
 * addAtlas has to run before the sprites and buttons that use its frames. Only sprite() replaces a
 * failed creation with a placeholder itself; the other builders return null.
 */
#include "Scenes/SceneArt.h"

#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSpriteBatchNode.h"
#include "JLib/JSwellButton.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <cstdio>

engine::Node* SceneArt::addAtlas(engine::Node* parent, const std::string& base) {
    JSpriteBatchNode* batch = JSpriteBatchNode::batchNodeWithFile(atlasTexture(base), base + ".plist");
    // Without a batch the parent is left untouched and the caller gets null.
    if (batch && parent)
        parent->addChild(batch);
    return batch;
}

void SceneArt::removeAtlasFrames(const std::string& base) {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(base + ".plist");
}

JSprite* SceneArt::sprite(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                          engine::Vec2 position, int z, bool fromFrame) {
    JSprite* picture = JSprite::create(name, 0, fromFrame);
    if (!picture) {
        // The name is part of the key, so each missing picture is reported once under its own
        // name.
        engine::logOnce("scene-picture:" + name, "scene picture missing: %s", name.c_str());
        picture = JSprite::createPlaceholder();
    }
    picture->setAnchorPoint(anchor);
    picture->setPosition(position);
    if (parent)
        parent->addChild(picture, z);
    return picture;
}

JSwellButton* SceneArt::button(engine::Node* parent, const std::string& picture, engine::Vec2 position,
                               engine::Ref* target, engine::SEL_MenuHandler handler, float swellScale,
                               int tag, int z, bool fromFrame) {
    JSwellButton* made =
        JSwellButton::buttonWithNormalImage(picture, picture, target, handler, swellScale, tag, fromFrame);
    // Unlike sprite(), this can return null, so callers that keep the button test it before use.
    if (!made) {
        engine::logOnce("scene-button:" + picture, "scene button picture missing: %s", picture.c_str());
        return nullptr;
    }
    made->setPosition(position);
    if (parent)
        parent->addChild(made, z);
    return made;
}

JNumberReel* SceneArt::reel(engine::Node* parent, const std::string& glyphs, const ReelStyle& style,
                            engine::Vec2 position, int number, int z) {
    JNumberReel* counter = JNumberReel::Create(
        position.x, position.y, glyphs, style.digits, 0, 0, style.cellWidth, style.cellHeight, 0,
        style.rightAligned, false, style.withCommas, style.commaWidth, style.rollTickSeconds, true);
    if (!counter)
        return nullptr;
    counter->setNumber(number, false);
    if (parent)
        parent->addChild(counter, z);
    return counter;
}

std::string SceneArt::name(const char* format, int n) {
    char text[128];
    // The format must take exactly one int; "option_icon_%d.png" with 2 gives "option_icon_2.png".
    // Text beyond 127 characters is cut off.
    std::snprintf(text, sizeof text, format, n);
    return text;
}

std::string SceneArt::name(const char* format, int a, int b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

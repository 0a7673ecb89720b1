/*
 * Tries the atlas frame first and makes the placeholder only when that yields nothing; the log key
 * carries the frame name.
 */
#include "World/FramePicture.h"

#include "JLib/JSprite.h"

#include "engine/Log.h"

JSprite* FramePicture::create(const std::string& frameName) {
    if (JSprite* sprite = JSprite::create(frameName, 0, true))
        return sprite;
    engine::logOnce("frame:" + frameName, "run world: sprite frame missing: %s (a placeholder shows instead)",
                    frameName.c_str());
    return JSprite::createPlaceholder();
}

#include "JLib/JSpriteBatchNode.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

using namespace engine;

JSpriteBatchNode* JSpriteBatchNode::batchNodeWithFile(const std::string& textureFile,
                                                      const std::string& plistFile) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile(plistFile, textureFile);
    // A missing or broken file comes back as the cache's placeholder: that is no atlas to hold.
    Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture || texture->isPlaceholder()) {
        logOnce("batch:" + textureFile, "atlas texture missing: %s", textureFile.c_str());
        return nullptr;
    }
    JSpriteBatchNode* node = makeAutoreleased<JSpriteBatchNode>();
    if (node && !node->initWithTexture(texture, 29))
        return nullptr;
    return node;
}

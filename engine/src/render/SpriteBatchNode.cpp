/*
 * Groups sprites meant to share one texture under a node that holds that texture and a common
 * blend. The create functions load or take the texture and return null when there is none, rather
 * than a batch with the placeholder. A blend set on the batch is handed to the sprites already in
 * it and, through blendSet_, to those added later.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& textureFile, unsigned capacity) {
    Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture || texture->isPlaceholder()) {
        logOnce("batch-texture:" + textureFile, "sprite batch: cannot load texture %s", textureFile.c_str());
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    auto* node = new SpriteBatchNode();
    if (!node->initWithTexture(texture, capacity)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

SpriteBatchNode* SpriteBatchNode::createWithAtlas(const std::string& textureFile,
                                                  const std::string& plistFile, unsigned capacity) {
    // The frames go into the shared cache first; if that fails, no batch is made.
    if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile(plistFile, textureFile))
        return nullptr;
    return create(textureFile, capacity);
}

SpriteBatchNode::~SpriteBatchNode() = default;

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture || !Node::init())
        return false;
    texture_.reset(texture);
    capacity_ = capacity;
    blend_ = Renderer::defaultBlendFor(texture);
    return true;
}

void SpriteBatchNode::setBlendFunc(BlendFunc blend) {
    blend_ = blend;
    // Until this flag is set, addChild leaves each sprite's own blend alone.
    blendSet_ = true;
    for (Node* child : getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            sprite->setBlendFunc(blend);
}

void SpriteBatchNode::addChild(Node* child, int z, int tag) {
    if (auto* sprite = dynamic_cast<Sprite*>(child)) {
        // A foreign texture is only reported and the child is added all the same. Placeholder
        // sprites are exempt, as their picture is already known to be missing.
        if (sprite->getTexture() != texture_.get() && !sprite->isPlaceholder())
            logOnce("batch-mixed:" + (texture_ ? texture_->getPath() : std::string()),
                    "sprite batch: a child sprite uses another texture than %s",
                    texture_ ? texture_->getPath().c_str() : "?");
        if (blendSet_)
            sprite->setBlendFunc(blend_);
    }
    Node::addChild(child, z, tag);
}

} // namespace engine

// An atlas holder: a node bound to one texture whose children are drawn as usual. Scenes add one to
// make an atlas available (its frame list goes into the sprite-frame cache) and may hang the atlas's
// sprites below it. Every run of quads on one texture and blend becomes a single draw call in the
// renderer anyway, so the node needs no buffer of its own; `capacity` is only a size hint.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <string>

namespace engine {

class Texture2D;

class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;

    // A batch node for a texture file; nullptr (logged) when the picture cannot be loaded.
    static SpriteBatchNode* create(const std::string& textureFile, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = kDefaultCapacity);
    // Registers an atlas: the frames of `plistFile` go into the shared sprite-frame cache, then the
    // node is made for `textureFile`. nullptr (logged) when either cannot be loaded.
    static SpriteBatchNode* createWithAtlas(const std::string& textureFile, const std::string& plistFile,
                                            unsigned capacity = kDefaultCapacity);

    bool initWithTexture(Texture2D* texture, unsigned capacity);

    Texture2D* getTexture() const { return texture_.get(); }
    unsigned getCapacity() const { return capacity_; }
    BlendFunc getBlendFunc() const { return blend_; }
    // Also given to every sprite child already added and to those added later.
    void setBlendFunc(BlendFunc blend);

    // A sprite on another texture is still drawn, but is logged once: it breaks the batch.
    void addChild(Node* child, int z = 0, int tag = kInvalidTag) override;

protected:
    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);

private:
    RefPtr<Texture2D> texture_;
    unsigned capacity_ = kDefaultCapacity;
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
    bool blendSet_ = false;
};

} // namespace engine

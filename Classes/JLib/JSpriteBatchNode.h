// An atlas registration node: scenes add one to put an atlas's frames into the shared frame cache
// and remove the frames again when they leave.
#pragma once

#include "engine/SpriteBatchNode.h"

#include <string>

class JSpriteBatchNode : public engine::SpriteBatchNode {
public:
    // Adds the frames of `plistFile` to the frame cache, then makes a node for `textureFile`
    // (capacity 29); null when the texture cannot be loaded.
    static JSpriteBatchNode* batchNodeWithFile(const std::string& textureFile, const std::string& plistFile);

protected:
    JSpriteBatchNode() = default;
    ~JSpriteBatchNode() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

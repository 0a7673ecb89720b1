// Square points of a fixed pixel size, for indicators such as the page dots of a paging layer.
// The owner sets the points (design points in the node's space) and their colour; a dot keeps its
// pixel size whatever the screen's scale, as a GL point does.
#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

#include <vector>

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    void clear() { dots_.clear(); }
    void reserve(size_t count) { dots_.reserve(count); }
    void drawDot(const Vec2& centerPoints, float sizePixels, Color4B color);
    size_t getDotCount() const { return dots_.size(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) override;

protected:
    DrawNode() = default;
    ~DrawNode() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);

private:
    struct Dot {
        Vec2 center;
        float sizePixels = 1.f;
        Color4B color;
    };
    std::vector<Dot> dots_;
};

} // namespace engine

/*
 * Builds a rectangle on a character's feet, converting their position through world space; without
 * a layer it stays in the parent's space.
 */
#include "World/GameCharacter.h"

using namespace engine;

Rect GameCharacter::getRectInNodeSpace(const Node* layer) const {
    return rectOnFeet(layer, Size(bodyWidth, bodyHeight));
}

Rect GameCharacter::rectOnFeet(const Node* layer, Size size) const {
    Vec2 feet = getPosition();
    if (layer != nullptr) {
        const Node* parent = getParent();
        const Vec2 world = parent ? parent->convertToWorldSpace(feet) : feet;
        feet = layer->convertToNodeSpace(world);
    }
    // A body 40 wide with feet at x 100 reaches from 80 to 120.
    return Rect(feet.x - size.width * 0.5f, feet.y, size.width, size.height);
}

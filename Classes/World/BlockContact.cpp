#include "World/BlockContact.h"

using engine::Rect;
using engine::Vec2;

namespace {

// The hero's rectangle reaches across the block, with none of its corners inside: it can only meet
// the block with the edge that lies inside it.
BlockContact acrossTheBlock(const Rect& r, const Rect& b, BlockContact::OpenSides open, bool landingPass) {
    BlockContact contact;
    const bool spansX = r.getMinX() < b.getMinX() && r.getMaxX() > b.getMaxX();
    const bool spansY = r.getMinY() < b.getMinY() && r.getMaxY() > b.getMaxY();
    if (landingPass) {
        contact.land = spansX && b.getMinY() < r.getMinY() && r.getMinY() < b.getMaxY() && open.above;
    } else if (spansX && b.getMinY() < r.getMaxY() && r.getMaxY() < b.getMaxY() && open.below) {
        contact.head = true;
    } else if (spansY && b.getMinX() < r.getMaxX() && r.getMaxX() < b.getMaxX() && open.left) {
        contact.front = r.getMinY() + BlockContact::kStepUpPoints < b.getMaxY();
    } else if (spansY && b.getMinX() < r.getMinX() && r.getMinX() < b.getMaxX() && open.right) {
        contact.back = true;
    }
    return contact;
}

// One corner of the hero is inside the block: whether that corner went in more from the side or
// more from above or below decides between a wall and ground or a roof.
BlockContact atOneCorner(const Rect& r, const Rect& b, BlockContact::OpenSides open, bool landingPass) {
    BlockContact contact;
    const Vec2 tl(r.getMinX(), r.getMaxY());
    const Vec2 tr(r.getMaxX(), r.getMaxY());
    const Vec2 br(r.getMaxX(), r.getMinY());
    const Vec2 bl(r.getMinX(), r.getMinY());
    const Vec2 blockTL(b.getMinX(), b.getMaxY());
    const Vec2 blockTR(b.getMaxX(), b.getMaxY());
    const Vec2 blockBL(b.getMinX(), b.getMinY());
    const Vec2 blockBR(b.getMaxX(), b.getMinY());
    const bool higherThanStep = r.getMinY() + BlockContact::kStepUpPoints < b.getMaxY();
    const auto vertical = BlockContact::isVerticalWithPoints;

    if (landingPass) {
        if (b.containsPoint(br))
            contact.land = !vertical(br, blockTL) && open.above;
        else if (b.containsPoint(bl))
            contact.land = !vertical(bl, blockTR) && open.above;
    } else if (b.containsPoint(tl)) {
        if (vertical(tl, blockBR) && open.right)
            contact.back = true;
        else
            contact.head = open.below;
    } else if (b.containsPoint(tr)) {
        if (vertical(tr, blockBL) && open.left)
            contact.front = true;
        else
            contact.head = open.below;
    } else if (b.containsPoint(br)) {
        contact.front = vertical(br, blockTL) && open.left && higherThanStep;
    } else {
        contact.back = vertical(bl, blockTR) && open.right;
    }
    return contact;
}

} // namespace

BlockContact BlockContact::between(const Rect& hero, const Rect& block, OpenSides open, bool landingPass) {
    if (!hero.intersectsRect(block))
        return {};
    const Vec2 corners[] = {{hero.getMinX(), hero.getMaxY()},
                            {hero.getMaxX(), hero.getMaxY()},
                            {hero.getMaxX(), hero.getMinY()},
                            {hero.getMinX(), hero.getMinY()}};
    int inside = 0;
    for (const Vec2& corner : corners)
        inside += block.containsPoint(corner) ? 1 : 0;
    // Two corners or more inside: the hero is already in the block and meets none of its sides.
    if (inside == 0)
        return acrossTheBlock(hero, block, open, landingPass);
    if (inside == 1)
        return atOneCorner(hero, block, open, landingPass);
    return {};
}

bool BlockContact::isVerticalWithPoints(Vec2 p, Vec2 q) {
    const float dx2 = (p.x - q.x) * (p.x - q.x);
    const float dy2 = (p.y - q.y) * (p.y - q.y);
    const float deadZone2 = kCornerDeadZonePoints * kCornerDeadZonePoints;
    if (dx2 < deadZone2 && dy2 < deadZone2)
        return false;
    return dy2 >= dx2;
}

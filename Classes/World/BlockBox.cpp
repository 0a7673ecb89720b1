/*
 * Fills in a tile box: far corner, centre and rectangle are stored values derived from the
 * lower-left corner, so moving a box means updating all of them.
 */
#include "World/BlockBox.h"

BlockBox* BlockBox::Create(engine::Point corner, int tileColumn, int tileRow, bool cloud) {
    return engine::makeAutoreleased<BlockBox>(corner, tileColumn, tileRow, cloud);
}

bool BlockBox::init(engine::Point corner, int tileColumn, int tileRow, bool cloud) {
    origin = corner;
    farCorner = engine::Point(corner.x + kTilePoints, corner.y + kTilePoints);
    center = engine::Point(corner.x + kTilePoints * 0.5f, corner.y + kTilePoints * 0.5f);
    rect = engine::Rect(corner.x, corner.y, kTilePoints, kTilePoints);
    column = tileColumn;
    row = tileRow;
    isCloud = cloud;
    openLeft = openBelow = openRight = openAbove = !cloud;
    rebornLandable = cloud;
    // Reopens the top, which the chained assignment has just closed for a cloud.
    openAbove = true;
    return true;
}

// One solid tile of a segment, in the segment's own space (origin at its lower-left corner): a
// 19 x 19 point box that the hero stands on, bumps its head on or runs into. BridgeLayer builds them
// from the map at load and marks which sides touch no other block; the hero's contact test reads them.
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

class BlockBox : public engine::Ref {
public:
    // The grid every segment map is drawn on, whatever the map says its tiles are.
    static constexpr float kTilePoints = 19.f;

    // A solid block has all four sides open until its neighbours close them; a cloud is a one-way
    // platform: open only from above and always landable in reborn mode. Autoreleased.
    static BlockBox* Create(engine::Point origin, int column, int row, bool cloud);

    engine::Rect getBlockRect() const { return rect; }

    engine::Point origin;    // lower-left corner, points
    engine::Point farCorner; // origin + (19, 19)
    engine::Point center;    // origin + (9.5, 9.5)
    engine::Rect rect;
    int column = 0;
    int row = 0; // row 0 is the map's top row
    // Only open sides take part in the hero's contact tests.
    bool openLeft = true;
    bool openBelow = true;
    bool openRight = true;
    bool openAbove = true;
    bool isCloud = false;
    bool rebornLandable = false;

protected:
    BlockBox() = default;
    ~BlockBox() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    bool init(engine::Point corner, int tileColumn, int tileRow, bool cloud);
};

// One position of a chapter's segment sequence, read from the bridge list map: which segment runs
// there and which of its items may appear (special items by type, monsters). BridgeMgr builds the
// orders at load and hands one to BridgeLayer::refreshLayer each time a segment comes in.
#pragma once

#include "engine/Ref.h"

#include <array>
#include <string>

class BridgeOrder : public engine::Ref {
public:
    // onFlags entries 1..6 allow special items of that type, entry 7 allows monsters; entry 0 is
    // always on (no special item has type 0, so it allows nothing in practice).
    static constexpr int kMonsterFlag = 7;
    static constexpr int kFlagCount = 8;

    // Autoreleased; only entry 0 of onFlags is set.
    static BridgeOrder* Create(int index, const std::string& name);

    // Whether onFlags entry `entry` is set; false for an entry outside 0..7.
    bool isOn(int entry) const {
        return entry >= 0 && entry < kFlagCount && onFlags[static_cast<size_t>(entry)];
    }

    std::string name; // the segment run at this position
    int index = 0;    // position in the sequence
    std::array<bool, kFlagCount> onFlags = {true, false, false, false, false, false, false, false};

protected:
    BridgeOrder() = default;
    ~BridgeOrder() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    bool init(int position, const std::string& segmentName);
};

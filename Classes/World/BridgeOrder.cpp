/*
 * Stores the sequence position and segment name of a new order, leaving its flags at their
 * defaults.
 */
#include "World/BridgeOrder.h"

BridgeOrder* BridgeOrder::Create(int position, const std::string& segmentName) {
    return engine::makeAutoreleased<BridgeOrder>(position, segmentName);
}

bool BridgeOrder::init(int position, const std::string& segmentName) {
    index = position;
    name = segmentName;
    return true;
}

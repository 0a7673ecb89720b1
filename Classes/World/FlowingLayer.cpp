/*
 * Creates a bare tile whose speed and width start at zero.
 */
#include "World/FlowingLayer.h"

FlowingLayer* FlowingLayer::create() {
    return engine::makeAutoreleased<FlowingLayer>();
}

// The common base of the hero and the pet: a multi-state animated layer with a body size. The
// anchor is at the middle of the feet, so the body rect stands on the character's position.
// Created by GameMgr for each run; the hero and the pet add their own frame logic.
#pragma once

#include "JLib/JAnimLayer.h"

#include "engine/Types.h"

class GameCharacter : public JAnimLayer {
public:
    // The body rect (feet centred on the position) in `layer`'s space.
    virtual engine::Rect getRectInNodeSpace(const engine::Node* layer) const;

    float bodyWidth = 0.f;  // points
    float bodyHeight = 0.f; // points

protected:
    GameCharacter() = default;
    ~GameCharacter() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JAnimLayer::init;

    // A rect of `size` standing on the character's position converted into `layer`'s space.
    engine::Rect rectOnFeet(const engine::Node* layer, engine::Size size) const;
};

// What the run world asks of the running hero: items fly to its magnet point and hurt it, monsters
// and pools measure against its node, powers set its vertical speed. The run's Hero implements it and
// StageMgr hands out the current one, so items, pools and powers work (and are tested) without Hero.
#pragma once

#include "engine/Types.h"

class Hero;
class JLayer;

namespace engine {
class Node;
}

class HeroInterface {
public:
    virtual ~HeroInterface() = default;

    // The hero's own node: its position is the middle of its feet in the run layer's space; effect
    // pools hang pictures on it through its pool link.
    virtual JLayer* getHeroLayer() = 0;
    // Where magnetised items fly to, in the hero's parent space.
    virtual engine::Vec2 getMagnetPos() const = 0;
    // A hit; `amount` is negative, in units of the default life (-0.3 for a monster).
    virtual void reduceLifeBy(float amount) = 0;
    virtual void setVy(float pointsPerSecond) = 0;
    virtual int getHeroNumber() const = 0;
    // The contact rect the bridges test items and blocks against, in `layer`'s space.
    virtual engine::Rect getRectInNodeSpace(const engine::Node* layer) const = 0;
    // The full hero behind the interface; none for a stand-in.
    virtual Hero* asHero() { return nullptr; }

    // What only the run's own Hero has (StageMgr::getCurRunHero finds it; a stand-in is never
    // asked): the headband's neuro lamp over it, 0..2, and the height its pet flies at, in its
    // parent's space.
    virtual int getNeuroLamp() const { return 0; }
    virtual void setNeuroLamp(int /*lamp*/) {}
    virtual float getPetPosY() const { return 0.f; }
    // Hangs pooled effect `effectType` of the run's effect pool on the hero (the magnet's and the
    // star's glow follow it); nothing without a pool. A stand-in without pictures hangs nothing.
    virtual void hangPoolEffect(int /*effectType*/) {}

protected:
    HeroInterface() = default;
    HeroInterface(const HeroInterface&) = default;
    HeroInterface& operator=(const HeroInterface&) = default;
};

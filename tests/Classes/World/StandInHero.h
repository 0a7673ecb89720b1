// A small stand-in for the run's hero in tests of the run world: a plain layer at the hero's place
// that records the hits, vertical speed changes and the magnet point it is asked for, and wears the
// pooled effects the powers hang on the hero.
#pragma once

#include "Run/HeroInterface.h"
#include "Run/StageMgr.h"
#include "World/SpriteMgr.h"

#include "JLib/JLayer.h"

#include "engine/Ref.h"

#include <vector>

class StandInHero : public HeroInterface {
public:
    explicit StandInHero(int heroNumber = 0) : layer(JLayer::create()), number(heroNumber) {
        layer->setPosition(80.f, 80.f);
    }

    JLayer* getHeroLayer() override { return layer.get(); }
    engine::Vec2 getMagnetPos() const override {
        return layer->getPosition() + engine::Vec2(0.f, 53.f * 0.4f);
    }
    void reduceLifeBy(float amount) override { hits.push_back(amount); }
    void setVy(float pointsPerSecond) override { vyChanges.push_back(pointsPerSecond); }
    int getHeroNumber() const override { return number; }
    void hangPoolEffect(int effectType) override {
        if (SpriteMgr* pool = StageMgr::getInstance()->effectPool)
            pool->setAnimLayerPosOwner(effectType, layer.get());
    }
    engine::Rect getRectInNodeSpace(const engine::Node* node) const override {
        const engine::Vec2 p = layer->getPosition();
        return engine::Rect(p.x - 19.f, p.y, 38.f, 53.f);
    }

    engine::RefPtr<JLayer> layer;
    int number = 0;
    std::vector<float> hits;
    std::vector<float> vyChanges;
};

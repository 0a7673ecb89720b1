// Fixture for the hero, pet and autoplay tests: the bridges' level fixture (text-picture maps in a
// temporary resource root, fresh records, a director stepped at fixed dt) plus the run's power
// manager and a world layer that holds the bridges, the hero and the pet as the run layer does.
// A frame is the hero's tick followed by a director step, as in the run loop.
#pragma once

#include "Classes/World/BridgeStage.h"

#include "JLib/JLayer.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/BridgeMgr.h"
#include "World/Hero.h"
#include "World/Pet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace herotest {

using bridgetest::ListEntry;

// The fever course's floor, and the hero's start on a list with HeroStartBlock 4.
constexpr float kFloorY = 76.f;

class HeroStage : public bridgetest::BridgeStage {
protected:
    void SetUp() override {
        BridgeStage::SetUp();
        for (const char* frame : {"lifePlus.png", "pet_01_arm.png"})
            addSolidFrame(frame, 8, 8);
        // Every animation frame of character 1, the shield and pets 1 to 6, so the states really
        // play for their time.
        const struct {
            const char* state;
            int frames;
        } states[] = {{"run", 10}, {"jump", 7},  {"2jump", 10}, {"slide", 4},
                      {"fly", 4},  {"crash", 4}, {"dead", 9}};
        char name[64];
        for (const auto& s : states)
            for (int i = 1; i <= s.frames; ++i) {
                std::snprintf(name, sizeof name, "char01_%s_%02d.png", s.state, i);
                addSolidFrame(name, 36, 56);
            }
        for (int i = 1; i <= 5; ++i) {
            std::snprintf(name, sizeof name, "effect_04_%02d.png", i);
            addSolidFrame(name, 30, 30);
        }
        for (int pet = 1; pet <= 6; ++pet)
            for (int i = 1; i <= 8; ++i) {
                std::snprintf(name, sizeof name, "pet_%02d_%02d.png", pet, i);
                addSolidFrame(name, 49, 24);
            }
        buildWorld();
    }

    // A fresh world layer and power manager on the running scene (after setWindow, call it again).
    void buildWorld() {
        world = JLayer::create();
        scene->addChild(world);
        powers = PowerMgr::Create();
        world->addChild(powers);
        stage()->setPowerMgr(powers);
    }

    // A hero on the fever floor: no bridges, nothing but the floor at y 76.
    Hero* heroOnFeverFloor(int heroNumber = 0) {
        stage()->isFever = true;
        hero = Hero::Create(nullptr, nullptr, heroNumber);
        world->addChild(hero, 3);
        stage()->hero = hero;
        hero->heroRun();
        hero->setPositionY(kFloorY);
        return hero;
    }

    // A run over the bridge list already written for chapter 1, the hero placed as GameMgr does.
    Hero* heroOnBridges(int heroNumber = 0) {
        bridges = BridgeMgr::Create();
        world->addChild(bridges, 0);
        hero = Hero::Create(bridges, nullptr, heroNumber);
        hero->heroRun();
        world->addChild(hero, 3);
        if (bridges->getHeroStartRow() != -1)
            hero->setPositionY(static_cast<float>(bridges->getHeroStartRow()) * 19.f);
        stage()->hero = hero;
        return hero;
    }

    // A 30 x 17 segment of chapter 1 whose BlockLayer is `rows` (top row first, padded with empty rows
    // above when shorter).
    void writeBlocks(const std::string& name, std::vector<std::string> rows) const {
        while (rows.size() < 17)
            rows.insert(rows.begin(), std::string(30, '.'));
        writeSegment(1, name, 30, {{"BlockLayer", rows}});
    }

    // One run frame at `dtSeconds`.
    void frame(float dtSeconds = bridgetest::kFrameSeconds) {
        hero->tick(dtSeconds);
        step(dtSeconds);
    }

    JLayer* world = nullptr;
    PowerMgr* powers = nullptr;
    BridgeMgr* bridges = nullptr;
    Hero* hero = nullptr;
};

} // namespace herotest

// The run's switchboard of temporary effects. Items, pre-run items, the pet, continuations and the
// fever start power packs here; a pack turns numbered power flags on, may loop a sound, change the
// speed or hang an effect on the hero, and schedules its own end. Every other run object polls the
// flags each frame: flags 0 to 27 are events that the first read consumes, 28 to 39 stay on until
// their pack ends. Created by the run scene for each run and registered in StageMgr.
#pragma once

#include "JLib/JLayer.h"

#include <array>

class PowerMgr : public JLayer {
public:
    static constexpr int powerCount = 40;
    // Flags up to this number are events, read once.
    static constexpr int lastEventPower = 27;
    static constexpr float kTickSeconds = 0.1f;

    // `status` values.
    static constexpr int kStatusNone = 0;
    static constexpr int kStatusItemPower = 1;
    static constexpr int kStatusStartPower = 2;
    static constexpr int kStatusContinuation = 3;

    // `functionCalled` codes: the timed warnings of the packs.
    static constexpr int kCodeBlinkWarning = 0;
    static constexpr int kCodeCloudWarning = 1;
    static constexpr int kCodeStarWarning = 2;

    // Builds the run's manager: every flag off, the bonus life of pre-run item 2 applied (and the
    // item consumed), the timers ticking every 0.1 s.
    static PowerMgr* Create();

    void setPowerOn(int power);
    void setPowerOff(int power);
    // The flag; an event flag (0..27) that is on is turned off by this read.
    bool isPowerOn(int power);
    // Reads a flag without consuming it (for display and tests).
    bool peekPower(int power) const;

    // Starts pack `pack`; `value` is a life rate or a duration in seconds, -1 for none.
    void setPowerPack(int pack, float value);
    // After `seconds`, ends `pack`.
    void callPowerOff(int pack, float seconds);
    // Ends a pack (the call-back target of callPowerOff; `packData` carries the pack number).
    void powerOff(engine::Node* node, void* packData);
    void powerOff(int pack);
    void functionCalled(engine::Node* node, void* data) override;

    // Starts the packs of the pre-run items this run uses (when the first countdown ends).
    void checkPurchasedItem();
    // The hero died: ends the shield, magnet, star and dash at once.
    void eraseAllCharacterPowers();

    void petActionStart();
    void petActionEnd() {}
    bool isPetActable() const { return true; }

    // The cloud and magnet timers; scheduled every 0.1 s, `dtSeconds` the time since the last call.
    void tick(float dtSeconds);

    void setStatus(int s) { status = s; }
    int getStatus() const { return status; }
    void unpowerAll();

    float getPackValue() const { return packValue; }
    float getSavedSpeed() const { return savedSpeed; }
    float getCloudTimer() const { return cloudTimer; }   // seconds
    float getMagnetTimer() const { return magnetTimer; } // seconds

protected:
    PowerMgr() = default;
    ~PowerMgr() override;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    bool init() override;

private:
    static bool isPowerNumber(int power) { return power >= 0 && power < powerCount; }
    void startDash();
    void endDash();
    void unlinkHeroEffect();
    void consumeItem(int item);

    float packValue = 0.f;
    int status = kStatusNone;
    float savedSpeed = 0.f;
    float cloudTimer = 0.f;  // seconds
    float magnetTimer = 0.f; // seconds
    std::array<bool, powerCount> powers = {};
};

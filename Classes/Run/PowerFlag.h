// The run's power flags and power packs by name. PowerMgr keeps forty numbered flags through which
// items, pets and the fever reach the hero, the bridges and the run's loop: flags up to
// PowerMgr::lastEventPower are one-shot events consumed by the first read, the rest are states that
// stay until turned off. A pack is what starts them: PowerMgr::setPowerPack turns a pack's flags on
// and ends the pack after its time.
#pragma once

namespace PowerFlag {
// --- events ---
constexpr int LifeGain = 0;          // add the pack's share of the default life; plus signs
constexpr int ReplacementOffer = 1;  // the replacement hero is on offer
constexpr int ReplaceHero = 2;       // swap in the replacement hero
constexpr int RebornOffer = 4;       // the reborn is on offer
constexpr int DashOver = 8;          // the dash is over: the hero leaps up into a grace period
constexpr int CloudsOn = 9;          // show the cloud floors on the bridges
constexpr int CloudsEnding = 10;     // the cloud floors are about to end
constexpr int StarEnding = 11;       // the star power is about to end
constexpr int CloudsOff = 13;        // remove the cloud floors
constexpr int ShieldOn = 14;         // show the shield
constexpr int ShieldOff = 15;        // remove the shield
constexpr int DashBegins = 16;       // the dash begins
constexpr int HideSpecialItems = 18; // hide the special items lying on the bridges
constexpr int PetActs = 19;          // show the pet's label
constexpr int PetActionOver = 20;    // the pet's action is over
constexpr int TranslucentOn = 21;    // the invulnerable look on
constexpr int BlinkWarning = 22;     // blink: the invulnerability is about to end
constexpr int TranslucentOff = 23;   // the invulnerable look off
constexpr int Reenter = 24;          // the hero re-enters from above
constexpr int Grow = 25;             // the hero grows to twice its size
constexpr int Shrink = 26;           // the hero shrinks back
constexpr int FeverOver = 27;        // fever is over
// --- states ---
constexpr int CloudFloors = 28;       // segments that come in get cloud floors
constexpr int Magnet = 29;            // coins and items fly to the hero
constexpr int Invincible = 31;        // no damage, no life drain
constexpr int BreakMonsters = 32;     // monsters break on contact
constexpr int PetArms = 33;           // the pet attacks monsters
constexpr int DashRunning = 34;       // running, jumping and sliding are suspended
constexpr int MovedByTransition = 35; // a transition moves the hero
constexpr int GracePeriod = 36;       // after a continuation or a fever
constexpr int NoJump = 37;            // jumping disabled
constexpr int Fever = 38;             // fever: no life change, no death
constexpr int NoBridgeContact = 39;   // no contact with the bridges
} // namespace PowerFlag

namespace PowerPack {
constexpr int LifeItem = 0;          // special item 1: life
constexpr int CloudItem = 1;         // special item 2: cloud floors
constexpr int MagnetItem = 2;        // special item 3: magnet
constexpr int DashItem = 3;          // special item 4: dash
constexpr int ShieldItem = 4;        // special item 5: shield
constexpr int StarItem = 5;          // special item 6: star
constexpr int StartInvincible = 6;   // pre-run item 0 (pre-run item i starts pack i + 6)
constexpr int StartReborn = 7;       // pre-run item 1: the reborn on offer
constexpr int StartDoubleCoins = 9;  // pre-run item 3
constexpr int StartDoubleExp = 10;   // pre-run item 4
constexpr int StartReplacement = 11; // pre-run item 5: the replacement hero on offer
constexpr int StartDash = 12;        // pre-run item 6
constexpr int PetArms = 14;          // pets 0 and 3 act
constexpr int PetLifeGain = 15;      // pets 1, 2, 4 and 5 act
constexpr int Reborn = 20;           // the reborn accepted
constexpr int Replacement = 21;      // the replacement hero accepted
constexpr int Grace = 22;            // after a fever or a dash, for the pack's value in seconds
} // namespace PowerPack

// The game's effect numbers, by what plays them: GameSoundMgr plays effect n from
// "sound/gs_%03d.mp3", and every scene, popup and run object names the effect it asks for here.
#pragma once

namespace SoundEffect {
constexpr int Button = 0;          // any button, popup button or option switch; effects switched on
constexpr int PoolEffect = 1;      // an effect of the effect pool attached to its owner
constexpr int ItemPickUp = 2;      // a special item picked up
constexpr int HeroHurt = 3;        // the hero hurt
constexpr int MonsterAct = 4;      // a monster acts
constexpr int MonsterBreak = 5;    // a monster breaks
constexpr int ResultOpen = 6;      // the result screen opens
constexpr int ItemBought = 7;      // a pre-run item bought
constexpr int Jump = 8;            // the hero jumps
constexpr int DoubleJump = 9;      // the hero jumps again in the air
constexpr int ResultReels = 10;    // the result counters roll (looping until the last stops)
constexpr int PopupOpen = 11;      // a popup or the pause menu opens
constexpr int Slide = 12;          // the hero slides
constexpr int ShieldEnds = 13;     // the shield ends
constexpr int HeroDies = 14;       // the hero dies
constexpr int BingoWin = 15;       // the bonus game ends with at least one line
constexpr int BingoLoss = 16;      // the bonus game ends without a line
constexpr int RunStart = 17;       // the run started from the power-up scene
constexpr int GameStart = 18;      // the game started from the title scene
constexpr int FeverStarts = 19;    // fever starts
constexpr int PetAct = 20;         // the pet starts an action
constexpr int CountdownGo = 21;    // the countdown's final go picture
constexpr int ResultScore = 22;    // the result score shown
constexpr int NewRecord = 23;      // a new record shown
constexpr int StarPower = 24;      // the star power runs (looping)
constexpr int LifeGain = 25;       // life gained
constexpr int MagnetPower = 26;    // the magnet runs (looping)
constexpr int DashPower = 27;      // a dash runs (looping)
constexpr int SceneOpen = 28;      // a menu scene other than the title loads its common art
constexpr int AlertOpen = 29;      // a warning popup opens
constexpr int LevelUp = 30;        // the level-up card opens
constexpr int CountdownDigit = 31; // each countdown digit
constexpr int BingoRowStops = 32;  // a bonus-game row stops
constexpr int NeuroValid = 33;     // a segment comes in with a valid brain reading
} // namespace SoundEffect

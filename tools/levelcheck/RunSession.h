// A fresh run of one chapter in the real run world, built headless the way the run scene builds
// it (a new player record, the run's atlases, StageMgr, PowerMgr and GameMgr), on the phone shape
// the levels are drawn for. The level check and the skill table drive it a frame at a time.
#pragma once

#include <string>

namespace engine {
class Scene;
}
class BridgeMgr;
class GameMgr;
class PowerMgr;
class StageMgr;

namespace levelcheck {

struct RunSession {
    engine::Scene* scene = nullptr;
    StageMgr* stage = nullptr;
    PowerMgr* powers = nullptr;
    GameMgr* world = nullptr;
    BridgeMgr* bridges = nullptr;
};

// Builds the run of `chapter` with lrand48 seeded by `seed`, on a fresh record kept in `saveDir`.
// `lifeSavingLevel` >= 0 sets character 0's life-saving characteristic first (-1: the record's
// own). False, with `error` said, when the chapter has nothing to run.
bool startRun(int chapter, long seed, const std::string& saveDir, int lifeSavingLevel, RunSession& out,
              std::string& error);
// Takes the run down (the director's scene and everything in it).
void endRun();
// Every game singleton back to its first use, as at a fresh launch.
void dropSingletons();
// Points the file lookups at `assetsDir` and makes a temporary save folder ("" when it cannot).
std::string prepare(const std::string& assetsDir, bool verbose);
// Undoes prepare: caches, singletons and the save folder.
void finish(const std::string& saveDir);

} // namespace levelcheck

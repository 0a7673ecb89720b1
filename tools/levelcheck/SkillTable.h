// The skill table: plays whole runs of each chapter with the autoplay bot at each skill, from the
// countdown's end until the hero dies (no continuation) or a time limit, each run with its own
// seed, and reports the spread of run length, metres and coins per chapter and skill.
// Used by the skilltable program; the levels' life economy and difficulty are tuned with it.
#pragma once

#include <string>
#include <vector>

namespace levelcheck {

struct PlayOptions {
    std::string assetsDir;
    std::vector<int> chapters = {0, 1, 2, 3, 4, 5};
    std::vector<std::string> skills = {"novice", "casual", "expert", "perfect"};
    int runs = 10;
    long seed = 1;
    float frameSeconds = 1.f / 60.f;
    float maxSeconds = 900.f; // a run still going then is reported as not ended
    int lifeSavingLevel = -1; // character 0's life-saving characteristic; -1 the fresh record's
    bool verbose = false;
};

struct RunResult {
    int chapter = 0;
    std::string skill;
    long seed = 0;
    float seconds = 0.f; // from the countdown's end to the death
    int meters = 0;
    int coins = 0;
    float topSpeed = 0.f;
    int lifeItems = 0;  // life gains taken
    float damage = 0.f; // share of full life lost to hits (walls, roofs, monsters)
    bool ended = false; // the hero died before maxSeconds
    std::string cause;  // "life" (drained or hit to nothing), "fell", "" while still running
    std::string where;  // the segment under the hero when it died
};

struct PlayReport {
    std::vector<RunResult> runs;
    std::string error;
};

PlayReport play(const PlayOptions& options);

// Per chapter and skill: runs, ended, and min / median / max of seconds, metres and coins.
std::string describe(const PlayReport& report);

} // namespace levelcheck

// Puts every one of the game's singletons back as at process start: the run's record and
// registry, the mission, the level calculator, the achievements, the player's record and its
// tables, the texts, the sound, the host bridge and the common state. Driven by whatever starts
// the game more than once in one process: the tests, the benchmarks and the level check.
#pragma once

// The record on disk and the engine's settings store, caches and director are left alone, as
// across a restart of the game; callers reset those themselves when they want a clean slate.
void resetGameSingletons();

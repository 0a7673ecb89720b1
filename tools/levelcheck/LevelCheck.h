// The level check: plays every segment of every chapter's bridge list, in every item variant, at
// the run speeds of the list's first three rounds, with the real run world (GameMgr and everything
// it builds) driven headless by the autoplay bot, and reports per segment whether the hero came
// through without falling below the screen or losing more than a set share of its life.
// Used by the levelcheck program (and so by ctest over the shipped levels).
#pragma once

#include <string>
#include <vector>

namespace levelcheck {

struct Options {
    std::string assetsDir;
    std::vector<int> chapters = {0, 1, 2, 3, 4, 5};
    std::vector<int> variants = {0, 1, 2};
    int rounds = 3;
    int firstRound = 1; // rounds firstRound..rounds are checked
    float frameSeconds = 1.f / 60.f;
    // A segment fails when the hero loses more than this share of its full life on it: by default
    // any hit at all, since the cleanest line through a shipped segment takes none at rounds 1-3.
    float maxLifeShare = 0.f;
    long seed = 1;
    bool verbose = false;
    // Prints every frame the hero spends on this list position (-1: none).
    int tracePosition = -1;
    // The difficulty report also plays this round (the speed a good run reaches after some
    // minutes, 1.2 x 1.1^9 = 2.83), for its press windows only: it never fails the check. 0: not.
    int topRound = 10;
};

// One segment of one pass.
struct SegmentResult {
    int chapter = 0;
    int order = 0; // position in the bridge list
    std::string segment;
    int variant = 0;
    int round = 1;
    bool reached = false;
    bool passed = false;
    std::string cause;      // why it failed: "fell", "life"
    float whereTiles = 0.f; // the column of the segment under the hero's feet when it failed
    float lifeLost = 0.f;   // share of full life lost on the segment (damage only)
    // What the bot's clean line took: presses, the tightest press window in frames (0: no press),
    // and whether it needed a double jump or a slide (the bot tries both only when nothing simpler
    // comes through).
    int presses = 0;
    int window = 0;
    bool doubleJump = false;
    bool slide = false;
    bool gating = true; // false for the report-only top round
    // A pass of the proof that a position needs a double jump: the bot makes at most one jump in the
    // air (also after walking off an edge). Never gating; the position needs a double jump when
    // this bot falls there at every checked round of some variant.
    bool singleJumpsOnly = false;
    // A pass with the special items taken off every segment and the fever held back: every position
    // is run on foot at the checked rounds (gating like the ordinary pass), and where the ordinary
    // pass flew over a position in a dash or a fever (no press there), the report measures this one.
    bool plain = false;
};

struct ChapterSummary {
    int chapter = 0;
    int positions = 0; // orders in the list
    int checked = 0;   // segment passes checked (positions x variants x rounds)
    int failed = 0;
    int doubleJumpsNeeded = 0; // positions the single-jump proof fell at (see SegmentResult)
    double seconds = 0.0;      // wall time, for the report
    std::string error;         // the chapter could not be run at all
};

struct Report {
    std::vector<SegmentResult> results;
    std::vector<ChapterSummary> chapters;
    bool ok() const;
};

Report run(const Options& options);

// The report as a Markdown table of chapters followed by every failure.
std::string describe(const Report& report);
// The difficulty report: per segment and variant the clean line's fewest presses, tightest press
// window at `firstRound` and at the top round, and whether it needs a double jump or a slide; then
// per chapter the spread of those (windows in frames; 0 means no press).
std::string describeDifficulty(const Report& report, int firstRound);

} // namespace levelcheck

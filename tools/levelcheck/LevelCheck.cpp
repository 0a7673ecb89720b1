/*
 * Plays the chosen chapters' segment lists with the autoplay bot and turns what happened into pass
 * or fail results and two Markdown reports. run() prepares a save folder, lets one Checker play
 * the chapters in turn, then cleans up. For a chapter the ordinary passes come first, then the
 * plain ones, then the single-jump proof, and a pass that starts adds one SegmentResult per list
 * position to the shared Report. Only gating results count as failures. describeDifficulty later
 * pairs ordinary results with plain ones by chapter, position, variant and round, so those four
 * fields must stay filled in the same way for both.
 */
#include "LevelCheck.h"
#include "RunSession.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JSpriteBatchNode.h"
#include "Play/AutoPlayer.h"
#include "Play/GameMgr.h"
#include "Progress/AchieveMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"
#include "Run/MissionMgr.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/BridgeLayer.h"
#include "World/BridgeMgr.h"
#include "World/Hero.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace levelcheck {
namespace {

using engine::Director;

// The run's first speed and the rise of each round of the list.
constexpr float kFirstRoundSpeed = 1.2f;
// Round n runs at 1.2 x 1.1^(n-1), so rounds 1, 2 and 3 run at 1.2, 1.32 and 1.452.
constexpr float kRoundRise = 1.1f;
// The segment grid and width.
constexpr float kTilePoints = 19.f;
// A hero this low has left the bottom of the screen.
constexpr float kScreenBottom = 0.f;
// A pass that takes more than this many times its plain running time is stuck.
constexpr float kStuckFactor = 3.f;
// After this many deaths in one pass the rest of the pass says nothing new.
constexpr int kMaxDeathsPerPass = 12;
// Power flags the check reads: the dash changes the speed on purpose.
constexpr int kPowerDash = 34;

// Which list position each segment on screen stands for: a segment's position is the list's
// index when it came in as the newest.
class FlowPositions {
public:
    // The first segment is on screen before any change can be noticed, so it is noted here by hand
    // as list position 0.
    void reset(const BridgeLayer* first) {
        seen = {};
        count = 0;
        note(first, 0);
    }
    // The eight entries are used as a ring: the ninth segment noted (count 8) goes into slot 0
    // again and pushes out the oldest.
    void note(const BridgeLayer* layer, int order) {
        seen[static_cast<size_t>(count % seen.size())] = {layer, order};
        ++count;
    }
    // Searches from the newest entry back, so a layer object noted twice answers with its later
    // position. With count 10 it looks at entries 9 down to 2, the last eight. Gives -1 for a
    // layer that is not among them, and the caller then keeps the position it had.
    int orderOf(const BridgeLayer* layer) const {
        for (int i = count - 1; i >= 0 && i >= count - static_cast<int>(seen.size()); --i) {
            const auto& entry = seen[static_cast<size_t>(i % static_cast<int>(seen.size()))];
            if (entry.first == layer)
                return entry.second;
        }
        return -1;
    }

private:
    std::array<std::pair<const BridgeLayer*, int>, 8> seen{};
    int count = 0;
};

// What sets one pass apart from another. The passes are built by position, as in Pass{chapter,
// variant, round, true} for the proof, so the order of the fields matters: a new one put before
// singleJumpsOnly would take its value.
struct Pass {
    int chapter;
    int variant;
    int round;
    bool singleJumpsOnly = false;
    bool plain = false; // no special items and no fever: see SegmentResult::plain
};

// From this chapter on a list has at least this many positions that need a double jump: a gap
// wider than the longest single jump, the one after walking off the edge included.
constexpr int kDoubleJumpChapter = 3;
constexpr int kDoubleJumpPositions = 3;

// Plays chapters one at a time and appends to the report it was given. It keeps only references,
// so the options and the report must outlive it, as the ones in run() do.
class Checker {
public:
    Checker(const Options& opts, Report& out) : options(opts), report(out) {}

    // Runs every pass of one chapter; false when the chapter cannot be run at all.
    void checkChapter(int chapter, const std::string& saveDir) {
        ChapterSummary summary;
        summary.chapter = chapter;
        const auto started = std::chrono::steady_clock::now();
        for (int variant : options.variants)
            for (int round = options.firstRound; round <= std::max(options.rounds, options.topRound);
                 ++round) {
                // The loop runs up to the larger of the two limits and skips what lies between
                // them. With rounds 3 and topRound 10 it plays 1, 2, 3 and 10; with topRound 0 it
                // stops after 3.
                if (round > options.rounds && round != options.topRound)
                    continue;
                std::string error;
                // False means the run could not start, not that a segment failed. The error kept
                // in the summary holds back the plain and proof passes below and makes Report::ok
                // false.
                if (!runPass(Pass{chapter, variant, round}, saveDir, summary, error)) {
                    summary.error = error;
                    break;
                }
            }
        // The plain passes: the same rounds with the special items taken off and the fever held back,
        // so every position is run on foot (and must come through clean) and measured for the report.
        for (int variant : options.variants)
            for (int round = options.firstRound;
                 round <= std::max(options.rounds, options.topRound) && summary.error.empty(); ++round) {
                if (round > options.rounds && round != options.topRound)
                    continue;
                std::string error;
                Pass plain{chapter, variant, round};
                plain.plain = true;
                if (!runPass(plain, saveDir, summary, error))
                    summary.error = error;
            }
        // The double-jump proof: the same passes with one jump in the air at most.
        std::map<std::pair<int, int>, int> singleFalls; // (position, variant) -> rounds fallen
        // The report already holds the results of earlier chapters and of this chapter's other
        // passes, so the falls are counted from this index on.
        const size_t proofFrom = report.results.size();
        for (int variant : options.variants)
            for (int round = options.firstRound; round <= options.rounds && summary.error.empty(); ++round) {
                std::string error;
                if (!runPass(Pass{chapter, variant, round, true}, saveDir, summary, error))
                    summary.error = error;
            }
        for (size_t i = proofFrom; i < report.results.size(); ++i)
            if (report.results[i].cause == "fell")
                ++singleFalls[{report.results[i].order, report.results[i].variant}];
        // A position counts when the single-jump bot fell there at every checked round of one
        // variant: with rounds 1 to 3 that takes three falls in the same variant, and two in one
        // plus one in another are not enough. The set holds a position once even if several
        // variants need the double jump there.
        std::set<int> needed;
        for (const auto& [at, rounds] : singleFalls)
            if (rounds == options.rounds - options.firstRound + 1)
                needed.insert(at.first);
        summary.doubleJumpsNeeded = static_cast<int>(needed.size());
        // The minimum is asked only of a run with three variants, because a shorter choice of
        // variants may leave out the one that needs the jump. Here the error stands for an unmet
        // requirement of a chapter that did run.
        if (summary.error.empty() && chapter >= kDoubleJumpChapter && options.variants.size() == 3 &&
            summary.doubleJumpsNeeded < kDoubleJumpPositions)
            summary.error = "only " + std::to_string(summary.doubleJumpsNeeded) +
                            " positions need a double jump (at least " +
                            std::to_string(kDoubleJumpPositions) + ")";
        // The time covers all three kinds of passes, not only the gating ones.
        summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        report.chapters.push_back(summary);
    }

private:
    // Plays the whole list once at a fixed speed and adds one result per position. Each frame the
    // bot acts, the world moves, and then the position under the hero is looked up, so that life
    // lost, falls and deaths are charged to it. False comes back only when the run cannot start,
    // and then no results are added; a pass full of failures still gives true.
    bool runPass(const Pass& pass, const std::string& saveDir, ChapterSummary& summary, std::string& error) {
        Director& director = Director::getInstance();
        RunSession run;
        // The seed depends on chapter, variant and round but not on the kind of pass, so the
        // ordinary, plain and proof passes of one round start from the same seed. With seed 1,
        // chapter 2, variant 1 and round 3 it is 1 + 200 + 10 + 3 = 214.
        if (!startRun(pass.chapter, options.seed + pass.chapter * 100 + pass.variant * 10 + pass.round,
                      saveDir, -1, run, error))
            return false;
        StageMgr* stage = run.stage;
        PowerMgr* powers = run.powers;
        GameMgr* world = run.world;
        BridgeMgr* bridges = run.bridges;
        // The first segment was refreshed while the bridges were built: again, in the chosen variant.
        bridges->setVariantOverride(pass.variant);
        if (BridgeLayer* first = bridges->getCurBridgeLayer()) {
            first->hideAllItems();
            first->refreshLayer(bridges->getOrder(0));
            // Only the first segment is stripped here; the frame loop does the same for the later
            // ones as they come in.
            if (pass.plain)
                first->hideSPItems();
        }
        const float speed = kFirstRoundSpeed * std::pow(kRoundRise, static_cast<float>(pass.round - 1));
        stage->curSpeed = speed;

        const int positions = bridges->getOrderCount();
        summary.positions = positions;
        std::vector<SegmentResult> results(static_cast<size_t>(positions));
        for (int i = 0; i < positions; ++i) {
            SegmentResult& r = results[static_cast<size_t>(i)];
            r.chapter = pass.chapter;
            r.order = i;
            r.segment = bridges->getBridgeNameAt(i);
            r.variant = pass.variant;
            r.round = pass.round;
            r.singleJumpsOnly = pass.singleJumpsOnly;
            r.plain = pass.plain;
        }

        AutoPlayer bot;
        // Press windows are read only by the difficulty report, which takes none from the proof
        // passes, so those go without measuring.
        bot.setMeasureWindows(options.topRound > 0 && !pass.singleJumpsOnly);
        bot.setSingleJumpsOnly(pass.singleJumpsOnly);
        int pressesSeen = 0;
        // Ordinary and plain passes gate alike up to options.rounds. The top round and the proof
        // are played for their figures only.
        const bool gating = pass.round <= options.rounds && !pass.singleJumpsOnly;
        FlowPositions flow;
        const BridgeLayer* newest = bridges->getCurBridgeLayer();
        flow.reset(newest);
        const float dt = options.frameSeconds;
        const float plainSeconds = static_cast<float>(positions) * BridgeMgr::kSegmentWidthPoints /
                                   (BridgeMgr::kSegmentSpeedPoints * speed);
        // The limit is three times the plain running time in frames plus 600 frames, ten seconds
        // at the default frame length, so that a short list also has room for its start and for
        // revivals.
        const int frameLimit = static_cast<int>(plainSeconds * kStuckFactor / dt) + 600;
        int under = 0;
        int fallOrder = -1;
        float fallColumn = 0.f;
        int deaths = 0;
        bool reviving = false;
        bool wrapped = false;
        float lifeBefore = stage->life;
        // The loop marks a position as reached only when the hero changes to it, and the hero
        // starts on position 0, so that one is marked here.
        results[0].reached = true;

        int frame = 0;
        // A pass ends when the list starts over, when the frame limit is hit or after twelve
        // deaths. Only the frame limit is reported as stuck.
        for (; frame < frameLimit && !wrapped && deaths < kMaxDeathsPerPass; ++frame) {
            bot.update(dt, *world);
            // Presses are booked before the world moves, so they go to the position the hero stood
            // over when the bot pressed, not to the one this frame may carry it onto.
            if (bot.getJumpPresses() != pressesSeen) {
                SegmentResult& at = results[static_cast<size_t>(under)];
                at.presses += bot.getJumpPresses() - pressesSeen;
                pressesSeen = bot.getJumpPresses();
                const int window = bot.getLastPressWindow();
                // Keeps the tightest window of the position. 0 stands for no press so far, so it
                // must give way to any real window instead of winning as the smallest.
                if (window > 0 && (at.window == 0 || window < at.window))
                    at.window = window;
            }
            world->tick(dt);
            director.step(dt);
            // Done after the world and the director have moved, so a change of speed they made
            // does not carry into the next frame and the whole pass runs at its round's speed,
            // apart from a dash.
            if (!powers->peekPower(kPowerDash))
                stage->curSpeed = speed;
            // A different newest layer means a segment has just come in. It has to be noted before
            // the lookup below, which would otherwise get -1 or an older position for that layer.
            if (bridges->getCurBridgeLayer() != newest) {
                newest = bridges->getCurBridgeLayer();
                flow.note(newest, bridges->getOrderIndex());
                if (BridgeLayer* arrived = bridges->getCurBridgeLayer(); pass.plain && arrived)
                    arrived->hideSPItems();
            }
            if (pass.plain)
                stage->feverGameMovePixel = 0.f; // the gauge never fills

            Hero* hero = stage->getCurHero();
            // Segment positions are measured inside the bridge node, so the node's own offset is
            // taken off first. A hero at 120 with the bridges at -500 is at 620 among the
            // segments; over a segment starting at 570 that is column 50 / 19 = 2.6.
            const float heroX = hero->getPositionX() - bridges->getPositionX();
            float column = 0.f;
            for (int i = 0; i < bridges->getFlowCount(); ++i) {
                const BridgeLayer* layer = bridges->getFlowLayer(i);
                const float left = layer->getPositionX();
                // The right edge belongs to the next segment, so a hero exactly on a border is
                // over one segment only. Over none, the position stays as it was and the column is
                // 0.
                if (heroX >= left && heroX < left + layer->width) {
                    const int order = flow.orderOf(layer);
                    if (order >= 0 && order != under) {
                        // Tested before the position is overwritten, since it needs the old one:
                        // going from the last position to 0 means the list has begun again. The
                        // loop then stops before anything of the second time round is charged to
                        // position 0.
                        wrapped = order == 0 && under == positions - 1;
                        under = order;
                        if (!wrapped)
                            results[static_cast<size_t>(under)].reached = true;
                    }
                    column = (heroX - left) / kTilePoints;
                    break;
                }
            }
            if (wrapped)
                break;

            if (options.tracePosition == under)
                std::fprintf(
                    stderr,
                    "trace: frame %d column %.2f y %.2f vy %.1f state %d landed %d jumps %d life %.1f\n",
                    frame, static_cast<double>(column), static_cast<double>(hero->getPositionY()),
                    static_cast<double>(hero->vy), hero->getCurState(), hero->isLanded() ? 1 : 0,
                    bot.getJumpPresses(), static_cast<double>(stage->life));
            SegmentResult& here = results[static_cast<size_t>(under)];
            here.doubleJump = here.doubleJump || hero->getCurState() == Hero::kStateDoubleJump;
            here.slide = here.slide || hero->getCurState() == Hero::kStateSlide;
            // Drops in life add up over the whole stay on the position as shares of full life:
            // from 80 to 60 of 100 adds 0.2. A rise is not set against them.
            if (stage->life < lifeBefore && stage->maxLife > 0.f)
                here.lifeLost += (lifeBefore - stage->life) / stage->maxLife;
            lifeBefore = stage->life;

            // Remembers where the hero first sank below the screen. The death may be noticed some
            // frames later, when the next segment is already underneath: a hero that sinks on
            // position 4 and dies over 5 is still charged to 4. Coming back up alive clears the
            // note.
            if (!stage->isHeroDead && hero->getPositionY() < kScreenBottom && fallOrder < 0) {
                fallOrder = under;
                fallColumn = column;
            } else if (hero->getPositionY() >= kScreenBottom && !stage->isHeroDead) {
                fallOrder = -1;
            }
            if (world->checkHeroJustDead()) {
                ++deaths;
                SegmentResult& at = results[static_cast<size_t>(fallOrder >= 0 ? fallOrder : under)];
                // The first failure on a position is the one reported; later deaths there only
                // count towards the limit of the pass.
                if (at.cause.empty()) {
                    at.cause = fallOrder >= 0 ? "fell" : "life";
                    at.whereTiles = fallOrder >= 0 ? fallColumn : column;
                }
                fallOrder = -1;
                world->startAdditionalGame(GameMgr::kContinueReborn);
                reviving = true;
            }
            if (reviving && !stage->isContinuing && !stage->isHeroDead) {
                // Back in the run: full life again, so one failure does not spoil the next segments.
                reviving = false;
                // Full life is given only once the continue is over and the hero is alive.
                // lifeBefore must follow, or a hit on the very next frame would be compared with
                // the old, lower value and be missed.
                stage->life = stage->maxLife;
                lifeBefore = stage->life;
            }
        }
        if (options.verbose)
            std::fprintf(
                stderr, "levelcheck: chapter %d variant %d round %d: %d frames, %d deaths, %d jump presses\n",
                pass.chapter, pass.variant, pass.round, frame, deaths, bot.getJumpPresses());
        if (!wrapped && frame >= frameLimit) {
            SegmentResult& at = results[static_cast<size_t>(under)];
            if (at.cause.empty())
                at.cause = "stuck";
        }

        for (SegmentResult& r : results) {
            // The comparison is strict, so a loss equal to the allowed share still passes, and
            // with the default share of 0 any loss fails.
            if (r.cause.empty() && r.lifeLost > options.maxLifeShare)
                r.cause = "life";
            // passed is settled before "not reached" is filled in below. Positions left over after
            // a pass broke off early are not passed either, so at a gating round they count as
            // failed.
            r.passed = r.reached && r.cause.empty();
            r.gating = gating;
            if (!r.reached && r.cause.empty())
                r.cause = "not reached";
            if (gating) {
                // Ordinary and plain passes both add to this count: 20 positions, 3 variants and 3
                // rounds give 20 x 3 x 3 x 2 = 360.
                ++summary.checked;
                if (!r.passed)
                    ++summary.failed;
            }
            // Gating failures are printed in any case. With verbose on, the results of the
            // ordinary passes are printed as well, passed or not.
            if ((options.verbose && !pass.singleJumpsOnly && !pass.plain) || (!r.passed && gating))
                std::fprintf(stderr, "levelcheck: chapter %d position %d \"%s\" variant %d round %d: %s\n",
                             r.chapter, r.order, r.segment.c_str(), r.variant, r.round,
                             r.passed ? "ok"
                                      : (r.cause + " at column " + std::to_string(r.whereTiles)).c_str());
            report.results.push_back(r);
        }
        bot.releaseAll();
        director.reset();
        return true;
    }

    const Options& options;
    Report& report;
};

} // namespace

// An empty report is not a success: that is what run() returns when no save folder could be made.
bool Report::ok() const {
    if (chapters.empty())
        return false;
    for (const ChapterSummary& c : chapters)
        if (!c.error.empty() || c.failed > 0)
            return false;
    return true;
}

Report run(const Options& options) {
    Report report;
    const std::string saveDir = prepare(options.assetsDir, options.verbose);
    if (saveDir.empty())
        return report;
    Checker checker(options, report);
    // A chapter that ends with an error does not stop the ones after it; each starts a new run of
    // its own.
    for (int chapter : options.chapters)
        checker.checkChapter(chapter, saveDir);
    finish(saveDir);
    return report;
}

std::string describe(const Report& report) {
    std::ostringstream out;
    out << "| chapter | positions | passes checked | failed | seconds |\n|---|---|---|---|---|\n";
    char seconds[32];
    for (const ChapterSummary& c : report.chapters) {
        std::snprintf(seconds, sizeof seconds, "%.1f", c.seconds);
        out << "| " << c.chapter << " | " << c.positions << " | " << c.checked << " | " << c.failed << " | "
            << seconds << " |";
        if (!c.error.empty())
            out << " " << c.error;
        out << "\n";
    }
    bool header = false;
    for (const SegmentResult& r : report.results) {
        // A position that failed in both the ordinary and the plain pass of a round gives two rows
        // here.
        if (r.passed || !r.gating)
            continue;
        if (!header) {
            out << "\n| chapter | position | segment | variant | round | failure | column | life lost |\n"
                   "|---|---|---|---|---|---|---|---|\n";
            header = true;
        }
        char where[32];
        std::snprintf(where, sizeof where, "%.1f", static_cast<double>(r.whereTiles));
        char lost[32];
        std::snprintf(lost, sizeof lost, "%.0f %%", static_cast<double>(r.lifeLost * 100.f));
        out << "| " << r.chapter << " | " << r.order << " | " << r.segment << " | " << r.variant << " | "
            << r.round << " | " << r.cause << " | " << where << " | " << lost << " |\n";
    }
    return out.str();
}

namespace {

// What the difficulty table says about one position in one variant, gathered over the rounds.
// presses starts at -1 so that a position passed without any press (0) differs from one never
// passed, which prints as "-".
struct Line {
    int presses = -1; // fewest over the checked rounds that passed
    int windowFirst = 0;
    int windowTop = 0;
    bool doubleJump = false;   // the clean line used one
    bool doubleNeeded = false; // the single-jump proof fell here
    bool slide = false;
};

// Smallest, middle and largest value, with zeros left out because they mean no press. An even
// count takes the upper of the two middle values: 0, 4, 2, 9, 7 becomes 2, 4, 7, 9 and gives "2 /
// 7 / 9". The vector is a copy, so the caller's stays unsorted.
std::string spread(std::vector<int> values) {
    values.erase(std::remove(values.begin(), values.end(), 0), values.end());
    if (values.empty())
        return "-";
    std::sort(values.begin(), values.end());
    return std::to_string(values.front()) + " / " + std::to_string(values[values.size() / 2]) + " / " +
           std::to_string(values.back());
}

// The same middle value as in spread, but 0 when nothing is left after the zeros are dropped.
int medianOf(std::vector<int> values) {
    values.erase(std::remove(values.begin(), values.end(), 0), values.end());
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

std::string describeDifficulty(const Report& report, int firstRound) {
    // chapter -> position -> variant -> line
    std::map<int, std::map<int, std::map<int, Line>>> lines;
    std::map<std::pair<int, int>, std::string> names;
    // The double-jump proof: a position needs one when the single-jump bot fell there at every
    // round it played in some variant.
    std::map<int, std::set<int>> proofRounds;             // chapter -> rounds played
    std::map<std::tuple<int, int, int>, int> singleFalls; // (chapter, position, variant) -> falls
    for (const SegmentResult& r : report.results)
        if (r.singleJumpsOnly) {
            proofRounds[r.chapter].insert(r.round);
            if (r.cause == "fell")
                ++singleFalls[{r.chapter, r.order, r.variant}];
        }
    // Compares the falls with the rounds the proof really played for the chapter: falls at rounds
    // 1, 2 and 3 of three played mean needed, falls at two of them do not.
    const auto needsDoubleJump = [&](int chapter, int order, int variant) {
        const auto it = singleFalls.find({chapter, order, variant});
        return it != singleFalls.end() && it->second == static_cast<int>(proofRounds[chapter].size());
    };
    // A plain pass that came through measures a position the ordinary one ran in a dash or a fever.
    std::map<std::tuple<int, int, int, int>, const SegmentResult*> plain; // (chapter, order, variant, round)
    for (const SegmentResult& r : report.results)
        if (r.plain && r.passed)
            plain[{r.chapter, r.order, r.variant, r.round}] = &r;
    // Swaps in the plain result only where the ordinary pass made no press and the plain one
    // passed; otherwise the ordinary result stands. The pointers lead into report.results, which
    // must not change while they are in use.
    const auto onFoot = [&](const SegmentResult& r) -> const SegmentResult& {
        if (r.presses > 0)
            return r;
        const auto it = plain.find({r.chapter, r.order, r.variant, r.round});
        return it != plain.end() ? *it->second : r;
    };
    for (const SegmentResult& ordinary : report.results) {
        if (ordinary.singleJumpsOnly || ordinary.plain)
            continue;
        const SegmentResult& r = onFoot(ordinary);
        Line& line = lines[r.chapter][r.order][r.variant];
        names[{r.chapter, r.order}] = r.segment;
        // With plain and proof results already skipped, a result that does not gate is from the
        // top round. It gives its window and nothing else, so it cannot affect the fewest presses
        // or the jump and slide marks.
        if (!ordinary.gating) {
            line.windowTop = r.window;
            continue;
        }
        if (r.round == firstRound)
            line.windowFirst = r.window;
        // Both results must have passed: a plain pass that came through does not hide an ordinary
        // one that failed.
        if (ordinary.passed && r.passed && (line.presses < 0 || r.presses < line.presses))
            line.presses = r.presses;
        line.doubleJump = line.doubleJump || r.doubleJump;
        line.doubleNeeded = needsDoubleJump(r.chapter, r.order, r.variant);
        line.slide = line.slide || r.slide;
    }
    std::ostringstream out;
    out << "\n| chapter | position | segment | variant | fewest presses | tightest window, round "
        << firstRound
        << " | at the top speed | double jump | slide |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& [chapter, positions] : lines)
        for (const auto& [order, variants] : positions)
            for (const auto& [variant, line] : variants)
                out << "| " << chapter << " | " << order << " | " << names[{chapter, order}] << " | "
                    << variant << " | "
                    << (line.presses < 0 ? std::string("-") : std::to_string(line.presses)) << " | "
                    << line.windowFirst << " | " << line.windowTop << " | "
                    << (line.doubleNeeded ? "needed"
                        : line.doubleJump ? "used"
                                          : "")
                    << " | " << (line.slide ? "yes" : "") << " |\n";
    out << "\n| chapter | presses min / median / max | window round " << firstRound
        << " min / median / max | window at the top speed | positions needing a double jump | needing a "
           "slide "
           "| median window, first third / last third |\n|---|---|---|---|---|---|---|\n";
    for (const auto& [chapter, positions] : lines) {
        std::vector<int> presses, first, top, firstThird, lastThird;
        int doubles = 0, slides = 0;
        const int count = static_cast<int>(positions.size());
        for (const auto& [order, variants] : positions) {
            bool dj = false, sl = false;
            for (const auto& [variant, line] : variants) {
                // A position never passed (-1) becomes 0 here, which spread then drops.
                presses.push_back(std::max(line.presses, 0));
                first.push_back(line.windowFirst);
                top.push_back(line.windowTop);
                // Whole-number thirds: of 20 positions, 20 / 3 = 6, so 0 to 5 are the first third
                // and 14 to 19 the last, and the middle takes the remainder. Below three positions
                // both thirds are empty and their medians are 0.
                if (order < count / 3)
                    firstThird.push_back(line.windowFirst);
                if (order >= count - count / 3)
                    lastThird.push_back(line.windowFirst);
                // One variant that needs the jump or the slide is enough, and the position counts
                // once however many variants do.
                dj = dj || line.doubleNeeded;
                sl = sl || line.slide;
            }
            doubles += dj ? 1 : 0;
            slides += sl ? 1 : 0;
        }
        out << "| " << chapter << " | " << spread(presses) << " | " << spread(first) << " | " << spread(top)
            << " | " << doubles << " | " << slides << " | " << medianOf(firstThird) << " / "
            << medianOf(lastThird) << " |\n";
    }
    return out.str();
}

} // namespace levelcheck

#include "LevelCheck.h"
#include "RunSession.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JSpriteBatchNode.h"
#include "Progress/AchieveMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/AutoPlayer.h"
#include "Run/CalcMgr.h"
#include "Run/GameMgr.h"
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

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace levelcheck {
namespace {

using engine::Director;

// The run's first speed and the rise of each round of the list.
constexpr float kFirstRoundSpeed = 1.2f;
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
    void reset(const BridgeLayer* first) {
        seen = {};
        count = 0;
        note(first, 0);
    }
    void note(const BridgeLayer* layer, int order) {
        seen[static_cast<size_t>(count % seen.size())] = {layer, order};
        ++count;
    }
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

struct Pass {
    int chapter;
    int variant;
    int round;
};

class Checker {
public:
    Checker(const Options& opts, Report& out) : options(opts), report(out) {}

    // Runs every pass of one chapter; false when the chapter cannot be run at all.
    void checkChapter(int chapter, const std::string& saveDir) {
        ChapterSummary summary;
        summary.chapter = chapter;
        const auto started = std::chrono::steady_clock::now();
        for (int variant : options.variants)
            for (int round = options.firstRound; round <= options.rounds; ++round) {
                std::string error;
                if (!runPass(Pass{chapter, variant, round}, saveDir, summary, error)) {
                    summary.error = error;
                    break;
                }
            }
        summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        report.chapters.push_back(summary);
    }

private:
    bool runPass(const Pass& pass, const std::string& saveDir, ChapterSummary& summary, std::string& error) {
        Director& director = Director::getInstance();
        RunSession run;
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
        }

        AutoPlayer bot;
        FlowPositions flow;
        const BridgeLayer* newest = bridges->getCurBridgeLayer();
        flow.reset(newest);
        const float dt = options.frameSeconds;
        const float plainSeconds = static_cast<float>(positions) * BridgeMgr::kSegmentWidthPoints /
                                   (BridgeMgr::kSegmentSpeedPoints * speed);
        const int frameLimit = static_cast<int>(plainSeconds * kStuckFactor / dt) + 600;
        int under = 0;
        int fallOrder = -1;
        float fallColumn = 0.f;
        int deaths = 0;
        bool reviving = false;
        bool wrapped = false;
        float lifeBefore = stage->life;
        results[0].reached = true;

        int frame = 0;
        for (; frame < frameLimit && !wrapped && deaths < kMaxDeathsPerPass; ++frame) {
            bot.update(dt, *world);
            world->tick(dt);
            director.step(dt);
            if (!powers->peekPower(kPowerDash))
                stage->curSpeed = speed;
            if (bridges->getCurBridgeLayer() != newest) {
                newest = bridges->getCurBridgeLayer();
                flow.note(newest, bridges->getOrderIndex());
            }

            Hero* hero = stage->getCurHero();
            const float heroX = hero->getPositionX() - bridges->getPositionX();
            float column = 0.f;
            for (int i = 0; i < bridges->getFlowCount(); ++i) {
                const BridgeLayer* layer = bridges->getFlowLayer(i);
                const float left = layer->getPositionX();
                if (heroX >= left && heroX < left + layer->width) {
                    const int order = flow.orderOf(layer);
                    if (order >= 0 && order != under) {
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
                std::fprintf(stderr,
                             "trace: frame %d column %.2f y %.2f vy %.1f state %d landed %d jumps %d life %.1f\n",
                             frame, static_cast<double>(column), static_cast<double>(hero->getPositionY()),
                             static_cast<double>(hero->vy), hero->getCurState(), hero->isLanded() ? 1 : 0,
                             bot.getJumpPresses(), static_cast<double>(stage->life));
            SegmentResult& here = results[static_cast<size_t>(under)];
            if (stage->life < lifeBefore && stage->maxLife > 0.f)
                here.lifeLost += (lifeBefore - stage->life) / stage->maxLife;
            lifeBefore = stage->life;

            if (!stage->isHeroDead && hero->getPositionY() < kScreenBottom && fallOrder < 0) {
                fallOrder = under;
                fallColumn = column;
            } else if (hero->getPositionY() >= kScreenBottom && !stage->isHeroDead) {
                fallOrder = -1;
            }
            if (world->checkHeroJustDead()) {
                ++deaths;
                SegmentResult& at = results[static_cast<size_t>(fallOrder >= 0 ? fallOrder : under)];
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
            if (r.cause.empty() && r.lifeLost > options.maxLifeShare)
                r.cause = "life";
            r.passed = r.reached && r.cause.empty();
            if (!r.reached && r.cause.empty())
                r.cause = "not reached";
            ++summary.checked;
            if (!r.passed)
                ++summary.failed;
            if (options.verbose || !r.passed)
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
        if (r.passed)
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

} // namespace levelcheck

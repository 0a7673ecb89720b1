/*
 * Turns chapters and bot skills into measured runs, then into a Markdown table. play() works
 * between prepare() and finish(), resolves each skill and passes one seed at a time to playOne().
 * That builds a run, advances bot, world and director frame by frame, and copies the figures out
 * before endRun() takes the run down. Runs share the director singleton, so they go one after
 * another. A run that cannot start stops further play, but results already gathered stay in the
 * report, and describe() groups them by chapter and skill.
 */
#include "SkillTable.h"

#include "RunSession.h"

#include "Play/AutoPlayer.h"
#include "Play/GameMgr.h"
#include "Run/StageMgr.h"
#include "World/BridgeLayer.h"
#include "World/BridgeMgr.h"
#include "World/Hero.h"

#include "engine/Director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace levelcheck {
namespace {

// A hero this low has fallen out of the screen (the run ends it below -80).
constexpr float kScreenBottom = 0.f;

// The segment the hero was over ("name variant N"), for the log of where runs end.
std::string segmentUnderHero(const RunSession& run) {
    const Hero* hero = run.stage->getCurHero();
    BridgeMgr* bridges = run.world->getBridgeMgr();
    if (!hero || !bridges)
        return "?";
    // The left edge counts and the right edge does not, so a hero exactly on the seam between two
    // adjoining segments is placed in the right-hand one.
    for (int i = 0; i < bridges->getFlowCount(); ++i) {
        const BridgeLayer* layer = bridges->getFlowLayer(i);
        const float left = layer->getPositionX();
        if (hero->getPositionX() >= left && hero->getPositionX() < left + BridgeMgr::kSegmentWidthPoints)
            return layer->name + " variant " + std::to_string(layer->getVariant());
    }
    // Reached when no layer spans the hero's x, for instance over a gap or with no layers at all.
    return "?";
}

// If the run cannot start, `error` is set and the result holds only chapter, skill and seed;
// play() then discards it.
RunResult playOne(const PlayOptions& options, int chapter, const AutoPlayer::Skill& skill, long seed,
                  const std::string& saveDir, std::string& error) {
    RunResult result;
    result.chapter = chapter;
    result.skill = skill.name;
    result.seed = seed;
    RunSession run;
    if (!startRun(chapter, seed, saveDir, options.lifeSavingLevel, run, error))
        return result;
    engine::Director& director = engine::Director::getInstance();
    // The countdown is over: the life starts draining as it does in the run scene.
    run.world->startTickForLife();
    AutoPlayer bot;
    // The bot's seed depends on run seed and chapter but not on skill: seed 1 in chapter 2 gives
    // 7921 for every skill.
    bot.setSkill(skill, static_cast<uint32_t>(seed * 7919 + chapter));
    const float dt = options.frameSeconds;
    // Truncated to whole frames; 900 s at 1/60 s allows about 54000 of them.
    const long frameLimit = static_cast<long>(options.maxSeconds / dt);
    bool fell = false;
    long frame = 0;
    float lifeBefore = run.stage->life;
    for (; frame < frameLimit; ++frame) {
        // The bot acts on the world as the last frame left it, and its input is in place before
        // the world and then the director advance.
        bot.update(dt, *run.world);
        run.world->tick(dt);
        director.step(dt);
        result.topSpeed = std::max(result.topSpeed, run.stage->curSpeed);
        // The drain takes its fixed amount on its timer; anything else that lowers the life is a hit.
        const float change = run.stage->life - lifeBefore;
        // Only the frame's net change is seen. With a drain of 1 and a full life of 100, a drop
        // from 80 to 79 is ignored, while a drop from 80 to 70 adds 0.1 to the damage.
        if (change > 0.f)
            ++result.lifeItems;
        else if (change < 0.f && std::fabs(-change - run.world->getLifeDrain()) > 1e-3f &&
                 run.stage->maxLife > 0.f)
            result.damage += -change / run.stage->maxLife;
        lifeBefore = run.stage->life;
        if (const Hero* hero = run.stage->getCurHero())
            fell = fell || hero->getPositionY() < kScreenBottom;
        // Tested after the fall check above, so a fall in the dying frame still counts. Once set,
        // `fell` stays set and decides the cause.
        if (run.world->checkHeroJustDead()) {
            result.ended = true;
            result.cause = fell ? "fell" : "life";
            result.where = segmentUnderHero(run);
            // The break skips the loop's own increment, so the dying frame is added here; a death
            // in the first frame lasts one frame, not zero.
            ++frame;
            break;
        }
    }
    result.seconds = static_cast<float>(frame) * dt;
    // Read while the stage still exists: endRun() below takes it down with the scene.
    result.meters = run.stage->getMeter();
    result.coins = run.stage->coinCnt;
    bot.releaseAll();
    endRun();
    if (options.verbose)
        std::fprintf(stderr,
                     "skilltable: chapter %d %s seed %ld: %.1f s, %d m, %d coins, top speed %.2f, %d life "
                     "items, %.0f %% damage, %s\n",
                     chapter, skill.name, seed, static_cast<double>(result.seconds), result.meters,
                     result.coins, static_cast<double>(result.topSpeed), result.lifeItems,
                     static_cast<double>(result.damage * 100.f),
                     result.ended ? (result.cause + " in " + result.where).c_str() : "still running");
    return result;
}

// Takes its own copy to sort. An even count yields the upper of the two middle values: for 10
// runs, index 5, the sixth smallest.
template <class T> T median(std::vector<T> values) {
    if (values.empty())
        return T{};
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The values are passed as doubles, so `format` needs exactly three floating-point conversions,
// even for the whole-number metres and coins.
template <class T> std::string spread(std::vector<T> values, const char* format) {
    if (values.empty())
        return "-";
    std::sort(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<double>(values.front()),
                  static_cast<double>(median(values)), static_cast<double>(values.back()));
    return text;
}

} // namespace

PlayReport play(const PlayOptions& options) {
    PlayReport report;
    const std::string saveDir = prepare(options.assetsDir, options.verbose);
    if (saveDir.empty()) {
        report.error = "no temporary save folder";
        return report;
    }
    for (int chapter : options.chapters)
        for (const std::string& name : options.skills) {
            // For example, "0.25:3:0.1" gives a reaction of 0.25 s, 3 late frames and a missed
            // share of 0.1; other text is looked up as a preset name.
            AutoPlayer::Skill skill;
            float reaction = 0.f, miss = 0.f;
            int late = 0;
            // "R:E:M" tries a skill that is not a preset: reaction seconds, late frames, missed share.
            if (std::sscanf(name.c_str(), "%f:%d:%f", &reaction, &late, &miss) == 3)
                skill = AutoPlayer::Skill{name.c_str(), reaction, late, miss};
            else if (!AutoPlayer::skillNamed(name.c_str(), skill)) {
                report.error = "unknown skill " + name;
                break;
            }
            // Seeds count up from options.seed and restart for each chapter and skill, so skills
            // are compared on the same seeds. Once an error is set, this condition keeps later
            // skills and chapters from playing.
            for (int i = 0; i < options.runs && report.error.empty(); ++i) {
                std::string error;
                RunResult r = playOne(options, chapter, skill, options.seed + i, saveDir, error);
                if (!error.empty()) {
                    report.error = "chapter " + std::to_string(chapter) + ": " + error;
                    break;
                }
                report.runs.push_back(r);
            }
        }
    // Reached after errors too, so a successful prepare() is matched by finish().
    finish(saveDir);
    return report;
}

std::string describe(const PlayReport& report) {
    std::ostringstream out;
    out << "| chapter | skill | runs | ended | seconds min / median / max | metres min / median / max | "
           "coins "
           "min / median / max | top speed median |\n|---|---|---|---|---|---|---|---|\n";
    // Groups keep the order of their first run. Each has at least one run, so the medians below
    // never work on an empty list.
    std::vector<std::pair<int, std::string>> groups;
    for (const RunResult& r : report.runs)
        if (std::find(groups.begin(), groups.end(), std::make_pair(r.chapter, r.skill)) == groups.end())
            groups.emplace_back(r.chapter, r.skill);
    for (const auto& [chapter, skill] : groups) {
        std::vector<float> seconds, speeds;
        std::vector<int> meters, coins;
        int ended = 0;
        for (const RunResult& r : report.runs) {
            if (r.chapter != chapter || r.skill != skill)
                continue;
            seconds.push_back(r.seconds);
            speeds.push_back(r.topSpeed);
            meters.push_back(r.meters);
            coins.push_back(r.coins);
            ended += r.ended ? 1 : 0;
        }
        char speed[32];
        std::snprintf(speed, sizeof speed, "%.2f", static_cast<double>(median(speeds)));
        out << "| " << chapter << " | " << skill << " | " << seconds.size() << " | " << ended << " | "
            << spread(seconds, "%.0f / %.0f / %.0f") << " | " << spread(meters, "%.0f / %.0f / %.0f") << " | "
            << spread(coins, "%.0f / %.0f / %.0f") << " | " << speed << " |\n";
    }
    if (!report.error.empty())
        out << "\nerror: " << report.error << "\n";
    return out.str();
}

} // namespace levelcheck

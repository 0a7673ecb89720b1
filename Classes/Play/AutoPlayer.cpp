#include "Play/AutoPlayer.h"

#include "App/GameCommon.h"
#include "Play/RunButtons.h"
#include "Run/PowerFlag.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/BlockBox.h"
#include "World/BridgeLayer.h"
#include "World/BridgeMgr.h"
#include "World/GameItem.h"
#include "World/Hero.h"

#include <algorithm>
#include <cstring>

using namespace engine;

namespace {

// How far ahead the bot looks, and how far behind the hero's feet it still keeps blocks.
constexpr float kLookAheadPoints = 420.f;
constexpr float kLookBehindPoints = 60.f;
// A path is safe when it runs this far without a fault, or lands after a jump and runs on for
// kRunAfterLandingPoints.
constexpr float kHorizonPoints = 330.f;
constexpr float kRunAfterLandingPoints = 40.f;
// A foreseen landing needs this much of the feet over the block: a player does not aim for the
// very corner.
constexpr float kLandOverlapPoints = 6.f;
// Feet anywhere in a block's height still land on its top (the hero lands on the next frame, and a
// frame of falling at 1/30 s goes 18 points deep).
constexpr float kLandDepthPoints = 18.f;
// Overlaps smaller than this are touching, not hitting.
constexpr float kTouchPoints = 0.5f;
// Monsters are given this much room.
constexpr float kMonsterMarginPoints = 3.f;
// Below this the hero has fallen into a pit: nothing on screen can catch it.
constexpr float kPitY = -2.f;
// The longest path foreseen, in frames, and the value of a path that comes through.
constexpr int kMaxFrames = 400;
constexpr int kSafe = 1 << 20;
// When no path is safe the bot waits while running on still works for this many frames.
constexpr int kWaitFrames = 2;
// The moments of a second press tried after a jump, in frames from now.
constexpr int kFirstDoubleFrame = 4;
constexpr int kDoubleFrameStep = 3;
constexpr int kLastDoubleFrame = 48;
// Power flags the bot reads: the hero carried by the dash or a transition, and the grace period.
constexpr int kPowerDashRunning = PowerFlag::DashRunning;
constexpr int kPowerCarried = PowerFlag::MovedByTransition;
constexpr int kPowerGracePeriod = PowerFlag::GracePeriod;
// The fever course has no blocks but a floor at this height.
constexpr float kFeverFloorY = 76.f;
// A press window is counted up to this many frames after the press.
constexpr int kMaxWindowFrames = 60;
// Frames a player takes to notice a press that did not happen.
constexpr int kMissNoticeFrames = 6;

} // namespace

bool AutoPlayer::skillNamed(const char* name, Skill& out) {
    for (const Skill& preset : {perfect(), expert(), casual(), novice()})
        if (std::strcmp(preset.name, name) == 0) {
            out = preset;
            return true;
        }
    return false;
}

void AutoPlayer::setSkill(const Skill& playing, uint32_t seed) {
    skill = playing;
    random.seed(seed);
    pendingPressFrames = -1;
    missedFrames = 0;
}

void AutoPlayer::decidePress() {
    if (missedFrames > 0)
        return;
    if (skill.missShare > 0.f && std::uniform_real_distribution<float>(0.f, 1.f)(random) < skill.missShare) {
        // The finger slipped; the player sees it only once the hero fails to rise.
        missedFrames = kMissNoticeFrames;
        return;
    }
    const int late = skill.timingErrorFrames > 0
                         ? std::uniform_int_distribution<int>(0, skill.timingErrorFrames)(random)
                         : 0;
    if (late == 0)
        press();
    else
        pendingPressFrames = late - 1;
}

AutoPlayer::AutoPlayer() {
    // Room for every block of four segments on screen: no allocation while playing.
    boxes.reserve(4 * 30 * 17);
    mobs.reserve(kMaxSightings);
}

void AutoPlayer::releaseAll() {
    if (buttons != nullptr && jumpHeld)
        buttons->jumpBtnUp();
    if (buttons != nullptr && slideHeld)
        buttons->slideBtnUp();
    jumpHeld = slideHeld = false;
}

void AutoPlayer::press() {
    buttons->jumpBtnClicked();
    jumpHeld = true;
    ++jumpPresses;
}

void AutoPlayer::holdSlide(bool hold) {
    if (hold == slideHeld)
        return;
    if (hold)
        buttons->slideBtnClicked();
    else
        buttons->slideBtnUp();
    slideHeld = hold;
}

void AutoPlayer::update(float dtSeconds, RunButtons& runButtons) {
    if (buttons != &runButtons)
        releaseAll();
    buttons = &runButtons;
    // A press lasts one frame: holding jump would jump again at every landing.
    if (jumpHeld) {
        buttons->jumpBtnUp();
        jumpHeld = false;
    }
    StageMgr* stage = StageMgr::getInstance();
    const Hero* hero = stage->getCurHero();
    const BridgeMgr* bridges = hero != nullptr ? hero->getBridgeMgr() : nullptr;
    if (hero == nullptr || bridges == nullptr || stage->isHeroDead || stage->isContinuing ||
        stage->isRunOver || !hero->animEnabled || !(dtSeconds > 0.f)) {
        releaseAll();
        pendingPressFrames = -1;
        return;
    }
    if (missedFrames > 0)
        --missedFrames;
    // A press already decided on comes when it comes: the player does not think again meanwhile.
    if (pendingPressFrames >= 0) {
        if (pendingPressFrames-- == 0)
            press();
        return;
    }
    // While the hero is carried (the dash, a transition) the buttons do nothing useful.
    if (const PowerMgr* pm = stage->powerMgr)
        if (pm->peekPower(kPowerDashRunning) || pm->peekPower(kPowerCarried)) {
            holdSlide(false);
            return;
        }
    look(*hero, *bridges, dtSeconds);

    if (onGround(*hero)) {
        const int runSurvives = simulate(*hero, Plan{}, dtSeconds);
        if (runSurvives == kSafe) {
            holdSlide(false);
            return;
        }
        Plan best;
        int bestSurvives = runSurvives;
        for (int second = -1; second <= kLastDoubleFrame;
             second = second < 0 ? kFirstDoubleFrame : second + kDoubleFrameStep) {
            const Plan jump{false, 0, second};
            const int survives = simulate(*hero, jump, dtSeconds);
            if (survives == kSafe) {
                holdSlide(false);
                if (measureWindows)
                    measurePressWindow(*hero, dtSeconds);
                decidePress();
                return;
            }
            if (survives > bestSurvives) {
                best = jump;
                bestSurvives = survives;
            }
        }
        const Plan slide{true, -1, -1};
        const int slideSurvives = simulate(*hero, slide, dtSeconds);
        if (slideSurvives == kSafe || (slideSurvives > bestSurvives && runSurvives <= kWaitFrames)) {
            holdSlide(true);
            return;
        }
        if (runSurvives > kWaitFrames || best.jumpFrame < 0) {
            holdSlide(false);
            return;
        }
        holdSlide(false);
        decidePress();
        return;
    }

    if (jumpsLeft(*hero) == 0)
        return;
    const int coastSurvives = simulate(*hero, Plan{}, dtSeconds);
    if (coastSurvives == kSafe)
        return;
    const int pressSurvives = simulate(*hero, Plan{false, 0, -1}, dtSeconds);
    if (pressSurvives == kSafe || (coastSurvives <= kWaitFrames && pressSurvives > coastSurvives)) {
        if (measureWindows && pressSurvives == kSafe)
            measurePressWindow(*hero, dtSeconds);
        decidePress();
    }
}

bool AutoPlayer::pressComesThrough(const Hero& hero, int fromFrame, float dtSeconds) const {
    if (!onGround(hero))
        return simulate(hero, Plan{false, fromFrame, -1}, dtSeconds) == kSafe;
    for (int second = -1; second <= kLastDoubleFrame;
         second = second < 0 ? kFirstDoubleFrame : second + kDoubleFrameStep)
        if (simulate(hero, Plan{false, fromFrame, second < 0 ? -1 : fromFrame + second}, dtSeconds) == kSafe)
            return true;
    return false;
}

void AutoPlayer::measurePressWindow(const Hero& hero, float dtSeconds) {
    int later = 0;
    while (later < kMaxWindowFrames && pressComesThrough(hero, later + 1, dtSeconds))
        ++later;
    lastPressWindow = 1 + later;
}

bool AutoPlayer::onGround(const Hero& hero) const {
    return hero.isLanded() && hero.vy <= 0.f;
}

int AutoPlayer::jumpsLeft(const Hero& hero) const {
    switch (hero.getCurState()) {
    case Hero::kStateRun:
    case Hero::kStateSlide:
    case Hero::kStateCrash:
        return singleJumpsOnly ? 1 : 2;
    case Hero::kStateJump:
        return singleJumpsOnly ? 0 : 1;
    default:
        return 0;
    }
}

void AutoPlayer::look(const Hero& hero, const BridgeMgr& bridges, float dtSeconds) {
    StageMgr* stage = StageMgr::getInstance();
    const Node* space = hero.getParent();
    heroX = hero.getPositionX();
    const BridgeLayer* current = bridges.getCurBridgeLayer();
    const float segmentSpeed = current ? current->speed : BridgeMgr::kSegmentSpeedPoints;
    scrollPoints = segmentSpeed;
    stepX = segmentSpeed * stage->curSpeed * dtSeconds;

    boxes.clear();
    mobs.clear();
    const float fromX = heroX - kLookBehindPoints;
    // What came onto the screen less than a reaction time ago is not seen yet.
    const float screenAhead = GameCommon::getInstance()->designSize.width - heroX;
    const float seenAhead = screenAhead - skill.reactionSeconds * segmentSpeed * stage->curSpeed;
    sightPoints =
        std::max(0.f, skill.reactionSeconds > 0.f ? std::min(kLookAheadPoints, seenAhead) : kLookAheadPoints);
    const float toX = heroX + sightPoints;
    if (stage->isFever)
        boxes.push_back(
            Box{fromX - kLookAheadPoints, toX + kLookAheadPoints * 4.f, 0.f, kFeverFloorY, false, true});

    // In the grace period after a dash, a fever or a revival the hero passes through every block
    // but the safe floors, as a player soon learns; but the period ends, and a hero inside a roof
    // then is hurt: the other blocks hold nobody up and are still kept clear of.
    const bool grace = stage->powerMgr != nullptr && stage->powerMgr->peekPower(kPowerGracePeriod);
    size_t seen = 0;
    for (int i = 0; i < bridges.getFlowCount() && !stage->isFever; ++i) {
        const BridgeLayer* segment = bridges.getFlowLayer(i);
        if (segment == nullptr || !segment->isVisible())
            continue;
        const Vec2 world = segment->convertToWorldSpace(Vec2(0.f, 0.f));
        const Vec2 origin = space ? space->convertToNodeSpace(world) : world;
        for (const RefPtr<BlockBox>& block : segment->blocks) {
            if (block->isCloud && !segment->cloudShown && !grace)
                continue;
            const bool holds = !grace || block->rebornLandable;
            const Rect b = block->getBlockRect();
            const float minX = b.getMinX() + origin.x;
            const float maxX = b.getMaxX() + origin.x;
            if (maxX < fromX || minX > toX || boxes.size() == boxes.capacity())
                continue;
            boxes.push_back(Box{minX, maxX, b.getMinY() + origin.y, b.getMaxY() + origin.y, block->isCloud,
                                block->openAbove && holds});
        }
        for (const RefPtr<GameItem>& item : segment->items) {
            if (item->kind != GameItem::kKindMonster || !item->active)
                continue;
            Rect body = item->getBodyRect();
            body.origin.x += origin.x;
            body.origin.y += origin.y;
            if (body.getMaxX() < fromX || body.getMinX() > toX || mobs.size() == mobs.capacity())
                continue;
            // A monster that moved on screen by more than the world did walks by itself.
            float ownStep = 0.f;
            for (const Sighting& before : sightings)
                if (before.item == item.get()) {
                    ownStep = (body.getMinX() - before.screenX) + stepX;
                    break;
                }
            if (ownStep > 0.f) // it never walks backwards; the world paused or pushed back
                ownStep = 0.f;
            mobs.push_back(Mob{body, ownStep});
            if (seen < nextSightings.size())
                nextSightings[seen++] = Sighting{item.get(), body.getMinX()};
        }
    }
    for (size_t i = seen; i < nextSightings.size(); ++i)
        nextSightings[i] = Sighting{};
    sightings = nextSightings;
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.minX < b.minX; });
}

const AutoPlayer::Box* AutoPlayer::supportAt(float minX, float maxX, float feetY) const {
    const Box* best = nullptr;
    for (const Box& box : boxes) {
        if (box.minX >= maxX)
            break;
        if (box.maxX <= minX)
            continue;
        if (!box.top || box.maxY < feetY - kTouchPoints || box.maxY > feetY + Hero::kStepUpPoints)
            continue;
        if (best == nullptr || box.maxY > best->maxY)
            best = &box;
    }
    return best;
}

bool AutoPlayer::hitsSomething(const Rect& rect, int frame) const {
    for (const Box& box : boxes) {
        if (box.minX >= rect.getMaxX() - kTouchPoints)
            break;
        if (box.cloud || box.maxX <= rect.getMinX() + kTouchPoints)
            continue;
        const float overlapY = std::min(box.maxY, rect.getMaxY()) - std::max(box.minY, rect.getMinY());
        if (overlapY <= kTouchPoints)
            continue;
        // Under the feet, or a step low enough to run onto.
        if (box.maxY <= rect.getMinY() + Hero::kStepUpPoints)
            continue;
        return true;
    }
    for (const Mob& mob : mobs) {
        // A walking monster is met before it walks in the frame (the segment tests contacts first),
        // and the hero meets it anywhere along that frame's walk: cover the whole sweep.
        Rect body = mob.body;
        body.origin.x += mob.ownStepX * static_cast<float>(frame + 1) - kMonsterMarginPoints;
        body.origin.y -= kMonsterMarginPoints;
        body.size.width += 2.f * kMonsterMarginPoints - mob.ownStepX;
        body.size.height += 2.f * kMonsterMarginPoints;
        if (body.intersectsRect(rect))
            return true;
    }
    return false;
}

const AutoPlayer::Box* AutoPlayer::landingUnder(float minX, float maxX, float feetY,
                                                float feetYBefore) const {
    const Box* floor = nullptr;
    for (const Box& box : boxes) {
        if (box.minX >= maxX - kLandOverlapPoints)
            break;
        if (!box.top || (floor != nullptr && box.maxY <= floor->maxY))
            continue;
        // Feet that cross a top, or are already a little into it, stand on it. Feet that only
        // reach over a block's corner must reach further than they sink in, or they slide down
        // its side.
        const bool spans = minX < box.minX && maxX > box.maxX;
        const float sink = box.maxY - feetY;
        const float reach = std::min(maxX, box.maxX) - std::max(minX, box.minX);
        if (!spans && reach < std::max(kLandOverlapPoints, sink + kTouchPoints * 4.f))
            continue;
        if (box.maxY >= feetY && box.maxY <= feetYBefore + kLandDepthPoints)
            floor = &box;
    }
    return floor;
}

int AutoPlayer::simulate(const Hero& hero, const Plan& plan, float dtSeconds) const {
    const float worldSpeed = StageMgr::getInstance()->curSpeed;
    float y = hero.getPositionY();
    float yBefore = y; // the feet a frame earlier
    float vy = hero.vy;
    bool air = !onGround(hero);
    bool wasInAir = air;
    int jumps = jumpsLeft(hero);
    float advance = 0.f;
    float groundRun = 0.f;
    const int lastPress = std::max(plan.jumpFrame, plan.doubleFrame);

    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if ((frame == plan.jumpFrame || frame == plan.doubleFrame) && jumps > 0) {
            vy = Hero::kJumpSpeed;
            air = wasInAir = true;
            --jumps;
        }
        // The hero runs a fast frame in sub-steps; so does its foresight.
        const int steps = Hero::subStepsFor(dtSeconds, worldSpeed, scrollPoints, vy);
        const float stepSeconds = dtSeconds / static_cast<float>(steps);
        const float stepAdvance = stepX / static_cast<float>(steps);
        const float fallCap = Hero::fallCapFor(worldSpeed) / static_cast<float>(steps);
        for (int step = 0; step < steps; ++step) {
            // A step as the hero lives it: the world moves on; the feet are judged where they are
            // (a landing from the last fall counts now, and lifts them onto the top); the body
            // meets walls and monsters there; then the hero rises or falls.
            advance += stepAdvance;
            const Size size = (!air && plan.slide) ? Hero::kSlideContactSize : Hero::kRunContactSize;
            const float minX = heroX + advance - size.width * 0.5f;
            const float maxX = minX + size.width;
            bool dropped = false;
            if (!air) {
                if (const Box* support = supportAt(minX, maxX, y)) {
                    y = std::max(y, support->maxY);
                } else {
                    air = wasInAir = dropped = true;
                    vy = Hero::kDropSpeed;
                }
            }
            if (air && !dropped && vy < 0.f)
                if (const Box* floor = landingUnder(minX, maxX, y, yBefore)) {
                    y = floor->maxY;
                    vy = 0.f;
                    air = false;
                    jumps = 2;
                    groundRun = 0.f;
                }
            if (hitsSomething(Rect(minX, y, size.width, size.height), frame) || y < kPitY)
                return frame;
            yBefore = y;
            if (air) {
                Hero::stepVertical(y, vy, stepSeconds, worldSpeed, fallCap);
                continue;
            }
            groundRun += stepAdvance;
            // Beyond what the player has seen, the way looks clear.
            if (advance >= std::min(kHorizonPoints, sightPoints))
                return kSafe;
            if (wasInAir && frame > lastPress && groundRun >= kRunAfterLandingPoints)
                return kSafe;
        }
    }
    return kMaxFrames;
}

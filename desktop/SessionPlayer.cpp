#include "SessionPlayer.h"

#include "ButtonList.h"
#include "ProcessMemory.h"
#include "RunOptions.h"

#include "App/GameCommon.h"
#include "JLib/JSceneLayer.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace desktop {
namespace {

struct ButtonRole {
    const char* picture;
    int weight;
    const char* action;
};

// How keen the player is on each button. Starting runs and buying come first, so a session spends
// most of its time running and its coins; the title's exit and the run's own jump and slide buttons
// (the run's controller presses those) are never tapped.
constexpr ButtonRole kRoles[] = {
    {"bn_exit.png", 0, ""},
    {"bn_jump.png", 0, ""},
    {"bn_slide.png", 0, ""},
    {"btn_menu.png", 0, ""},
    {"bn_start.png", 8, "start"},
    {"bn_chapter.png", 5, "start"},
    {"bn_powerup.png", 5, ""},
    {"menu_bn_resume.png", 6, ""},
    {"menu_bn_powerup.png", 1, ""},
    {"bingo_bn_start.png", 6, "bingo"},
    {"bn_itembuy.png", 4, "purchase"},
    {"bn_normalup.png", 4, "purchase"},
    {"bn_specialup.png", 4, "purchase"},
    {"bn_open.png", 4, "purchase"},
    {"bn_open_star.png", 4, "purchase"},
    {"bn_pet_lvup.png", 4, "purchase"},
    {"bn_buy_coin.png", 4, "purchase"},
    {"common_bn_yes.png", 4, ""},
    {"common_bn_done.png", 4, ""},
    {"bn_dark_done.png", 4, ""},
    {"help_bn_skip.png", 4, ""},
    {"btn_back.png", 1, ""},
    {"bn_lock.png", 1, ""},
    {"image/blackDot.png", 1, ""},
    {"image/bn_kakao.png", 1, ""},
    {"point_bn_buy.png", 1, ""},
    {"btn_achieve.png", 1, ""},
    {"btn_options.png", 1, ""},
};
// The title goes on with a touch that no button takes: the player touches the middle of the screen.
constexpr int kTitleTouchWeight = 8;
constexpr int kDefaultWeight = 2;
constexpr int kChapterWeight = 5;

// The player's pauses between taps, and how long it stays on one scene before it presses back.
constexpr double kShortestThinkSeconds = 0.3;
constexpr double kLongestThinkSeconds = 1.5;
constexpr double kBoredOfSceneSeconds = 90.0;
// Now and then the phone goes into a pocket: how often and for how long.
constexpr double kFewestSecondsBetweenBackgrounds = 60.0;
constexpr double kMostSecondsBetweenBackgrounds = 300.0;
constexpr double kShortestBackgroundSeconds = 0.5;
constexpr double kLongestBackgroundSeconds = 3.0;
// How long a player keeps at one run before leaving it through the pause menu (the bot rarely
// falls, so without this one run would fill a session).
constexpr double kShortestPatienceSeconds = 60.0;
constexpr double kLongestPatienceSeconds = 600.0;
constexpr int kLeaveRunWeight = 50;
// One tap in this many is the back key instead.
constexpr int kBackKeyOneIn = 30;

bool isLoading() {
    const JSceneLayer* layer = GameCommon::getInstance()->curSceneLayer;
    return layer != nullptr && layer->getLoadingLayer() != nullptr;
}

} // namespace

SessionPlayer::SessionPlayer(unsigned long seed) : random(static_cast<std::mt19937::result_type>(seed)) {}

const char* SessionPlayer::actionOf(const std::string& picture) {
    for (const ButtonRole& role : kRoles)
        if (picture == role.picture)
            return role.action;
    return "";
}

int SessionPlayer::weightOf(int sceneType, const std::string& picture) {
    // On the title the back key and the exit button end the game: the session would stop.
    if (sceneType == SceneType::Main && picture == "btn_back.png")
        return 0;
    // A visit to a shop or the achievements is a look around, not a stay.
    const bool visit = sceneType == SceneType::CoinShop || sceneType == SceneType::StarShop ||
                       sceneType == SceneType::Achieve;
    if (visit && picture == "btn_back.png")
        return kDefaultWeight * 3;
    for (const ButtonRole& role : kRoles)
        if (picture == role.picture)
            return role.weight;
    // The chapters' own pictures ("chapter_03.png") lead to the power-up scene and the run.
    if (picture.rfind("chapter_", 0) == 0)
        return kChapterWeight;
    return kDefaultWeight;
}

void SessionPlayer::setPhase(const std::string& now) {
    if (now == phase)
        return;
    phase = now;
    // The kill tool reads these lines as they come, so they go out at once.
    std::fprintf(stderr, "session: phase %s\n", phase.c_str());
    std::fflush(stderr);
}

void SessionPlayer::audit(const char* when) {
    const std::vector<std::string> found = saveAudit.check();
    for (const std::string& problem : found)
        engine::log("session: save check failed (%s): %s", when, problem.c_str());
    problems += static_cast<int>(found.size());
    // Memory at a comparable moment (the scene just changed after a run), for the soak.
    std::fprintf(stderr, "session: audit %s %s %s rssKiB=%ld at=%.0f heapKiB=%ld heapReservedKiB=%ld\n", when,
                 found.empty() ? "ok" : "FAILED", SaveAudit::summary().c_str(), ProcessMemory::residentKiB(),
                 auditSeconds, ProcessMemory::liveHeapKiB(), ProcessMemory::heapReservedKiB());
    std::fflush(stderr);
}

ScriptCommand SessionPlayer::command(ScriptCommand::Type type, double nowSeconds) const {
    ScriptCommand cmd;
    cmd.type = type;
    cmd.atSeconds = nowSeconds;
    return cmd;
}

std::vector<ScriptCommand> SessionPlayer::decide(double now) {
    std::vector<ScriptCommand> out;
    auto uniform = [this](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    auditSeconds = now;
    if (!launched) {
        launched = true;
        audit("launch");
        nextBackgroundSeconds =
            now + uniform(kFewestSecondsBetweenBackgrounds, kMostSecondsBetweenBackgrounds);
    }
    if (foregroundAtSeconds >= 0.0) {
        if (now >= foregroundAtSeconds) {
            foregroundAtSeconds = -1.0;
            nextActionSeconds = now + kLongestThinkSeconds;
            out.push_back(command(ScriptCommand::Type::Foreground, now));
        }
        return out;
    }

    const int sceneType = GameCommon::getInstance()->getCurSceneType();
    GameScene* run = currentRunScene();
    if (sceneType != lastSceneType || (run != nullptr) != inRun) {
        if (inRun && run == nullptr) {
            ++runs;
            audit(runFinished ? "after-run" : "left-run");
        }
        inRun = run != nullptr;
        runFinished = false;
        if (inRun)
            leaveRunAtSeconds = now + uniform(kShortestPatienceSeconds, kLongestPatienceSeconds);
        lastSceneType = sceneType;
        sceneSinceSeconds = now;
    }
    if (isLoading()) {
        setPhase("loading");
        return out;
    }
    if (now >= nextBackgroundSeconds) {
        nextBackgroundSeconds =
            now + uniform(kFewestSecondsBetweenBackgrounds, kMostSecondsBetweenBackgrounds);
        foregroundAtSeconds = now + uniform(kShortestBackgroundSeconds, kLongestBackgroundSeconds);
        setPhase("background");
        out.push_back(command(ScriptCommand::Type::Background, now));
        return out;
    }
    if (run != nullptr) {
        switch (run->getPhase()) {
        case GameScene::Phase::Running:
            setPhase("run");
            // The run's controller plays; a player who has seen enough pauses to leave the run.
            if (now >= leaveRunAtSeconds && now >= nextActionSeconds) {
                nextActionSeconds = now + kLongestThinkSeconds;
                out.push_back(command(ScriptCommand::Type::Key, now));
                out.back().key = ScriptCommand::PlayKey::Pause;
                out.back().pressed = true;
                out.push_back(out.back());
                out.back().pressed = false;
            }
            return out;
        case GameScene::Phase::Loading:
        case GameScene::Phase::Countdown:
            // The help pages before a first run and a pause menu over the countdown wait for a tap.
            setPhase("run");
            break;
        case GameScene::Phase::Paused:
            setPhase("pause");
            break;
        case GameScene::Phase::Dead:
            setPhase("offer");
            break;
        case GameScene::Phase::Result:
            runFinished = true;
            setPhase("result");
            break;
        }
    } else {
        setPhase("menu " + std::to_string(sceneType));
    }
    if (now < nextActionSeconds)
        return out;
    nextActionSeconds = now + uniform(kShortestThinkSeconds, kLongestThinkSeconds);

    const nlohmann::json buttons = listButtons(engine::Director::getInstance().getRunningScene());
    const bool mayGoBack = sceneType != SceneType::Main && run == nullptr;
    if (mayGoBack && (now - sceneSinceSeconds > kBoredOfSceneSeconds ||
                      std::uniform_int_distribution<int>(1, kBackKeyOneIn)(random) == 1)) {
        sceneSinceSeconds = now;
        out.push_back(command(ScriptCommand::Type::Back, now));
        return out;
    }
    if (!chooseTap(buttons, sceneType, now, out) && mayGoBack &&
        now - sceneSinceSeconds > kLongestThinkSeconds * 4)
        out.push_back(command(ScriptCommand::Type::Back, now));
    return out;
}

bool SessionPlayer::chooseTap(const nlohmann::json& buttons, int sceneType, double now,
                              std::vector<ScriptCommand>& out) {
    std::vector<const nlohmann::json*> candidates;
    std::vector<int> weights;
    for (const nlohmann::json& b : buttons) {
        if (!b.value("enabled", false) || !b.value("reachable", false))
            continue;
        const int weight = weightOf(sceneType, b.value("picture", std::string()));
        if (weight <= 0)
            continue;
        candidates.push_back(&b);
        weights.push_back(weight);
    }
    const nlohmann::json screenMiddle = {{"picture", ""},
                                         {"tapX", GameCommon::getInstance()->designSize.width / 2.f},
                                         {"tapY", GameCommon::getInstance()->designSize.height / 2.f}};
    if (sceneType == SceneType::Main) {
        candidates.push_back(&screenMiddle);
        weights.push_back(kTitleTouchWeight);
    }
    // Leaving a run the player has had enough of: the pause menu's power-up button.
    if (inRun && now >= leaveRunAtSeconds) {
        for (size_t i = 0; i < candidates.size(); ++i)
            if (candidates[i]->value("picture", std::string()) == "menu_bn_powerup.png")
                weights[i] = kLeaveRunWeight;
    }
    if (candidates.empty())
        return false;
    const nlohmann::json& pick =
        *candidates[std::discrete_distribution<size_t>(weights.begin(), weights.end())(random)];
    const std::string picture = pick.value("picture", std::string());
    const char* action = actionOf(picture);
    if (*action != '\0' && std::strcmp(action, "start") != 0)
        setPhase(std::string(action) + " " + picture);
    if (sceneType == SceneType::StarShop && picture != "btn_back.png")
        setPhase("store " + picture);
    if (std::getenv("VARNETIDE_SESSION_TRACE"))
        std::fprintf(stderr, "session: tap %d %s of %zu\n", sceneType, picture.c_str(), candidates.size());
    ScriptCommand tap = command(ScriptCommand::Type::Tap, now);
    tap.xPoints = pick.value("tapX", 0.f);
    tap.yPoints = pick.value("tapY", 0.f);
    out.push_back(tap);
    return true;
}

} // namespace desktop

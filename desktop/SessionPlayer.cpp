#include "SessionPlayer.h"

#include "ButtonList.h"
#include "ProcessMemory.h"
#include "RunOptions.h"

#include "App/GameCommon.h"
#include "JLib/JSceneLayer.h"
#include "JLib/JSwellButton.h"
#include "Progress/InfoTable.h"
#include "Scenes/BingoGame.h"
#include "Scenes/PowerScene.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <algorithm>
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
// A player who has had enough of a run leaves it through the pause menu or, one time in this many,
// lets the hero fall and sees the result screen.
constexpr int kLetGoOneIn = 2;
// How keen a player with a goal is on the next step towards it.
constexpr int kGoalWeight = 40;
// The power-up scene's item buttons are "guide_item_iconNN.png", NN the item's number plus one.
constexpr const char* kItemIconPrefix = "guide_item_icon";
// The continuation the offer goal buys before its run: another life.
constexpr int kRebornItem = 1;

struct GoalName {
    SessionPlayer::Goal goal;
    const char* name;
};
constexpr GoalName kGoalNames[] = {
    {SessionPlayer::Goal::None, "none"},         {SessionPlayer::Goal::Bingo, "bingo"},
    {SessionPlayer::Goal::Purchase, "purchase"}, {SessionPlayer::Goal::Store, "store"},
    {SessionPlayer::Goal::Result, "result"},     {SessionPlayer::Goal::Offer, "offer"},
};

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The item a power-up scene's item button sells, or -1.
int itemOfIcon(const std::string& picture) {
    if (!startsWith(picture, kItemIconPrefix))
        return -1;
    const int number = std::atoi(picture.c_str() + std::strlen(kItemIconPrefix));
    return number >= 1 ? number - 1 : -1;
}

// The answers of the common popups (too few coins, a store's answer, a notice): a goal leaves them
// to the ordinary weights.
bool isPopupAnswer(const std::string& picture) {
    return picture == "common_bn_yes.png" || picture == "common_bn_no.png" ||
           picture == "common_bn_done.png" || picture == "bn_dark_done.png" || picture == "help_bn_skip.png";
}

bool isLoading() {
    const JSceneLayer* layer = GameCommon::getInstance()->curSceneLayer;
    return layer != nullptr && layer->getLoadingLayer() != nullptr;
}

} // namespace

SessionPlayer::SessionPlayer(unsigned long seed, Goal goal, RunDriver* runDriver)
    : random(static_cast<std::mt19937::result_type>(seed)), goal(goal), runDriver(runDriver) {}

bool SessionPlayer::parseGoal(const std::string& name, Goal& out) {
    for (const GoalName& g : kGoalNames)
        if (name == g.name) {
            out = g.goal;
            return true;
        }
    return false;
}

const char* SessionPlayer::goalName(Goal goal) {
    for (const GoalName& g : kGoalNames)
        if (goal == g.goal)
            return g.name;
    return "none";
}

int SessionPlayer::goalWeightOf(Goal goal, int sceneType, const std::string& picture, bool starShop,
                                int selectedItem, int itemStock) {
    if (goal == Goal::None || isPopupAnswer(picture))
        return -1;
    const int item = itemOfIcon(picture);
    const bool ticketSelected = selectedItem == PowerScene::kBingoTicket;
    switch (sceneType) {
    case SceneType::Main:
        return 0; // the title's middle touch leads on
    case SceneType::Chapter:
        if (goal == Goal::Store)
            return starShop ? kGoalWeight : 0;
        return startsWith(picture, "chapter_") ? kGoalWeight : 0;
    case SceneType::Power:
        switch (goal) {
        case Goal::Bingo:
            if (item == PowerScene::kBingoTicket)
                return ticketSelected ? 0 : kGoalWeight;
            if (picture == "bn_itembuy.png")
                return ticketSelected ? kGoalWeight : 0;
            return picture == "bingo_bn_start.png" ? kGoalWeight : 0;
        case Goal::Purchase:
            if (item >= 1 && item < PowerScene::kBingoTicket)
                return kGoalWeight / 2;
            if (picture == "bn_itembuy.png")
                return selectedItem >= 1 && !ticketSelected ? kGoalWeight : 0;
            if (picture == "guide_cha_box.png")
                return kGoalWeight / 4; // a characteristic's row opens its upgrade
            return std::strcmp(actionOf(picture), "purchase") == 0 ? kGoalWeight : 0;
        case Goal::Store:
            return starShop ? kGoalWeight : 0;
        case Goal::Result:
        case Goal::Offer:
            // The offer of another life comes only to a run with one bought.
            if (goal == Goal::Offer && itemStock == 0) {
                if (item == kRebornItem)
                    return selectedItem == kRebornItem ? 0 : kGoalWeight;
                if (picture == "bn_itembuy.png")
                    return selectedItem == kRebornItem ? kGoalWeight : 0;
                return 0;
            }
            return picture == "bn_start.png" ? kGoalWeight : 0;
        case Goal::None:
            break;
        }
        return -1;
    case SceneType::Game:
        if (goal == Goal::Result || goal == Goal::Offer) {
            if (picture == "menu_bn_powerup.png" || picture == "bn_chapter.png")
                return 0; // stay for the run's end
            if (picture == "menu_bn_resume.png" || picture == "bn_powerup.png")
                return kGoalWeight; // back to the run, or round again for the next one
            // The offer: decline it for the result, take it for the offer's write.
            if (picture == "bn_cancel.png")
                return goal == Goal::Result ? kGoalWeight : 1;
            if (picture == "common_itembar.png")
                return goal == Goal::Offer ? kGoalWeight : 1;
            return -1;
        }
        // The other goals lie outside the run: the quickest way out.
        if (picture == "menu_bn_powerup.png" || picture == "bn_powerup.png")
            return kGoalWeight;
        return -1;
    case SceneType::StarShop:
        if (goal == Goal::Store)
            return startsWith(picture, "bn_buy_star") ? kGoalWeight : 0;
        return picture == "btn_back.png" ? kGoalWeight : 0;
    default:
        // The pet, character, achievement and coin scenes lie off every goal's way.
        if (goal == Goal::Store && starShop)
            return kGoalWeight;
        return picture == "btn_back.png" ? kGoalWeight : 0;
    }
}

bool SessionPlayer::startsGoalWrite(int sceneType, const std::string& picture, int selectedItem) const {
    const bool ticketBuy = picture == "bn_itembuy.png" && selectedItem == PowerScene::kBingoTicket;
    GameScene* run = currentRunScene();
    const bool offerOpen = run != nullptr && run->getPhase() == GameScene::Phase::Dead;
    switch (goal) {
    case Goal::Bingo:
        return ticketBuy || picture == "bingo_bn_start.png";
    case Goal::Purchase:
        return !ticketBuy && std::strcmp(actionOf(picture), "purchase") == 0;
    case Goal::Store:
        return sceneType == SceneType::StarShop && startsWith(picture, "bn_buy_star");
    case Goal::Result:
        return offerOpen && picture == "bn_cancel.png";
    case Goal::Offer:
        return offerOpen && picture == "common_itembar.png";
    case Goal::None:
        break;
    }
    return false;
}

void SessionPlayer::arm() {
    std::fprintf(stderr, "session: goal %s armed\n", goalName(goal));
    std::fflush(stderr);
}

void SessionPlayer::steer(bool on) {
    steering = on;
    if (runDriver != nullptr)
        runDriver->setSteering(on);
}

std::string SessionPlayer::bingoPhase() {
    const auto* power = dynamic_cast<const PowerScene*>(GameCommon::getInstance()->curSceneLayer);
    if (power == nullptr || power->getBingoGame() == nullptr)
        return "";
    if (power->getBingoGame()->isOpen())
        return "bingo board";
    // Closed, its prize not settled yet: the buy button stays off until then.
    if (power->getSelectedItem() == PowerScene::kBingoTicket && power->getBuyButton() != nullptr &&
        !power->getBuyButton()->isEnabled())
        return "bingo settle";
    return "";
}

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

void SessionPlayer::reportMemoryAfterRun(int sceneType, double nowSeconds) {
    // The scene after a run has loaded and the run's pictures are gone: the moment at which one
    // run end compares with another, however long the session has played.
    std::fprintf(stderr,
                 "session: memory after-run scene=%d rssKiB=%ld at=%.0f heapKiB=%ld heapReservedKiB=%ld\n",
                 sceneType, ProcessMemory::residentKiB(), nowSeconds, ProcessMemory::liveHeapKiB(),
                 ProcessMemory::heapReservedKiB());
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
            memoryAfterRun = MemoryAfterRun::AwaitingLoading;
        }
        inRun = run != nullptr;
        runFinished = false;
        if (inRun) {
            leaveRunAtSeconds = now + uniform(kShortestPatienceSeconds, kLongestPatienceSeconds);
            letGoWhenTired = std::uniform_int_distribution<int>(1, kLetGoOneIn)(random) == 1;
            // A run's end is what these goals are after: the hero is left to fall at once.
            const bool runsEnd = goal == Goal::Result || goal == Goal::Offer;
            steer(!runsEnd);
            if (!runsEnd && goal != Goal::None)
                leaveRunAtSeconds = now; // the goal lies outside the run
        }
        lastSceneType = sceneType;
        sceneSinceSeconds = now;
    }
    if (isLoading()) {
        setPhase("loading");
        if (memoryAfterRun == MemoryAfterRun::AwaitingLoading)
            memoryAfterRun = MemoryAfterRun::AwaitingLoaded;
        return out;
    }
    if (memoryAfterRun == MemoryAfterRun::AwaitingLoaded) {
        memoryAfterRun = MemoryAfterRun::Idle;
        reportMemoryAfterRun(sceneType, now);
    }
    if (goal == Goal::None && now >= nextBackgroundSeconds) {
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
            // The run's controller plays; a player who has seen enough lets the hero fall, or
            // pauses to leave the run.
            if (now >= leaveRunAtSeconds && steering && letGoWhenTired && goal == Goal::None) {
                steer(false);
            } else if (now >= leaveRunAtSeconds && steering && now >= nextActionSeconds) {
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
            // The run's books (and, with no continuation to offer, its result) are written once the
            // fall is seen: the next write after this is the one these goals are after.
            if (phase != "offer" && (goal == Goal::Result || goal == Goal::Offer))
                arm();
            setPhase("offer");
            break;
        case GameScene::Phase::Result:
            runFinished = true;
            setPhase("result");
            break;
        }
    } else {
        const std::string bingo = sceneType == SceneType::Power ? bingoPhase() : std::string();
        setPhase(bingo.empty() ? "menu " + std::to_string(sceneType) : bingo);
    }
    if (now < nextActionSeconds)
        return out;
    nextActionSeconds = now + uniform(kShortestThinkSeconds, kLongestThinkSeconds);

    const nlohmann::json buttons = listButtons(engine::Director::getInstance().getRunningScene());
    const bool mayGoBack = sceneType != SceneType::Main && run == nullptr;
    if (mayGoBack && goal == Goal::None &&
        (now - sceneSinceSeconds > kBoredOfSceneSeconds ||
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
    // The heads-up display's star-shop button is the right one of its two "point_bn_buy.png".
    float starShopX = -1.f;
    for (const nlohmann::json& b : buttons)
        if (b.value("picture", std::string()) == "point_bn_buy.png")
            starShopX = std::max(starShopX, b.value("tapX", 0.f));
    const auto* power = dynamic_cast<const PowerScene*>(GameCommon::getInstance()->curSceneLayer);
    const int selectedItem = power != nullptr ? power->getSelectedItem() : -1;
    const int rebornStock = InfoTable::getInstance()->getCurPurchasedItemCnt(kRebornItem);
    for (const nlohmann::json& b : buttons) {
        if (!b.value("enabled", false) || !b.value("reachable", false))
            continue;
        const std::string picture = b.value("picture", std::string());
        const bool starShop = picture == "point_bn_buy.png" && b.value("tapX", 0.f) == starShopX;
        int weight = goalWeightOf(goal, sceneType, picture, starShop, selectedItem, rebornStock);
        if (weight < 0)
            weight = weightOf(sceneType, picture);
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
    if (picture == "bn_itembuy.png" && selectedItem == PowerScene::kBingoTicket)
        setPhase("bingo ticket"); // its price is paid now, its prize when the board has stopped
    else if (*action != '\0' && std::strcmp(action, "start") != 0)
        setPhase(std::string(action) + " " + picture);
    if (sceneType == SceneType::StarShop && picture != "btn_back.png")
        setPhase("store " + picture);
    if (startsGoalWrite(sceneType, picture, selectedItem))
        arm();
    if (std::getenv("VARNETIDE_SESSION_TRACE"))
        std::fprintf(stderr, "session: tap %d %s of %zu\n", sceneType, picture.c_str(), candidates.size());
    ScriptCommand tap = command(ScriptCommand::Type::Tap, now);
    tap.xPoints = pick.value("tapX", 0.f);
    tap.yPoints = pick.value("tapY", 0.f);
    out.push_back(tap);
    return true;
}

} // namespace desktop

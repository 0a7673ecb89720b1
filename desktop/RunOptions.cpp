/*
 * Handles the request to enter a run at launch, steers and presses the buttons of the run scene,
 * and adds that scene's fields to the dump. parseStartRun checks the text against the game's
 * tables, and enterRun then applies the choice and switches to the Game scene. RunDriver's
 * beforeStep gives a new run scene its pilot, while key passes presses to the scene. All of these
 * find the scene through currentRunScene at the time of the call and keep no pointer to it,
 * because scenes come and go between calls.
 */
#include "RunOptions.h"

#include "StateDump.h"

#include "App/GameCommon.h"
#include "JLib/JNumberReel.h"
#include "Play/AutoPlayer.h"
#include "Play/GameMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"
#include "Run/MissionMgr.h"
#include "Run/StageMgr.h"
#include "Scenes/SceneFactory.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace desktop {
namespace {

// Accepts at most three characters, which keeps the value within int. "12" gives 12; "1000" is too
// long, "1x" leaves an unread character and "-1" is negative, so these fail and `out` keeps its
// value.
bool parseSmall(const std::string& text, int& out) {
    if (text.empty() || text.size() > 3)
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < 0)
        return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

// "2,1" sets chapter 2 and character 1 and leaves the pet as StartRun starts it. On failure
// `error` says why and `out` is untouched.
bool parseStartRun(const std::string& text, StartRun& out, std::string& error) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    std::string part;
    while (std::getline(s, part, ','))
        parts.push_back(part);
    // getline yields no empty last part, so "1," would pass as "1". Adding the part by hand makes
    // it fail as an empty number, just as the gap in "1,,2" does.
    if (!text.empty() && text.back() == ',')
        parts.push_back("");
    StartRun r;
    // `fields`, `limits` and the names in the error message share one index, so their order must
    // stay chapter, character, pet.
    int* fields[3] = {&r.chapter, &r.character, &r.pet};
    const int limits[3] = {InfoTable::chapterCount, InfoTable::characterCount, InfoTable::petCount};
    if (parts.empty() || parts.size() > 3) {
        error = "--start-run wants CHAPTER[,CHARACTER[,PET]], got '" + text + "'";
        return false;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        // The limits are counts, so they are exclusive: with a count of 5, 4 passes and 5 is
        // refused with "must be 0..4".
        if (!parseSmall(parts[i], *fields[i]) || *fields[i] >= limits[i]) {
            static const char* const names[3] = {"chapter", "character", "pet"};
            error = std::string("--start-run: ") + names[i] + " must be 0.." + std::to_string(limits[i] - 1) +
                    ", got '" + parts[i] + "'";
            return false;
        }
    }
    // Copied only once every part has passed, so a bad third part cannot leave a half-changed
    // choice behind.
    out = r;
    return true;
}

// A choice that is not open yet is logged and the current one kept; the run is entered either way.
// The choices are stored in InfoMgr before the scene is replaced.
void enterRun(const StartRun& choice) {
    InfoMgr* info = InfoMgr::getInstance();
    if (info->isChapterOpen(choice.chapter))
        info->setChapterNum(choice.chapter);
    else
        engine::log("desktop: --start-run chapter %d is not open; keeping chapter %d", choice.chapter,
                    info->getChapterNum());
    // A negative character or pet means none was asked for, so the current one stays without a log
    // line. The chapter has no such case.
    if (choice.character >= 0) {
        if (info->isCharacterOpen(choice.character))
            info->setCharNum(choice.character);
        else
            engine::log("desktop: --start-run character %d is not open; keeping character %d",
                        choice.character, info->getCharNum());
    }
    if (choice.pet >= 0) {
        if (info->isPetOpen(choice.pet))
            info->setPetNum(choice.pet);
        else
            engine::log("desktop: --start-run pet %d is not open; keeping pet %d", choice.pet,
                        info->getPetNum());
    }
    SceneFactory::replaceScene(SceneType::Game);
}

GameScene* currentRunScene() {
    // Null when the current layer is not a run scene, as in the menus; callers must check for it.
    return dynamic_cast<GameScene*>(GameCommon::getInstance()->curSceneLayer);
}

// --- the driver --------------------------------------------------------------------------------

// The autoplay controller of the run scenes: it finds the run's hero and bridges itself and presses
// the same buttons the player's touches press.
struct RunDriver::Pilot final : RunPilot {
    void tick(float dtSeconds, RunButtons& buttons) override { bot.update(dtSeconds, buttons); }
    AutoPlayer bot;
};

RunDriver::RunDriver(bool autoplay) {
    // Without autoplay there is no pilot and beforeStep does nothing, but key still works.
    if (autoplay)
        pilot = std::make_unique<Pilot>();
}

RunDriver::~RunDriver() {
    // The scene holds a plain pointer to the pilot this driver owns, so it has to be cleared
    // before the pilot is destroyed.
    if (GameScene* scene = currentRunScene())
        scene->setPilot(nullptr);
}

// Has to run before each step for a new run to be steered from its start. The first call in a new
// run scene attaches the pilot; later calls find it there and return.
void RunDriver::beforeStep() {
    if (!pilot)
        return;
    GameScene* scene = currentRunScene();
    if (!steering) {
        // Takes away our own pilot only; one set by somebody else stays.
        if (scene != nullptr && scene->getPilot() == pilot.get())
            scene->setPilot(nullptr);
        return;
    }
    // A run scene is known by whether it has our pilot, not by its address: the next run's scene is
    // often built where the last one was freed, and would otherwise run with nobody steering.
    if (scene == nullptr || scene->getPilot() == pilot.get())
        return;
    pilot->bot = AutoPlayer(); // a new run: a new world to look at
    scene->setPilot(pilot.get());
}

// `down` is true for the press and false for the release. Outside a run scene both are dropped.
void RunDriver::key(RunKey which, bool down) {
    GameScene* scene = currentRunScene();
    if (scene == nullptr)
        return;
    switch (which) {
    case RunKey::Jump:
        scene->pressJump(down);
        break;
    case RunKey::Slide:
        scene->pressSlide(down);
        break;
    case RunKey::Pause:
        // Pausing acts on the press alone; passing the release on as well would call pauseClicked
        // twice for one key stroke.
        if (down)
            scene->pauseClicked(nullptr);
        break;
    }
}

// --- the dump ----------------------------------------------------------------------------------

void registerRunSceneFields() {
    // The value is worked out inside the lambda, so it reflects the moment the field is read.
    // Fields that need the scene fall back when there is none: "none" here, 0 or false below.
    StateDump::setRunField("phase", [] {
        GameScene* scene = currentRunScene();
        return DumpValue(std::string(scene ? GameScene::phaseName(scene->getPhase()) : "none"));
    });
    StateDump::setRunField("maxLifeGaugeUnits",
                           [] { return DumpValue(double(StageMgr::getInstance()->maxLife)); });
    StateDump::setRunField("fever", [] {
        GameScene* scene = currentRunScene();
        // The scene can be there without its GameMgr, so both are checked before fever is read.
        return DumpValue(double(scene && scene->getGameMgr() ? scene->getGameMgr()->getFever() : 0.f));
    });
    StateDump::setRunField("isHeroDead", [] { return DumpValue(StageMgr::getInstance()->isHeroDead); });
    StateDump::setRunField("missionNumber", [] {
        return DumpValue(static_cast<long long>(MissionMgr::getInstance()->getNumber()));
    });
    StateDump::setRunField("missionReward", [] {
        return DumpValue(static_cast<long long>(MissionMgr::getInstance()->getReward()));
    });
    StateDump::setRunField("missionItemType", [] {
        return DumpValue(static_cast<long long>(MissionMgr::getInstance()->getItemType()));
    });
    StateDump::setRunField("missionNoDamage",
                           [] { return DumpValue(MissionMgr::getInstance()->isNoDamage()); });
    StateDump::setRunField("missionKind", [] {
        return DumpValue(static_cast<long long>(MissionMgr::getInstance()->getKind()));
    });
    StateDump::setRunField("missionTarget", [] {
        return DumpValue(static_cast<long long>(MissionMgr::getInstance()->getTarget()));
    });
    StateDump::setRunField("missionProgress", [] {
        return DumpValue(static_cast<long long>(MissionMgr::getInstance()->getCount()));
    });
    StateDump::setRunField("missionActive", [] { return DumpValue(MissionMgr::getInstance()->isActive()); });
    StateDump::setRunField("missionAchieved",
                           [] { return DumpValue(MissionMgr::getInstance()->isAchieved()); });
    StateDump::setRunField("resultShown", [] {
        GameScene* scene = currentRunScene();
        return DumpValue(scene != nullptr && scene->isFinished());
    });
    // Score, bonus and experience come from CalcMgr, not from the scene, so they can be read
    // outside a run scene too.
    StateDump::setRunField("resultScore", [] {
        return DumpValue(static_cast<long long>(CalcMgr::getInstance()->getResultScore()));
    });
    StateDump::setRunField(
        "resultBonus", [] { return DumpValue(static_cast<long long>(CalcMgr::getInstance()->getBonus())); });
    StateDump::setRunField(
        "resultExp", [] { return DumpValue(static_cast<long long>(CalcMgr::getInstance()->getExp())); });
    StateDump::setRunField("resultNewRecord", [] {
        GameScene* scene = currentRunScene();
        return DumpValue(scene != nullptr && scene->isNewRecord());
    });
    StateDump::setRunField("resultLevelUp", [] {
        GameScene* scene = currentRunScene();
        return DumpValue(scene != nullptr && scene->getLevelResult() == CalcMgr::levelUp);
    });
    // What the result screen's reels show (0 before they roll): meters, bonus, coins, experience, score.
    static const char* const shown[] = {"shownMeters", "shownBonus", "shownCoins", "shownExp"};
    // The position in `shown` is also the reel's index: "shownCoins" is entry 2 and reads
    // getResultReel(2). `i` is captured by value because the lambda is used after the loop has
    // ended.
    for (int i = 0; i < 4; ++i)
        StateDump::setRunField(shown[i], [i] {
            GameScene* scene = currentRunScene();
            return DumpValue(static_cast<long long>(scene ? scene->getResultReel(i)->getNumber() : 0));
        });
    // The score has a reel of its own, outside the four indexed ones.
    StateDump::setRunField("shownScore", [] {
        GameScene* scene = currentRunScene();
        return DumpValue(static_cast<long long>(scene ? scene->getScoreReel()->getNumber() : 0));
    });
    StateDump::setRunField("userLevel", [] {
        return DumpValue(static_cast<long long>(CalcMgr::getInstance()->getUserLevel()));
    });
}

} // namespace desktop

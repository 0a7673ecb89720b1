// A seeded stand-in player for whole sessions (--autoplay-session): it looks at the buttons on
// screen the way the state dump lists them and taps the reachable ones as a player would (starting
// runs, buying items, upgrades, chapters, characters and pets, playing bingo tickets, visiting the
// achievements and shops, answering continuation offers), presses back now and then and sends the
// game to the background. The run itself is played by the run's autoplay controller. The host
// asks it once per frame for the inputs to hand over, the same inputs a person's touches make.
// Given a goal (--session-goal), it heads for that moment of the game as directly as a player
// could, by the same taps, and announces each move that starts the goal's save write with a
// "session: goal NAME armed" line: the kill test aims its kills there.
#pragma once

#include "SaveAudit.h"
#include "Script.h"

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

namespace desktop {

class RunDriver;

class SessionPlayer {
public:
    // Where a session heads for: a bingo ticket, a purchase, the star store, a run's result screen
    // or a continuation offer; None plays as a player would, everything in turn.
    enum class Goal { None, Bingo, Purchase, Store, Result, Offer };
    static bool parseGoal(const std::string& name, Goal& out);
    static const char* goalName(Goal goal);

    // `runDriver` (not owned; may be null) steers the runs; the player lets go of it when it has had
    // enough of a run, or at once when its goal is a run's end.
    explicit SessionPlayer(unsigned long seed, Goal goal = Goal::None, RunDriver* runDriver = nullptr);
    // The inputs to pass to the game before the coming step, at host time `nowSeconds`.
    std::vector<ScriptCommand> decide(double nowSeconds);
    // Problems the save checks found so far (at launch and after every run).
    int problemCount() const { return problems; }
    int runsFinished() const { return runs; }

    // What a tap on a button of this picture starts, for the logs the kill tool reads: "purchase",
    // "bingo", "start" or "" for a move between scenes.
    static const char* actionOf(const std::string& picture);
    // The weight of a button in the draw of what to tap next (0: never tapped).
    static int weightOf(int sceneType, const std::string& picture);
    // The weight a goal gives a button instead (-1: the goal leaves it to weightOf). `starShop` marks
    // the heads-up display's star-shop button (it shares its picture with the coin shop's);
    // `selectedItem` and `itemStock` are the power-up scene's selected item and its stock.
    static int goalWeightOf(Goal goal, int sceneType, const std::string& picture, bool starShop,
                            int selectedItem, int itemStock);

private:
    void audit(const char* when);
    void setPhase(const std::string& phase);
    void arm();
    // Whether tapping `picture` starts the save write the goal is after.
    bool startsGoalWrite(int sceneType, const std::string& picture, int selectedItem) const;
    void steer(bool on);
    // The phase of the power-up scene's bingo ticket ("" when none is being played or settled).
    std::string bingoPhase();
    void reportMemoryAfterRun(int sceneType, double nowSeconds);
    ScriptCommand command(ScriptCommand::Type type, double nowSeconds) const;
    bool chooseTap(const nlohmann::json& buttons, int sceneType, double nowSeconds,
                   std::vector<ScriptCommand>& out);

    std::mt19937 random;
    Goal goal = Goal::None;
    RunDriver* runDriver = nullptr;
    bool steering = true;
    bool letGoWhenTired = false;
    SaveAudit saveAudit;
    std::string phase;
    double nextActionSeconds = 0.0;
    double nextBackgroundSeconds = 0.0;
    double foregroundAtSeconds = -1.0;
    double sceneSinceSeconds = 0.0;
    double leaveRunAtSeconds = 0.0;
    double auditSeconds = 0.0; // host time of the current decision, for the audit lines
    int lastSceneType = -1;
    bool inRun = false;
    bool runFinished = false;
    bool launched = false;
    // The memory sample after a run waits for the next scene to show its loading screen and finish.
    enum class MemoryAfterRun { Idle, AwaitingLoading, AwaitingLoaded };
    MemoryAfterRun memoryAfterRun = MemoryAfterRun::Idle;
    int problems = 0;
    int runs = 0;
};

} // namespace desktop

// A seeded stand-in player for whole sessions (--autoplay-session): it looks at the buttons on
// screen the way the state dump lists them and taps the reachable ones as a player would (starting
// runs, buying items, upgrades, chapters, characters and pets, playing bingo tickets, visiting the
// achievements and shops, answering continuation offers), presses back now and then and sends the
// game to the background. The run itself is played by the run's autoplay controller. The host
// asks it once per frame for the inputs to hand over, the same inputs a person's touches make.
#pragma once

#include "SaveAudit.h"
#include "Script.h"

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

namespace desktop {

class SessionPlayer {
public:
    explicit SessionPlayer(unsigned long seed);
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

private:
    void audit(const char* when);
    void setPhase(const std::string& phase);
    ScriptCommand command(ScriptCommand::Type type, double nowSeconds) const;
    bool chooseTap(const nlohmann::json& buttons, int sceneType, double nowSeconds,
                   std::vector<ScriptCommand>& out);

    std::mt19937 random;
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
    int problems = 0;
    int runs = 0;
};

} // namespace desktop

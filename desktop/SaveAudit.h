// Checks the player's record the way a long session or a killed game must leave it: no negative
// coins or stars, every open chapter, character and pet has the one before it open, a chapter best
// never falls, and the stored experience fits the level curve. The autoplaying session player runs
// it at launch and after every run; each problem comes back as one line of text.
#pragma once

#include "Progress/InfoTable.h"

#include <array>
#include <string>
#include <vector>

namespace desktop {

class SaveAudit {
public:
    // Problems in the record as stored now (empty when it is sound). The bests seen by earlier calls
    // on this object are the floor for this one's.
    std::vector<std::string> check();
    // One line with the record's figures, for logs the soak and kill tools compare across runs.
    static std::string summary();

private:
    std::array<int, InfoTable::chapterCount> bestSeen{};
};

} // namespace desktop

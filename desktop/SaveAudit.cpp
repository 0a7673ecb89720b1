/*
 * Holds the stored record against a few rules and turns each breach into a line of text. The check
 * reads coins, stars and experience straight from the settings store, and levels, bests and open
 * flags through InfoMgr. Only the chapter bests are carried from one call to the next, so the same
 * object has to be used for a fall to be noticed. The summary keeps no state and takes its figures
 * from the getters.
 */
#include "SaveAudit.h"

#include "Progress/InfoMgr.h"

#include "engine/SettingsStore.h"

#include <sstream>

namespace desktop {
namespace {

// Entries 0 and 1 of the chapters, 0 of the characters and pets are always open.
void checkOrder(const char* what, int count, int firstClosable, bool (InfoMgr::*isOpen)(int),
                std::vector<std::string>& problems) {
    InfoMgr* info = InfoMgr::getInstance();
    // Each entry is compared with its direct neighbour below, so firstClosable must be at least 1.
    // A gap is reported once: with open flags 1,0,1,1 entry 2 is named, while entry 3 passes
    // because entry 2 is open.
    for (int i = firstClosable; i < count; ++i)
        if ((info->*isOpen)(i) && !(info->*isOpen)(i - 1))
            problems.push_back(std::string(what) + " " + std::to_string(i) + " is open but " + what + " " +
                               std::to_string(i - 1) + " is not");
}

} // namespace

std::vector<std::string> SaveAudit::check() {
    std::vector<std::string> problems;
    InfoMgr* info = InfoMgr::getInstance();
    // The getters keep what they show in range; the audit looks at what is stored.
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    // The default of 0 passes the test, so a record without this key is no problem.
    if (store.getIntegerForKey("total_coin_cnt", 0) < 0)
        problems.push_back("coins below zero: " +
                           std::to_string(store.getIntegerForKey("total_coin_cnt", 0)));
    if (store.getIntegerForKey("total_star_cnt", 0) < 0)
        problems.push_back("stars below zero: " +
                           std::to_string(store.getIntegerForKey("total_star_cnt", 0)));
    checkOrder("chapter", InfoTable::chapterCount, 2, &InfoMgr::isChapterOpen, problems);
    checkOrder("character", InfoTable::characterCount, 1, &InfoMgr::isCharacterOpen, problems);
    checkOrder("pet", InfoTable::petCount, 1, &InfoMgr::isPetOpen, problems);
    // The floor starts at zero and rises with each higher best. A fallen best leaves it alone:
    // after 500 has been seen, a 300 is reported at every call until the best is 500 or more
    // again.
    for (int c = 0; c < InfoTable::chapterCount; ++c) {
        const int best = info->getChapterBest(c);
        if (best < bestSeen[c])
            problems.push_back("chapter " + std::to_string(c) + " best fell from " +
                               std::to_string(bestSeen[c]) + " to " + std::to_string(best));
        else
            bestSeen[c] = best;
    }
    // Below the top level the experience never exceeds what leaving the level takes: the level-up
    // that uses it up lands in the same write as the new level.
    const int level = info->getUserLevel();
    const int exp = store.getIntegerForKey("UserExp", 0);
    const int cutLine = InfoTable::getInstance()->getLevelUpgradeCutLine(level);
    if (exp < 0)
        problems.push_back("experience below zero: " + std::to_string(exp));
    // Experience equal to the cut line passes: with a cut line of 100, 100 is accepted and 101
    // reported. A negative cut line is not compared at all.
    if (level < InfoTable::maxUserLevel && cutLine >= 0 && exp > cutLine)
        problems.push_back("level " + std::to_string(level) + " holds " + std::to_string(exp) +
                           " experience, more than its " + std::to_string(cutLine));
    return problems;
}

std::string SaveAudit::summary() {
    InfoMgr* info = InfoMgr::getInstance();
    std::ostringstream s;
    s << "level=" << info->getUserLevel() << " exp=" << info->getUserExp()
      << " coins=" << info->getTotalCoinCnt() << " stars=" << info->getTotalStarCnt() << " best=";
    for (int c = 0; c < InfoTable::chapterCount; ++c)
        s << (c ? "," : "") << info->getChapterBest(c);
    // One digit per entry in index order, with slashes between chapters, characters and pets, as
    // in 110000/10/1.
    s << " open=";
    for (int c = 0; c < InfoTable::chapterCount; ++c)
        s << (info->isChapterOpen(c) ? '1' : '0');
    s << '/';
    for (int c = 0; c < InfoTable::characterCount; ++c)
        s << (info->isCharacterOpen(c) ? '1' : '0');
    s << '/';
    for (int p = 0; p < InfoTable::petCount; ++p)
        s << (info->isPetOpen(p) ? '1' : '0');
    return s.str();
}

} // namespace desktop

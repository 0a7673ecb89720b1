#include "Progress/AchieveUnit.h"

#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"

namespace {

// Content numbers 3 to 8 of the growth type stand for pets 0 to 5.
constexpr int kFirstPetContent = 3;
// What getCharacteristicLevelForScreen reports for a characteristic at its maximum.
constexpr int kFullCharacteristicMark = 9;

int fullCharacteristicCount(int character) {
    InfoTable* table = InfoTable::getInstance();
    int full = 0;
    for (int kind = 1; kind <= 6; ++kind) {
        if (table->isCharacteristic(character, kind) &&
            table->getCharacteristicLevelForScreen(character, kind) == kFullCharacteristicMark)
            ++full;
    }
    return full;
}

} // namespace

void AchieveUnit::setInfo(int index_, int type_, int content_, int target_, int stars_) {
    index = index_;
    type = type_;
    content = content_;
    target = target_;
    stars = stars_;
    current = 0;
    complete = InfoMgr::getInstance()->isAchieveComplete(index);
}

int AchieveUnit::readCounter() const {
    InfoMgr* info = InfoMgr::getInstance();
    switch (type) {
    case typeItem:
        return info->getAccumItemCnt(content);
    case typeChapterOpen:
        return info->isChapterOpen(content) ? 1 : 0;
    case typeUserLevel:
        return info->getUserLevel();
    case typeGrowth:
        if (content < kFirstPetContent)
            return fullCharacteristicCount(content);
        return info->getPetLevel(content - kFirstPetContent);
    case typeChapterScore:
        return info->getAccumChapterScore(content);
    case typeAccumCoin:
        return info->getAccumCoin();
    default:
        return 0;
    }
}

void AchieveUnit::calcCurStatus() {
    if (complete)
        return;
    current = readCounter();
    if (target <= 0)
        return;
    float percent = static_cast<float>(current) / static_cast<float>(target) * 100.0f;
    rate = percent < 100.0f ? static_cast<int>(percent) : 100;
    if (rate < 0)
        rate = 0;
    // Single precision rounds counters above 2^24 up to their target; only reaching it completes.
    if (rate == 100 && current < target)
        rate = 99;
    if (rate == 100) {
        complete = true;
        // The mark and the reward land in one write: a reward is never paid twice nor lost.
        InfoMgr::Batch batch;
        InfoMgr::getInstance()->setAchieveComplete(index);
        InfoMgr::getInstance()->addTotalStarCnt(stars);
    }
}

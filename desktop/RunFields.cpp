/*
 * Hands StateDump one named reader per field. The readers capture nothing and fetch StageMgr when
 * they are called, so registering them reads no run value and a dump shows the figures of the
 * moment its readers run.
 */
#include "RunFields.h"

#include "StateDump.h"

#include "Run/StageMgr.h"

namespace desktop {
namespace {

// Widening to long long here gives the five whole-number fields the same DumpValue constructor
// without a cast on each line.
DumpValue integer(long long v) {
    return DumpValue(v);
}

} // namespace

void registerGameRunFields() {
    StateDump::setRunField("chapter", [] { return integer(StageMgr::getInstance()->curChapter); });
    StateDump::setRunField("character", [] { return integer(StageMgr::getInstance()->charNum); });
    StateDump::setRunField("pet", [] { return integer(StageMgr::getInstance()->petNum); });
    StateDump::setRunField("coins", [] { return integer(StageMgr::getInstance()->coinCnt); });
    StateDump::setRunField("meters", [] { return integer(StageMgr::getInstance()->getMeter()); });
    StateDump::setRunField("lifeGaugeUnits", [] { return DumpValue(double(StageMgr::getInstance()->life)); });
    StateDump::setRunField("isRunOver", [] { return DumpValue(StageMgr::getInstance()->isRunOver); });
    StateDump::setRunField("isFever", [] { return DumpValue(StageMgr::getInstance()->isFever); });
    StateDump::setRunField("curSpeed", [] { return DumpValue(double(StageMgr::getInstance()->curSpeed)); });
}

} // namespace desktop

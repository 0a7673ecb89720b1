// The "scenery" demo pages: each chapter's background strips scrolling as in a run, with a row of
// coins of every value, the six special items and the chapter's monsters flowing past on two
// leap-frogging segments, drawn by the run's picture pools. The page shows every chapter in turn,
// six seconds each, starting from the chapter its name gives ("scenery" chapter 1, "scenery_ch3").
#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

namespace desktop {

void buildSceneryPage(engine::Node* root, engine::Size designSizePoints, int firstChapter);

} // namespace desktop

// The engine demo: scenes built from the generated test atlas (TestAtlas) that show what the
// renderer can do, with a menu whose buttons count taps and cross-fade to a second scene. The
// desktop host opens it with --demo (and while the game has no first scene); the golden-screenshot
// and scripted-session tests drive it headless.
//
// Pages: each demo page adds its own content to the common frame (background, title, menu). The
// golden test renders every page in `demoPages()`, so a new drawable gets a screenshot test by adding
// a page here and its golden picture under tests/golden/gles2/.
#pragma once

#include "engine/Scene.h"
#include "engine/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace desktop {

struct DemoPage {
    std::string name;
    // Adds the page's content below `root`, which covers the design area `designSizePoints`.
    std::function<void(engine::Node* root, engine::Size designSizePoints)> build;
};

const std::vector<DemoPage>& demoPages();
const DemoPage* findDemoPage(const std::string& name);

// What the demo did, for the state dump and the tests.
struct DemoState {
    std::string page;
    int taps = 0;
    int sceneIndex = 0; // 0 the page, 1 the second scene
    static DemoState& get();
};

// The page name of a scene with nothing in it (the host loop's own cost).
constexpr const char* kEmptyDemoPage = "empty";

// The demo's first scene showing `page` (the first page when the name is unknown).
engine::Scene* createDemoScene(const std::string& page);
// The scene the NEXT button cross-fades to; BACK (or the back key) returns.
engine::Scene* createDemoSecondScene();

// Where the buttons sit, in design points, so scripts and tests can tap them.
engine::Vec2 demoTapButtonPosition(engine::Size designSizePoints);
engine::Vec2 demoNextButtonPosition(engine::Size designSizePoints);

} // namespace desktop

// The game's shared frame state: screen geometry in design points, the device language reduced to
// the codes the assets know, which scene loaded last, and the flags that travel from one scene to
// the next. The launch sequence fills the geometry; scenes set their type and read the rest.
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstddef>
#include <string>

class JSceneLayer;

namespace engine {
class Scene;
}

// Scene types as recorded in `GameCommon::curSceneType` (each scene sets its own when it loads).
namespace SceneType {
constexpr int Main = 0;
constexpr int Chapter = 1;
constexpr int Power = 2;
constexpr int Game = 3;
constexpr int Pet = 4;
constexpr int Character = 5;
constexpr int Achieve = 6;
constexpr int CoinShop = 7;
constexpr int StarShop = 8;
} // namespace SceneType

// Language codes kept by `GameCommon::languageCode` (numbers used in asset names).
namespace LanguageCode {
constexpr int Default = 0;
constexpr int Chinese = 1;
constexpr int Korean = 7;
constexpr int Japanese = 8;
} // namespace LanguageCode

class GameCommon : public engine::Ref {
public:
    // Created on first use; lives until the process ends.
    static GameCommon* getInstance();
    // Drops the singleton so the next getInstance() starts from the initial values (tests only).
    static void releaseInstance();

    // Keeps Chinese, Korean and Japanese; every other engine language number becomes 0.
    static int reduceLanguageCode(int engineLanguage);

    // Writes `value` with a comma between groups of three digits ("1,234,567"). The string form
    // cannot overflow; the buffer form writes at most `outSize` bytes (always terminated, cut short
    // when the buffer is too small) and returns the full length the text needs.
    static std::string format_commas(long long value);
    static size_t format_commas(long long value, char* out, size_t outSize);
    // Room a buffer needs for any value of type int, terminator included.
    static constexpr size_t commasBufferSize = 16;

    void setDesignSize(engine::Size sizePoints);
    engine::Point getDesignMidPoint() const { return designMidPoint; }
    // Copies the director's visible origin and size.
    void setVisibleRect();
    void setVisibleRect(engine::Rect rectPoints) { visibleRect = rectPoints; }

    void setCurSceneType(int type) { curSceneType = type; }
    int getCurSceneType() const { return curSceneType; }

    bool isInKorea() const { return languageCode == LanguageCode::Korean; }
    bool isRankable() const { return true; }

    // Starts the background track of the scene on screen: the chapter's track in the run scene
    // (none for chapter 0), track 0 on the title, track 7 everywhere else.
    void playBg();
    // Where playBg learns the run's chapter. The run's state installs it when it is first made
    // (StageMgr), so this frame needs nothing above it; before that the run scene plays no track.
    // It is kept across releaseInstance, as the installer is made only once.
    using ChapterReader = int (*)();
    static void setRunChapterReader(ChapterReader reader) { runChapterReader() = reader; }

    // --- scene flow: the scenes' buttons go through these so every change follows one rule ---
    // Every scene change cross-fades over this long.
    static constexpr float sceneFadeSeconds = 0.2f;
    // Entering or leaving the run scene loads behind the loading layer; every other change at once.
    static bool loadsBehindLoadingLayer(int fromType, int toType);
    // Sets `loadWithLoadingLayer` for a change from the scene on screen to one of type `nextType`,
    // then replaces the running scene with `next` through the cross-fade.
    void changeScene(engine::Scene* next, int nextType);
    // Before a trip to the achievement scene or a shop (`targetType` 6, 7 or 8): remembers the
    // scene on screen for the target's back button. False, with nothing remembered, when the
    // target is already on screen: the button then does nothing at all.
    bool beginSideTrip(int targetType);
    // The scene type the back button of the achievement scene or a shop (`fromType`) leads to.
    int sideTripReturnType(int fromType) const;

    // --- shared state, in the order the game keeps it ---
    int curSceneType = SceneType::Main;
    bool loadWithLoadingLayer = true; // read by the next scene's init; set before every scene change
    int returnSceneType = SceneType::Main;
    bool firstLoadingDone = false;        // set once by the step loader
    bool isHd = false;                    // high-resolution resources ("hd") in use
    bool isNarrowScreen = false;          // frame width / height below 1.5
    bool runPlayed = false;               // a run scene has loaded at least once
    JSceneLayer* curSceneLayer = nullptr; // not owned; the scene layer that loaded last
    engine::Rect visibleRect;             // design points
    engine::Point designMidPoint;         // design points
    engine::Size frameSize;               // device pixels
    engine::Size designSize;              // design points; height always 320 after launch
    int languageCode = LanguageCode::Default;

private:
    GameCommon();
    ~GameCommon() override = default;
    static ChapterReader& runChapterReader() {
        static ChapterReader reader = nullptr;
        return reader;
    }
};

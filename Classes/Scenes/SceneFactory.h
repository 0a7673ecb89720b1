// The one place scenes are built and changed: every button, back key and host command that leaves
// a scene asks for the scene type it wants (the SceneType numbers of GameCommon) and this builds
// that scene, so the flow between scenes follows one rule. A number that is no scene type is
// logged and ignored.
#pragma once

namespace engine {
class Scene;
}

class SceneFactory {
public:
    // A new scene of `sceneType`, auto-released; nullptr (and a log line) for a number that is no
    // scene type.
    static engine::Scene* create(int sceneType);
    // The game's scene change: decides whether the next scene loads behind the loading layer
    // (entering or leaving the run), builds it, and cross-fades to it over 0.2 s. The flag is set
    // before the scene is built because the new scene reads it while it is being created.
    static void replaceScene(int sceneType);
    // Whether `sceneType` is one of the game's scene types.
    static bool hasScene(int sceneType);
};

#include "Launch/AppDelegate.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JSceneLayer.h"
#include "Progress/InfoMgr.h"
#include "Scenes/MainScene.h"
#include "Scenes/SceneFactory.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

constexpr float kDesignHeightPoints = 320.f;
// The folder of the high-resolution art, the one search path on hd screens.
constexpr const char* kHdSearchPath = "hd";
constexpr float kHdResourceHeightPixels = 640.f;
constexpr float kNarrowRatio = 1.5f;

std::unique_ptr<AppDelegate> gApp;
std::optional<long> gLaunchSeed;
std::function<void()> gContextResetHook;

} // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

AppDelegate* AppDelegate::getInstance() {
    return gApp.get();
}

void AppDelegate::releaseInstance() {
    gApp.reset();
}

void AppDelegate::setLaunchSeed(long seed) {
    gLaunchSeed = seed;
}

void AppDelegate::clearLaunchSeed() {
    gLaunchSeed.reset();
}

void AppDelegate::setContextResetHook(std::function<void()> hook) {
    gContextResetHook = std::move(hook);
}

AppDelegate::LaunchGeometry AppDelegate::computeLaunchGeometry(engine::Size framePixels) {
    LaunchGeometry g;
    const float w = framePixels.width;
    // A host that reports no height gets the small-screen layout rather than a division by zero.
    const float h = framePixels.height > 0.f ? framePixels.height : kDesignHeightPoints;
    const float ratio = w / h;
    g.isNarrowScreen = ratio < kNarrowRatio;
    g.designSizePoints = engine::Size(kDesignHeightPoints * w / h, kDesignHeightPoints);
    g.resourceSizePixels = engine::Size(w, h);
    if (h > kDesignHeightPoints) {
        // 4:3-like screens get the full 960x640 art and crop it; wider ones keep the art's height.
        g.resourceSizePixels = g.isNarrowScreen
                                   ? engine::Size(960.f, kHdResourceHeightPixels)
                                   : engine::Size(kHdResourceHeightPixels * w / h, kHdResourceHeightPixels);
        g.isHd = true;
        g.contentScale = g.resourceSizePixels.height / g.designSizePoints.height;
    }
    g.policy = g.isNarrowScreen ? FitPolicy::NoBorder : FitPolicy::FixedHeight;
    return g;
}

void AppDelegate::nativeInit(int widthPx, int heightPx) {
    if (!gApp) {
        engine::Director::getInstance().setFrameSize(
            engine::Size(static_cast<float>(widthPx), static_cast<float>(heightPx)));
        gApp.reset(new AppDelegate());
        gApp->applicationDidFinishLaunching();
        return;
    }
    // The GL surface was re-created (the app came back): every texture must be uploaded again.
    if (gContextResetHook)
        gContextResetHook();
    engine::TextureCache::getInstance().reloadAllTextures();
    engine::NotificationCenter::getInstance().postNotification("event_come_to_foreground");
}

void AppDelegate::prepareLaunch(int widthPx, int heightPx) {
    if (gApp)
        return; // launched already
    const LaunchGeometry g =
        computeLaunchGeometry(engine::Size(static_cast<float>(widthPx), static_cast<float>(heightPx)));
    const std::vector<std::string> searchPaths =
        g.isHd ? std::vector<std::string>{kHdSearchPath} : engine::FileUtils::getInstance().getSearchPaths();
    engine::TextureCache::getInstance().decodeAhead(MainScene::kLoadingPicture, searchPaths);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::getInstance();
    GameCommon* common = GameCommon::getInstance();
    engine::Texture2D::setPVRImagesHavePremultipliedAlpha(true);

    const engine::Size frame = director.getFrameSize();
    const LaunchGeometry g = computeLaunchGeometry(frame);
    common->setDesignSize(g.designSizePoints);
    common->frameSize = frame;
    if (g.isHd) {
        engine::FileUtils::getInstance().setSearchPaths({kHdSearchPath});
        common->isHd = true;
        director.setContentScaleFactor(g.contentScale);
    }
    if (g.isNarrowScreen)
        common->isNarrowScreen = true;
    director.setDesignResolutionSize(g.designSizePoints.width, g.designSizePoints.height,
                                     g.policy == FitPolicy::NoBorder ? engine::ResolutionPolicy::NoBorder
                                                                     : engine::ResolutionPolicy::FixedHeight);
    common->setVisibleRect();
    director.setAnimationInterval(1.0 / 60.0);

    srand48(gLaunchSeed ? *gLaunchSeed : static_cast<long>(std::time(nullptr)));
    // Before any scene reads the record: numbers a damaged save holds out of range are set right.
    InfoMgr::getInstance()->repairRecord();

    director.runWithScene(SceneFactory::create(SceneType::Main));
    ExternMgr::getInstance()->loadAd();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // The run scene opens its pause menu before the director stops; other scenes ignore the call.
    if (JSceneLayer* scene = GameCommon::getInstance()->curSceneLayer)
        scene->pauseClicked(nullptr);
    engine::Director::getInstance().stopAnimation();
    GameSoundMgr::getInstance()->stopBackground();
    engine::AudioEngine::getInstance().backend().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
    // The scene's track starts again from its beginning rather than resuming.
    GameCommon::getInstance()->playBg();
    engine::AudioEngine::getInstance().backend().resumeAllEffects();
}

void AppDelegate::endDirector() {
    engine::Director::getInstance().end();
}

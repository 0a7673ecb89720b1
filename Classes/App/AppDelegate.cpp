/*
 * Turns the frame size in device pixels into a launch geometry and stores the result in
 * GameCommon. nativeInit creates the instance, records the frame size and then runs
 * applicationDidFinishLaunching, which reads that size back, so the size must be stored first. A
 * launch seed takes effect only if it is set before that call, because the random generator is
 * seeded there.
 */
#include "App/AppDelegate.h"

#include "App/GameCommon.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

constexpr float kDesignHeightPoints = 320.f;
constexpr float kHdResourceHeightPixels = 640.f;
constexpr float kNarrowRatio = 1.5f;

std::unique_ptr<AppDelegate> gApp;
std::optional<long> gLaunchSeed;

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

AppDelegate::LaunchGeometry AppDelegate::computeLaunchGeometry(engine::Size framePixels) {
    LaunchGeometry g;
    const float w = framePixels.width;
    // A zero or negative height becomes 320, which keeps the divisions by h defined.
    const float h = framePixels.height > 0.f ? framePixels.height : kDesignHeightPoints;
    const float ratio = w / h;
    g.isNarrowScreen = ratio < kNarrowRatio;
    // A 1920x1080 frame gives about 569x320 points, art of about 1138x640 and a content scale of
    // 2. A 1024x768 frame has ratio 1.33, so it counts as narrow and takes the 960x640 art.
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
    // TODO(app): drive the director once it exists.
    if (!gApp) {
        gApp.reset(new AppDelegate());
        GameCommon::getInstance()->frameSize =
            engine::Size(static_cast<float>(widthPx), static_cast<float>(heightPx));
        gApp->applicationDidFinishLaunching();
    }
}

bool AppDelegate::applicationDidFinishLaunching() {
    GameCommon* common = GameCommon::getInstance();
    LaunchGeometry g = computeLaunchGeometry(common->frameSize);
    common->setDesignSize(g.designSizePoints);
    // A flag that is already true stays true; the launch can only switch it on.
    common->isHd = common->isHd || g.isHd;
    common->isNarrowScreen = common->isNarrowScreen || g.isNarrowScreen;
    // The optional is tested, not its value, so a seed of 0 is used too.
    srand48(gLaunchSeed ? *gLaunchSeed : static_cast<long>(std::time(nullptr)));
    return true;
}

void AppDelegate::applicationDidEnterBackground() {}

void AppDelegate::applicationWillEnterForeground() {}

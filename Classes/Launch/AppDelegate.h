// The application frame: the launch sequence (design resolution, "hd" resources, content scale,
// random seed, first scene, host bridge) and the background / foreground callbacks. Driven by the
// host: the Android renderer's native initialisation (jni/) and the desktop host call these.
#pragma once

#include "engine/Types.h"

#include <functional>
#include <memory>

class AppDelegate {
public:
    // How the design resolution is fitted to the frame.
    enum class FitPolicy { FixedHeight, NoBorder };

    // What the launch sequence derives from the frame size alone.
    struct LaunchGeometry {
        engine::Size designSizePoints;   // always 320 points high
        engine::Size resourceSizePixels; // the art's size on high-resolution screens, else the frame
        bool isHd = false;               // frame height above 320 pixels
        bool isNarrowScreen = false;     // width / height below 1.5
        float contentScale = 1.f;        // resource height / design height on hd screens, else 1
        FitPolicy policy = FitPolicy::FixedHeight;
    };
    static LaunchGeometry computeLaunchGeometry(engine::Size framePixels);

    // The renderer's native initialisation. On first start (no application yet) it sets the frame
    // size, creates the application and runs the launch sequence. When the surface is re-created
    // later it keeps the frame as launched, reloads every texture and posts
    // "event_come_to_foreground".
    static void nativeInit(int widthPx, int heightPx);
    // A host that can call it before opening its drawing surface (which takes tens of milliseconds)
    // does, with the frame size it will launch with: the title's loading picture then decodes on a
    // helper thread meanwhile, from the art set the launch will choose, and the first frame does not
    // wait for it. Nothing else changes; a host that does not call it loses only the time.
    static void prepareLaunch(int widthPx, int heightPx);
    // The renderer belongs to the host; it hands over how to rebuild its GL objects, which a
    // re-created surface runs before the textures reload. Empty clears it.
    static void setContextResetHook(std::function<void()> hook);

    // The launch sequence seeds the random generator with the time; a host that needs repeatable
    // runs (the desktop's --seed, tests) gives the seed here before nativeInit.
    static void setLaunchSeed(long seed);
    static void clearLaunchSeed();

    // The application, once nativeInit has created it; nullptr before.
    static AppDelegate* getInstance();
    // Drops the application so the next nativeInit launches again (tests only).
    static void releaseInstance();

    // The launch sequence. Returns true.
    bool applicationDidFinishLaunching();
    // The run scene opens its pause menu, then the director, the music and the effects stop.
    static void applicationDidEnterBackground();
    // The director runs again, the scene's track restarts from its beginning, effects resume.
    static void applicationWillEnterForeground();
    // The headband build's host ends the game through this.
    static void endDirector();

    ~AppDelegate();

private:
    AppDelegate();
};

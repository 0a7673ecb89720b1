// The desktop's answers to the game's seven host operations. isBTVersion comes from --headband; the
// ad and Kakao calls are logged and shown as a short on-screen notice; purchaseItem opens a
// stand-in store that a confirm overlay (or --store when headless) decides. An accepted purchase is
// reported by getConsumedItemType exactly once, as the real store's consumed-purchase query does.
// Installed by the desktop host through JNIFunctions::setHostCalls; ticked and drawn by it too.
#pragma once

#include "App/JNIFunctions.h"
#include "CommandLine.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

class DesktopHostCalls : public HostCalls {
public:
    struct Notice {
        std::string text;
        double secondsLeft = 0.0;
    };
    // How often each operation was asked, for the state dump.
    struct Counters {
        int adLoads = 0;
        int adShows = 0;
        int adHides = 0;
        int kakaoLinks = 0;
        int purchasesAsked = 0;
        int purchasesAccepted = 0;
        int purchasesDeclined = 0;
    };

    static constexpr double kNoticeSeconds = 2.0;

    // `answer` Ask shows the confirm overlay; headless hosts pass Decline unless told otherwise.
    DesktopHostCalls(bool headband, StoreAnswer answer);

    bool isBTVersion() override { return headband_; }
    void loadAdPopup() override;
    void showAd() override;
    void hideAd() override;
    void sendUrlLink() override;
    void purchaseItem(int index) override;
    int getConsumedItemType() override;

    // The stand-in store waiting for the player's answer, if any.
    std::optional<int> getPendingPurchase() const { return pending_; }
    void answerPurchase(bool accept);

    // Ages the notices by game time.
    void tick(double dtSeconds);
    const std::deque<Notice>& getNotices() const { return notices_; }
    const Counters& getCounters() const { return counters_; }
    // Puts a line in the corner of the screen for `seconds` of game time (also logged).
    void showNotice(const std::string& text, double seconds = kNoticeSeconds);
    // The notice that progress is not being kept: shown for as long as it is set, under the
    // others; "" takes it away. The host core sets it from the settings store's savingProblem()
    // after every step (a failed flush, a record that cannot be read, a folder that cannot be
    // written). A host whose storage fails out of the store's sight (the browser's quota) makes
    // its SettingsFileOps report that failure (rename returning -1 with ENOSPC): the flush then
    // fails and this notice shows, like any failed save.
    void setSavingNotice(const std::string& text);
    const std::string& getSavingNotice() const { return savingNotice_; }

private:
    void notice(const std::string& text) { showNotice(text); }
    void decide(int index, bool accept);

    bool headband_;
    StoreAnswer answer_;
    std::optional<int> pending_;
    std::deque<int> consumed_;
    std::deque<Notice> notices_;
    std::string savingNotice_;
    Counters counters_;
};

} // namespace desktop

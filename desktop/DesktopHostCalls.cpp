/*
 * Answers the game's host operations by keeping counters, a queue of short notices and a one-slot
 * store. A purchase passes from purchaseItem to decide, either at once or later through
 * answerPurchase when the store is set to Ask. Accepted packages wait in a queue that
 * getConsumedItemType empties one per call, oldest first. Notices lose time only when tick is
 * called.
 */
#include "DesktopHostCalls.h"

#include "engine/Log.h"

namespace desktop {

namespace {
constexpr size_t kMaxNotices = 4;
}

DesktopHostCalls::DesktopHostCalls(bool headband, StoreAnswer answer)
    : headband_(headband), answer_(answer) {}

void DesktopHostCalls::showNotice(const std::string& text, double seconds) {
    engine::log("host: %s", text.c_str());
    notices_.push_back({text, seconds});
    // A fifth notice pushes out the oldest one, even if that one still has time left.
    while (notices_.size() > kMaxNotices)
        notices_.pop_front();
}

void DesktopHostCalls::setSavingNotice(const std::string& text) {
    // Without this check, a caller repeating the same text would log it again each time.
    if (text == savingNotice_)
        return;
    if (text.empty())
        engine::log("host: saving works again");
    else
        engine::log("host: %s", text.c_str());
    savingNotice_ = text;
}

void DesktopHostCalls::loadAdPopup() {
    ++counters_.adLoads;
    notice("ad preloaded");
}

void DesktopHostCalls::showAd() {
    ++counters_.adShows;
    notice("ad shown");
}

void DesktopHostCalls::hideAd() {
    ++counters_.adHides;
    notice("ad hidden");
}

void DesktopHostCalls::sendUrlLink() {
    ++counters_.kakaoLinks;
    notice("kakao invitation link sent");
}

void DesktopHostCalls::purchaseItem(int index) {
    // Counted before the busy check, so dropped requests make this larger than accepted plus
    // declined.
    ++counters_.purchasesAsked;
    if (pending_) {
        // One store dialog at a time, as on the device: a second request while one is open is dropped.
        engine::log("host: store busy, purchase of package %d ignored", index);
        return;
    }
    if (answer_ == StoreAnswer::Ask) {
        engine::log("host: store asks to buy star package %d", index);
        pending_ = index;
        return;
    }
    decide(index, answer_ == StoreAnswer::Accept);
}

void DesktopHostCalls::answerPurchase(bool accept) {
    if (!pending_)
        return;
    // The index is copied out before the reset destroys it; the slot is then free for another
    // purchase.
    int index = *pending_;
    pending_.reset();
    decide(index, accept);
}

void DesktopHostCalls::decide(int index, bool accept) {
    if (accept) {
        ++counters_.purchasesAccepted;
        consumed_.push_back(index);
        notice("store: star package " + std::to_string(index) + " bought");
    } else {
        // Cancelled purchases are never reported to the game.
        ++counters_.purchasesDeclined;
        notice("store: purchase of package " + std::to_string(index) + " cancelled");
    }
}

int DesktopHostCalls::getConsumedItemType() {
    // An empty queue gives the "none" value, so the caller can poll at any time.
    if (consumed_.empty())
        return HostCallDefaults::consumedItemNone;
    int index = consumed_.front();
    consumed_.pop_front();
    return index;
}

void DesktopHostCalls::tick(double dtSeconds) {
    for (auto& n : notices_)
        n.secondsLeft -= dtSeconds;
    // Notices leave in the order they came: one behind the front stays until the front has run
    // out.
    while (!notices_.empty() && notices_.front().secondsLeft <= 0.0)
        notices_.pop_front();
}

} // namespace desktop

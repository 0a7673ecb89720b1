/*
 * Checks how the shared notification centre delivers posts by name and sender, and what happens
 * when handlers change the observer list during a post. An observer is registered under a target
 * pointer, with a member function or a lambda as its handler. The centre outlives each test, so
 * teardown clears it; otherwise handlers holding pointers to finished locals would remain
 * registered.
 */
#include "engine/Node.h"
#include "engine/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Listener : Node {
    int heard = 0;
    Ref* lastObject = nullptr;
    void onForeground(Ref* object) {
        ++heard;
        lastObject = object;
    }
};

class NotificationTest : public ::testing::Test {
protected:
    void TearDown() override { center().removeEveryObserver(); }
    static NotificationCenter& center() { return NotificationCenter::getInstance(); }
};

TEST_F(NotificationTest, PostReachesObserversOfThatNameOnly) {
    RefPtr<Listener> a(new Listener());
    // Drops the reference that came with new, leaving the RefPtr as sole owner.
    a->release();
    center().addObserver(a.get(), &Listener::onForeground, "event_come_to_foreground");
    center().addObserver(a.get(), &Listener::onForeground, "event_come_to_foreground"); // once only
    int other = 0;
    // The counter's address serves only as the target's identity.
    center().addObserver(
        &other, [&](Ref*) { ++other; }, "something_else");
    center().postNotification("event_come_to_foreground", a.get());
    EXPECT_EQ(a->heard, 1);
    EXPECT_EQ(a->lastObject, a.get());
    EXPECT_EQ(other, 0);
    center().removeObserver(a.get(), "event_come_to_foreground");
    center().postNotification("event_come_to_foreground");
    EXPECT_EQ(a->heard, 1);
}

TEST_F(NotificationTest, ObserversMayRemoveThemselvesAndOthersWhileHearing) {
    std::vector<std::string> heard;
    int first = 0, second = 0, third = 0;
    center().addObserver(
        &first,
        [&](Ref*) {
            heard.push_back("first");
            // During the first post this removes the running handler and one whose turn has not
            // come, so "second" is never heard. The handler added below misses that post and hears
            // the next.
            center().removeAllObservers(&first);
            center().removeAllObservers(&second);
            center().addObserver(
                &third, [&](Ref*) { heard.push_back("third"); }, "n");
        },
        "n");
    center().addObserver(
        &second, [&](Ref*) { heard.push_back("second"); }, "n");
    center().postNotification("n");
    center().postNotification("n");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(center().observerCount(), 1u);
}

TEST_F(NotificationTest, SenderFilterLimitsWhatAnObserverHears) {
    RefPtr<Listener> a(new Listener());
    a->release();
    RefPtr<Listener> b(new Listener());
    b->release();
    // The last argument restricts delivery to posts whose object is b.
    center().addObserver(a.get(), &Listener::onForeground, "n", b.get());
    center().postNotification("n", a.get());
    EXPECT_EQ(a->heard, 0);
    center().postNotification("n", b.get());
    EXPECT_EQ(a->heard, 1);
}

} // namespace

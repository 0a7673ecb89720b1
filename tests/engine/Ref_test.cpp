/*
 * Checks reference counting with a tally of live instances that the constructor raises and the
 * destructor lowers; both tests end with the tally at zero, so neither disturbs the other's
 * counts.
 */
#include "engine/Ref.h"

#include <gtest/gtest.h>

namespace {

struct Counted : engine::Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() { return true; }
};
int Counted::alive = 0;

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    auto& pool = engine::AutoreleasePool::getInstance();
    Counted* kept = engine::makeAutoreleased<Counted>();
    Counted* dropped = engine::makeAutoreleased<Counted>();
    (void)dropped;
    // The handle takes its own reference, so kept outlives the drain with a count of 1, while
    // dropped has just the pool's and dies.
    engine::RefPtr<Counted> handle(kept);
    EXPECT_EQ(Counted::alive, 2);
    pool.drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    handle = nullptr;
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, HandleCopiesShareOneObject) {
    auto handle = engine::RefPtr<Counted>::adopt(new Counted());
    {
        engine::RefPtr<Counted> copy = handle;
        EXPECT_EQ(handle->getReferenceCount(), 2u);
        engine::RefPtr<Counted> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(handle->getReferenceCount(), 2u);
    }
    EXPECT_EQ(handle->getReferenceCount(), 1u);
    handle.reset();
    EXPECT_EQ(Counted::alive, 0);
}

} // namespace

#include "engine/FolderLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>

namespace {

TEST(FolderLock, ASecondHolderIsRefusedWithTheFolderAndThePidUntilTheFirstLetsGo) {
    testsupport::TempDir dir;
    const std::string folder = dir.file("save"); // created by the lock
    engine::FolderLock first, second;
    std::string error;
    ASSERT_TRUE(first.acquire(folder, error)) << error;
    // flock() belongs to the open file, so a second open in this process conflicts like another game.
    EXPECT_FALSE(second.acquire(folder, error));
    EXPECT_FALSE(second.held());
    EXPECT_NE(error.find(folder), std::string::npos) << error;
    EXPECT_NE(error.find("pid " + std::to_string(::getpid())), std::string::npos) << error;

    engine::FolderLock moved = std::move(first); // the lock travels with the object
    EXPECT_FALSE(second.acquire(folder, error));
    moved.release();
    EXPECT_TRUE(second.acquire(folder, error)) << error;
}

} // namespace

// The record audit of the autoplaying sessions: a chapter best that falls between two checks is
// reported (the bests of earlier checks are the floor), a raised best becomes the new floor, and
// what is stored is audited, not what the getters make of it.
#include "SaveAudit.h"

#include "Progress/AchieveMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "support/TempDir.h"

#include "engine/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SaveAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        store().resetForTests();
        store().setLocation(dir.path());
    }
    void TearDown() override {
        AchieveMgr::resetForTests();
        InfoTable::resetForTests();
        InfoMgr::releaseInstance();
        store().resetForTests();
    }
    static engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }
    testsupport::TempDir dir;
};

TEST_F(SaveAuditTest, AChapterBestThatFallsIsReported) {
    desktop::SaveAudit audit;
    const struct {
        int best;
        std::string problem; // "" when sound
    } checks[] = {
        {500, ""},
        {400, "chapter 2 best fell from 500 to 400"},
        {700, ""},
        {699, "chapter 2 best fell from 700 to 699"},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.best);
        store().setIntegerForKey("chapter_best_2", c.best);
        const std::vector<std::string> problems = audit.check();
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0], c.problem);
        }
    }
}

TEST_F(SaveAuditTest, WhatIsStoredIsAuditedNotWhatTheGettersShow) {
    store().setIntegerForKey("total_coin_cnt", -5);
    store().setIntegerForKey("UserExp", -1);
    const std::vector<std::string> problems = desktop::SaveAudit().check();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "coins below zero: -5");
    EXPECT_EQ(problems[1], "experience below zero: -1");
}

} // namespace

// The level check's verdict: a report passes only when it has chapters and not one of them failed
// a single segment pass or could not be run.
#include "LevelCheck.h"

#include <gtest/gtest.h>

namespace {

levelcheck::ChapterSummary chapter(int number, int failed, const std::string& error = "") {
    levelcheck::ChapterSummary c;
    c.chapter = number;
    c.positions = 10;
    c.checked = 90;
    c.failed = failed;
    c.error = error;
    return c;
}

TEST(LevelCheckReport, OneFailedPassOrOneBrokenChapterFailsTheReport) {
    const struct {
        const char* what;
        std::vector<levelcheck::ChapterSummary> chapters;
        bool ok;
    } cases[] = {
        {"nothing checked", {}, false},
        {"every pass came through", {chapter(0, 0), chapter(1, 0)}, true},
        {"one failed pass in the last chapter", {chapter(0, 0), chapter(1, 1)}, false},
        {"one failed pass in the first chapter", {chapter(0, 1), chapter(1, 0)}, false},
        {"a chapter that could not be run", {chapter(0, 0, "no bridge list")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        levelcheck::Report report;
        report.chapters = c.chapters;
        EXPECT_EQ(report.ok(), c.ok);
    }
}

} // namespace

// The level check's verdict: a report passes only when it has chapters and not one of them failed
// a single segment pass or could not be run. And its difficulty report: a position the ordinary
// pass ran in a dash or a fever is measured from the plain pass, when that one came through.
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

levelcheck::SegmentResult result(int round, int presses, int window, bool plain, bool passed = true) {
    levelcheck::SegmentResult r;
    r.chapter = 2;
    r.order = 4;
    r.segment = "gaps";
    r.variant = 1;
    r.round = round;
    r.reached = true;
    r.passed = passed;
    r.presses = presses;
    r.window = window;
    r.plain = plain;
    r.gating = round <= 3;
    return r;
}

// The segment's line of the difficulty report: "| 2 | 4 | gaps | 1 | presses | window | top | ...".
std::string lineOf(const std::string& report) {
    const size_t at = report.find("| 2 | 4 | gaps | 1 |");
    return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
}

TEST(LevelCheckReport, APositionFlownOverIsMeasuredOnFootFromThePlainPass) {
    const struct {
        const char* what;
        std::vector<levelcheck::SegmentResult> results;
        const char* line;
    } cases[] = {
        {"measured by the ordinary pass: the plain one is not needed",
         {result(1, 2, 9, false), result(10, 2, 4, false), result(1, 3, 6, true), result(10, 3, 2, true)},
         "| 2 | 4 | gaps | 1 | 2 | 9 | 4 |  |  |"},
        {"dashed over: the plain pass measures it",
         {result(1, 0, 0, false), result(10, 0, 0, false), result(1, 3, 6, true), result(10, 3, 2, true)},
         "| 2 | 4 | gaps | 1 | 3 | 6 | 2 |  |  |"},
        {"dashed over, and the plain pass fell there: nothing to measure",
         {result(1, 0, 0, false), result(10, 0, 0, false), result(1, 3, 6, true, false),
          result(10, 3, 2, true, false)},
         "| 2 | 4 | gaps | 1 | 0 | 0 | 0 |  |  |"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        levelcheck::Report report;
        report.results = c.results;
        EXPECT_EQ(lineOf(levelcheck::describeDifficulty(report, 1)), c.line);
    }
}

} // namespace

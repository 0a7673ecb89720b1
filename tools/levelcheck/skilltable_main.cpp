// skilltable: plays every chapter many times per bot skill and prints how long the runs last, how
// far they get and what they earn. Exit status 0 when the runs could be played, 1 when a chapter
// could not, 2 on a usage error.
#include "SkillTable.h"
#include "ToolArgs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Gives back the usage-error status for main() to return.
int usage() {
    std::fprintf(
        stderr,
        "usage: skilltable --assets DIR [--chapter N]... [--skill novice|casual|expert|perfect|R:E:M]...\n"
        "                  [--runs N] [--seed N] [--frame-seconds S] [--max-seconds S]\n"
        "                  [--life-saving LEVEL] [--report FILE] [--verbose]\n");
    return 2;
}

} // namespace

// Options are read left to right, so a repeated single-value option keeps its last value, while
// --chapter and --skill build lists. A refused number falls through to the final else, with `arg`
// still naming its option.
int main(int argc, char** argv) {
    levelcheck::PlayOptions options;
    std::string reportFile;
    bool chaptersGiven = false;
    bool skillsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "--assets" && hasValue) {
            options.assetsDir = argv[++i];
        } else if (arg == "--chapter" && hasValue && levelcheck::readLong(argv[++i], 0, 5, number)) {
            // Defaults are cleared once, at the first --chapter, so the chapters given replace
            // them instead of joining them.
            if (!chaptersGiven)
                options.chapters.clear();
            chaptersGiven = true;
            options.chapters.push_back(static_cast<int>(number));
        } else if (arg == "--skill" && hasValue) {
            if (!skillsGiven)
                options.skills.clear();
            skillsGiven = true;
            // The name is not checked here. play() resolves it, so an unknown skill comes back as
            // a report error and ends with status 1, not 2.
            options.skills.push_back(argv[++i]);
        } else if (arg == "--runs" && hasValue && levelcheck::readLong(argv[++i], 1, 10000, number)) {
            options.runs = static_cast<int>(number);
        } else if (arg == "--seed" && hasValue && levelcheck::readLong(argv[++i], 0, 1L << 30, number)) {
            options.seed = number;
        } else if (arg == "--frame-seconds" && hasValue &&
                   levelcheck::readFloat(argv[++i], 1.f / 240.f, 0.1f, options.frameSeconds)) {
        } else if (arg == "--max-seconds" && hasValue &&
                   levelcheck::readFloat(argv[++i], 1.f, 36000.f, options.maxSeconds)) {
        } else if (arg == "--life-saving" && hasValue && levelcheck::readLong(argv[++i], 0, 10, number)) {
            // Levels 0 to 10 replace the default of -1, which cannot be given here; leaving the
            // option out keeps the fresh record's own level.
            options.lifeSavingLevel = static_cast<int>(number);
        } else if (arg == "--report" && hasValue) {
            reportFile = argv[++i];
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            std::fprintf(stderr, "skilltable: bad argument %s\n", arg.c_str());
            return usage();
        }
    }
    // The assets folder has no default, so it must be named.
    if (options.assetsDir.empty())
        return usage();
    const levelcheck::PlayReport report = levelcheck::play(options);
    // The text includes any error after the table, so runs played before a failure are still shown
    // and saved.
    const std::string text = levelcheck::describe(report);
    std::printf("%s", text.c_str());
    if (!reportFile.empty() && !levelcheck::writeReport("skilltable", reportFile, text))
        return 1;
    // Runs that reach the time limit are not errors; only a message in report.error gives status 1
    // here.
    return report.error.empty() ? 0 : 1;
}

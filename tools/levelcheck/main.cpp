// levelcheck: plays every shipped segment with the autoplay bot and says which ones a hero cannot
// get through. Exit status 0 only when every segment of every chapter passes; 1 when one fails or
// a chapter cannot be run; 2 on a usage error.
#include "LevelCheck.h"
#include "ToolArgs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Returns the exit status, so main() can end with `return usage()`.
int usage() {
    std::fprintf(stderr,
                 "usage: levelcheck --assets DIR [--chapter N]... [--variant V]... [--rounds R | --round R]\n"
                 "                  [--frame-seconds S] [--max-life-share F] [--seed N]\n"
                 "                  [--report FILE] [--trace POSITION] [--top-round R (0: no difficulty "
                 "report)] [--verbose]\n");
    return 2;
}

} // namespace

// Each branch takes its value with ++i inside the condition. When a number is refused, i has
// already moved on, but `arg` still holds the option's name, so no later branch matches and the
// final else reports that option.
int main(int argc, char** argv) {
    levelcheck::Options options;
    std::string reportFile;
    bool chaptersGiven = false;
    bool variantsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "--assets" && hasValue) {
            options.assetsDir = argv[++i];
        } else if (arg == "--chapter" && hasValue && levelcheck::readLong(argv[++i], 0, 5, number)) {
            // The first --chapter drops the default list and later ones add to it: `--chapter 2
            // --chapter 4` leaves 2 and 4.
            if (!chaptersGiven)
                options.chapters.clear();
            chaptersGiven = true;
            options.chapters.push_back(static_cast<int>(number));
        } else if (arg == "--variant" && hasValue && levelcheck::readLong(argv[++i], 0, 2, number)) {
            // Same rule as for chapters, with a flag of its own so that giving one list leaves the
            // other at its defaults.
            if (!variantsGiven)
                options.variants.clear();
            variantsGiven = true;
            options.variants.push_back(static_cast<int>(number));
        } else if (arg == "--rounds" && hasValue && levelcheck::readLong(argv[++i], 1, 10, number)) {
            options.rounds = static_cast<int>(number);
        } else if (arg == "--round" && hasValue && levelcheck::readLong(argv[++i], 1, 10, number)) {
            // Sets both ends to the same number, whereas --rounds leaves firstRound alone.
            options.firstRound = options.rounds = static_cast<int>(number);
        } else if (arg == "--frame-seconds" && hasValue &&
                   levelcheck::readFloat(argv[++i], 1.f / 240.f, 0.1f, options.frameSeconds)) {
        } else if (arg == "--max-life-share" && hasValue &&
                   levelcheck::readFloat(argv[++i], 0.f, 1.f, options.maxLifeShare)) {
        } else if (arg == "--seed" && hasValue && levelcheck::readLong(argv[++i], 0, 1L << 30, number)) {
            // The two float options above have empty bodies because readFloat stores straight into
            // `options`, and only when the value is accepted.
            options.seed = number;
        } else if (arg == "--report" && hasValue) {
            reportFile = argv[++i];
        } else if (arg == "--top-round" && hasValue && levelcheck::readLong(argv[++i], 0, 40, number)) {
            options.topRound = static_cast<int>(number);
        } else if (arg == "--trace" && hasValue && levelcheck::readLong(argv[++i], 0, 1000, number)) {
            options.tracePosition = static_cast<int>(number);
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            // Also reached by a known option that stands last without its value, since hasValue is
            // then false.
            std::fprintf(stderr, "levelcheck: bad argument %s\n", arg.c_str());
            return usage();
        }
    }
    if (options.assetsDir.empty())
        return usage();

    const levelcheck::Report report = levelcheck::run(options);
    std::string text = levelcheck::describe(report);
    // A topRound of 0 leaves the difficulty part out of both the printed text and the report file.
    if (options.topRound > 0)
        text += levelcheck::describeDifficulty(report, options.firstRound);
    std::printf("%s", text.c_str());
    // The text is already printed by now, so a failed write loses only the file, yet it gives
    // status 1 even if every segment passes.
    if (!reportFile.empty() && !levelcheck::writeReport("levelcheck", reportFile, text))
        return 1;
    // This verdict goes to stdout only, not into the report file.
    std::printf("levelcheck: %s\n", report.ok() ? "every segment passes" : "some segments fail");
    return report.ok() ? 0 : 1;
}

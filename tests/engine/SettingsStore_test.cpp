/*
 * Checks how the settings record is loaded, saved and protected, by running the one process-wide
 * store against real files in a temporary folder. A typical test writes settings.txt by hand or
 * through a flush, calls relaunch() to make the store read it again, then compares the values, the
 * captured log lines and the files left in the folder. Because the store and the log sink outlive
 * a test, the fixtures reset both before and after it. FaultyOps sits between the store and the
 * system calls, to make chosen ones fail or to record their order. The crash test uses a forked
 * child that is killed while it flushes, and the parent then reads what was left on disk.
 */
#include "engine/Log.h"
#include "engine/SettingsFileOps.h"
#include "engine/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::SettingsStore;

// Opens in binary so that line ends and stray bytes compare exactly. A missing file gives an empty
// string, the same as an empty one, so tests that care check for existence first.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // The store is a singleton and still holds what the previous test left in it, so it is emptied
    // before the sink starts to collect lines for this test.
    void SetUp() override {
        store().resetForTests();
        lines_.clear();
        engine::resetLogOnce();
        engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    // The sink captures `this`, so it has to be detached before the fixture is destroyed; a later
    // log line would otherwise write into a dead vector.
    void TearDown() override {
        engine::setLogSink(nullptr);
        store().resetForTests();
    }
    static SettingsStore& store() { return SettingsStore::getInstance(); }
    // Forgets what is in memory and reads the folder again, as a new launch would.
    void relaunch() {
        // The reset has to come first: values set but not flushed must be gone, or a test could
        // read them from memory and take them for values from the file.
        store().resetForTests();
        store().setLocation(dir_.path());
    }

    testsupport::TempDir dir_;
    // Log lines since the last clear. Tests clear it just before the step whose output they count.
    std::vector<std::string> lines_;
};

// Covers both ends of the 32-bit range. The minimum is written as -2147483647 - 1 because
// 2147483648 does not fit an int, so negating it would not be an int expression.
TEST_F(SettingsStoreTest, ValuesSurviveAFlushAndARelaunch) {
    store().setLocation(dir_.path());
    EXPECT_EQ(store().getIntegerForKey("UserLevel", 1), 1);
    EXPECT_TRUE(store().getBoolForKey("OPTION_00", true));
    store().setIntegerForKey("characteristic_01_03", 4);
    store().setIntegerForKey("total_coin_cnt", -2147483647 - 1);
    store().setIntegerForKey("purchasedItemCnt_05", 2147483647);
    store().setBoolForKey("OPTION_00", false);
    store().setBoolForKey("chapter_2_open", true);
    ASSERT_TRUE(store().flush());
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("characteristic_01_03", 1), 4);
    EXPECT_EQ(store().getIntegerForKey("total_coin_cnt"), -2147483647 - 1);
    EXPECT_EQ(store().getIntegerForKey("purchasedItemCnt_05"), 2147483647);
    // The default passed here is the opposite of the saved value, so false can only have come from
    // the file.
    EXPECT_FALSE(store().getBoolForKey("OPTION_00", true));
    EXPECT_TRUE(store().getBoolForKey("chapter_2_open"));
    // UserLevel was only read, with a default of 1, and reading with a default must not store that
    // default.
    EXPECT_FALSE(store().hasKey("UserLevel"));
    // The first launch found no file at all. That is a normal start and must not be logged as a
    // problem.
    EXPECT_TRUE(lines_.empty());
}

TEST_F(SettingsStoreTest, TheFileIsVersionedTextAPersonCanRead) {
    store().setLocation(dir_.path());
    store().setIntegerForKey("UserExp", 120);
    store().setBoolForKey("pet_1_open", true);
    store().setIntegerForKey("odd key=#%", 1);
    ASSERT_TRUE(store().flush());
    // Entries come out in byte order of their keys, not in the order they were set: 'U' sorts
    // before 'o', and 'o' before 'p'. In keys, the space, '=', '#' and '%' are percent-encoded,
    // since '=' splits key from value, '#' starts a comment and '%' starts an escape.
    EXPECT_EQ(readFile(dir_.file("settings.txt")), "varnetide-settings 1\n"
                                                   "UserExp = int 120\n"
                                                   "odd%20key%3D%23%25 = int 1\n"
                                                   "pet_1_open = bool true\n"
                                                   "end\n");
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("odd key=#%"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("settings.txt.tmp")));
}

// Each of these texts fails as a whole: no valid header, or no terminated end line as the last
// one. An empty file counts as corrupt too, unlike a missing one.
TEST_F(SettingsStoreTest, CorruptFilesAreMovedAsideNeverOverwrittenAndDefaultsUsed) {
    const std::vector<std::string> corrupt = {
        "",
        "garbage\n",
        "varnetide-settings 2\nend\n",
        "varnetide-settings 1\nUserLevel = int 5\n",    // cut before its end line
        "varnetide-settings 1\nUserLevel = int 5\nend", // last line unterminated
        "varnetide-settings 1\nend\nUserLevel = int 5\n",
    };
    for (size_t i = 0; i < corrupt.size(); ++i) {
        SCOPED_TRACE(corrupt[i]);
        // Replaces the good record flushed by the previous round, so each round starts from a
        // broken file.
        std::ofstream(dir_.file("settings.txt"), std::ios::binary) << corrupt[i];
        lines_.clear();
        relaunch();
        // Several of the texts hold UserLevel = int 5, so getting 1 shows that nothing from a
        // rejected file is used.
        EXPECT_EQ(store().getIntegerForKey("UserLevel", 1), 1);
        // Files moved aside earlier stay in the folder, so the number goes up by one each round:
        // round 0 gives corrupt-1, round 5 gives corrupt-6.
        std::string moved = dir_.file("settings.txt.corrupt-" + std::to_string(i + 1));
        ASSERT_TRUE(std::filesystem::exists(moved));
        EXPECT_EQ(readFile(moved), corrupt[i]);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find("corrupt-" + std::to_string(i + 1)), std::string::npos) << lines_[0];
        // A new flush writes a fresh record and leaves every moved file as it was.
        store().setIntegerForKey("UserLevel", 3);
        ASSERT_TRUE(store().flush());
        EXPECT_EQ(readFile(moved), corrupt[i]);
    }
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("UserLevel"), 3);
}

// A file with a sound header and end line is still usable when one entry is bad. It must then
// leave three things behind: the good values in memory, the whole original under a corrupt-N name,
// and a rewritten record without the bad line.
TEST_F(SettingsStoreTest, ABadLineIsDroppedTheRestLoadsAndTheOriginalIsKeptAside) {
    struct Case {
        const char* badLine;
        const char* key; // named in the log line
    };
    const Case cases[] = {
        {"UserLevel = int 99999999999", "UserLevel"}, // does not fit 32 bits
        {"UserLevel = int 5x", "UserLevel"},          // trailing text after the number
        {"UserLevel = int ", "UserLevel"},
        {"UserLevel = float 5", "UserLevel"},
        {"OPTION_00 = bool maybe", "OPTION_00"},
        {"bad%2 = int 1", "line 3"},
        {"no separator here", "line 3"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badLine);
        const std::string text = std::string("varnetide-settings 1\nUserExp = int 120\n") + c.badLine +
                                 "\npet_1_open = bool true\nend\n";
        std::ofstream(dir_.file("settings.txt"), std::ios::binary) << text;
        lines_.clear();
        relaunch();
        EXPECT_EQ(store().getIntegerForKey("UserExp"), 120);
        EXPECT_TRUE(store().getBoolForKey("pet_1_open"));
        EXPECT_EQ(store().getIntegerForKey("UserLevel", 1), 1);
        EXPECT_FALSE(store().isSavingDisabled());
        std::string aside = dir_.file("settings.txt.corrupt-" + std::to_string(++n));
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(readFile(aside), text);
        // The first line names what was dropped, the second where the original went.
        ASSERT_EQ(lines_.size(), 2u);
        EXPECT_NE(lines_[0].find(c.key), std::string::npos) << lines_[0];
        EXPECT_NE(lines_[1].find(aside), std::string::npos) << lines_[1];
        // The good lines were written back at once: the next launch reads a clean record.
        lines_.clear();
        relaunch();
        EXPECT_EQ(store().getIntegerForKey("UserExp"), 120);
        EXPECT_TRUE(lines_.empty());
        EXPECT_EQ(readFile(aside), text);
        // The second launch read the rewritten record, so it must not have put another file aside.
        EXPECT_FALSE(std::filesystem::exists(dir_.file("settings.txt.corrupt-" + std::to_string(n + 1))));
    }
}

// Real file calls, except for the ones a test makes fail; every call is recorded by name.
class FaultyOps : public engine::SettingsFileOps {
public:
    int failOpenErrno = 0;  // open() of the record file fails with this
    int failReadErrno = 0;  // read() fails with this
    bool failMoves = false; // nothing can be put aside: link(), rename() and copies fail
    // Entries are added just before a call is passed on, so a call made to fail on purpose leaves
    // none.
    std::vector<std::string> calls;

    int open(const char* path, int flags, mode_t mode) override {
        // Matches the last 12 characters, the length of "settings.txt", so settings.txt.tmp and
        // settings.txt.corrupt-1 are not taken for the record. The size check comes first because
        // a shorter path would make size() - 12 wrap around and compare() throw.
        bool record = std::string(path).size() >= 12 &&
                      std::string(path).compare(std::string(path).size() - 12, 12, "settings.txt") == 0;
        if (record && failOpenErrno) {
            errno = failOpenErrno;
            return -1;
        }
        // Blocks putting a file aside by copying it, which would need to open the corrupt-N name;
        // link() and rename() below block the other two ways.
        if (failMoves && std::string(path).find(".corrupt-") != std::string::npos) {
            errno = EPERM;
            return -1;
        }
        // The temporary folder's own name is not fixed, so a folder is recorded as just "folder"
        // to keep expected lists constant.
        calls.push_back(std::string("open ") + ((flags & O_DIRECTORY) ? "folder" : base(path)));
        return SettingsFileOps::open(path, flags, mode);
    }
    ssize_t read(int fd, void* buffer, size_t size) override {
        if (failReadErrno) {
            errno = failReadErrno;
            return -1;
        }
        return SettingsFileOps::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        calls.push_back("write");
        return SettingsFileOps::write(fd, data, size);
    }
    int fsync(int fd) override {
        calls.push_back("fsync");
        return SettingsFileOps::fsync(fd);
    }
    int close(int fd) override {
        calls.push_back("close");
        return SettingsFileOps::close(fd);
    }
    int rename(const char* from, const char* to) override {
        if (failMoves) {
            errno = EPERM;
            return -1;
        }
        calls.push_back("rename " + base(from) + " " + base(to));
        return SettingsFileOps::rename(from, to);
    }
    int link(const char* from, const char* to) override {
        if (failMoves) {
            errno = EPERM;
            return -1;
        }
        return SettingsFileOps::link(from, to);
    }

private:
    static std::string base(const char* path) {
        std::string p(path);
        // Without a slash rfind() gives npos, and npos + 1 wraps to 0, so the whole path is
        // returned.
        return p.substr(p.rfind('/') + 1);
    }
};

class SettingsStoreFaultTest : public SettingsStoreTest {
protected:
    // The base set-up resets the store before the faulty calls go in. relaunch() resets it again
    // later, so these tests depend on resetForTests() leaving the file calls in place.
    void SetUp() override {
        SettingsStoreTest::SetUp();
        store().setFileOps(&ops_);
    }
    // ops_ dies with the fixture, so the store must drop its pointer first, and the reset in the
    // base class then no longer goes through it.
    void TearDown() override {
        store().setFileOps(nullptr);
        SettingsStoreTest::TearDown();
    }
    // A good record on disk, written without the faulty calls.
    std::string writeGoodRecord() {
        // 42 differs from the default of 1 that the tests ask for, so the two cannot be confused.
        const std::string text = "varnetide-settings 1\nUserLevel = int 42\nend\n";
        std::ofstream(dir_.file("settings.txt"), std::ios::binary) << text;
        return text;
    }
    // The record must be exactly as it was, nothing put aside, and no flush may write over it.
    void expectUntouchedAndNotSaving(const std::string& before) {
        EXPECT_TRUE(store().isSavingDisabled());
        EXPECT_NE(store().savingProblem().find("not saved"), std::string::npos) << store().savingProblem();
        EXPECT_FALSE(std::filesystem::exists(dir_.file("settings.txt.corrupt-1")));
        // The open and read faults are lifted before the flush, so that its refusal comes from
        // saving being disabled and not from the injected error.
        ops_.failOpenErrno = ops_.failReadErrno = 0;
        store().setIntegerForKey("UserLevel", 1);
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(readFile(dir_.file("settings.txt")), before);
    }
    FaultyOps ops_;
};

// A file that cannot be read may be perfectly good, so it must neither be moved aside nor replaced
// by defaults. EACCES and EMFILE are raised at open(), EIO only once the file is open and being
// read.
TEST_F(SettingsStoreFaultTest, AReadErrorIsNotCorruption) {
    for (int err : {EACCES, EMFILE, EIO}) {
        SCOPED_TRACE(std::strerror(err));
        std::string before = writeGoodRecord();
        lines_.clear();
        if (err == EIO)
            ops_.failReadErrno = err;
        else
            ops_.failOpenErrno = err;
        relaunch();
        EXPECT_EQ(store().getIntegerForKey("UserLevel", 1), 1);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find(std::strerror(err)), std::string::npos) << lines_[0];
        expectUntouchedAndNotSaving(before);
    }
}

TEST_F(SettingsStoreFaultTest, ABadFileThatCannotBePutAsideIsNeverOverwritten) {
    // One text is rejected as a whole, the other has a single bad line. Both need the original put
    // aside before a new record may replace it, so when that fails the store has to stop saving.
    for (const char* text :
         {"garbage\n", "varnetide-settings 1\nUserExp = int 9\nUserLevel = int 5x\nend\n"}) {
        SCOPED_TRACE(text);
        std::ofstream(dir_.file("settings.txt"), std::ios::binary) << text;
        ops_.failMoves = true;
        relaunch();
        expectUntouchedAndNotSaving(text);
        ops_.failMoves = false;
    }
}

TEST_F(SettingsStoreFaultTest, AFlushWritesSyncsRenamesThenSyncsTheFolder) {
    store().setLocation(dir_.path());
    store().setIntegerForKey("UserLevel", 2);
    // Drops the calls made while loading, leaving only those of the flush.
    ops_.calls.clear();
    ASSERT_TRUE(store().flush());
    // The order is what protects the record. The data is synced before the rename, so the real
    // name cannot come to stand for unwritten data after a power cut, and the folder is synced
    // after it so that the rename itself lasts.
    const std::vector<std::string> expected = {
        "open settings.txt.tmp", "write", "fsync", "close", "rename settings.txt.tmp settings.txt",
        "open folder",           "fsync", "close",
    };
    EXPECT_EQ(ops_.calls, expected);
}

// Anything but a regular file within the size limit disables saving and is left in place: not
// read, moved or replaced. Reading /dev/zero would not end, and a plain open of a FIFO for reading
// waits for a writer.
TEST_F(SettingsStoreTest, OnlyARegularFileOfSaneSizeIsRead) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a huge file",
         [](const std::string& p) {
             // The header is valid, so the file is refused for its size: one byte over the limit.
             // resize_file() extends it with zeros without the test writing them out.
             std::ofstream(p) << "varnetide-settings 1\n";
             fs::resize_file(p, SettingsStore::maxFileBytes + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_.file("settings.txt");
        fs::remove_all(path);
        c.make(path);
        // Uses symlink_status() so that the link itself is looked at, not /dev/zero behind it.
        auto kindBefore = fs::symlink_status(path).type();
        lines_.clear();
        relaunch(); // must return: no endless read, no hang on the FIFO
        EXPECT_TRUE(store().isSavingDisabled());
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(fs::symlink_status(path).type(), kindBefore);
        EXPECT_FALSE(fs::exists(dir_.file("settings.txt.corrupt-1")));
        ASSERT_FALSE(lines_.empty());
        EXPECT_NE(lines_[0].find("settings.txt"), std::string::npos) << lines_[0];
        fs::remove_all(path);
    }
}

TEST_F(SettingsStoreTest, CommentsBlankLinesAndCrlfInAHandEditedFileAreAccepted) {
    std::ofstream(dir_.file("settings.txt"), std::ios::binary)
        << "varnetide-settings 1\r\n# edited by hand\r\n\r\nUserLevel = int 7\r\nOPTION_01 = bool "
           "false\r\nend\r\n";
    // The carriage return has to be stripped from each line, or "false\r" would not be a bool and
    // the header and end lines would not match.
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("UserLevel"), 7);
    EXPECT_FALSE(store().getBoolForKey("OPTION_01", true));
    EXPECT_TRUE(lines_.empty());
}

TEST_F(SettingsStoreTest, AFailedFlushReturnsFalseLogsAndKeepsTheOldFile) {
    store().setLocation(dir_.path());
    store().setIntegerForKey("UserLevel", 2);
    ASSERT_TRUE(store().flush());
    std::string before = readFile(dir_.file("settings.txt"));
    // A folder where the temporary file should go makes the write fail without needing permissions.
    std::filesystem::create_directory(dir_.file("settings.txt.tmp"));
    // The entry inside keeps the folder from being removed by a plain rmdir() or replaced by a
    // rename, so the obstacle stays.
    std::filesystem::create_directory(dir_.file("settings.txt.tmp/x"));
    store().setIntegerForKey("UserLevel", 3);
    lines_.clear();
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(lines_.size(), 1u);
    EXPECT_EQ(readFile(dir_.file("settings.txt")), before);
}

TEST_F(SettingsStoreTest, LocationComesFromTheEnvironmentWhenTheHostSetsNone) {
    // Copied into a string because the pointer from getenv() may not outlast the setenv() below.
    std::string saved = std::getenv("VARNETIDE_SAVE_DIR") ? std::getenv("VARNETIDE_SAVE_DIR") : "";
    // Kept apart from the value, so that a variable set to nothing can be told from one not set.
    bool had = std::getenv("VARNETIDE_SAVE_DIR") != nullptr;
    ::setenv("VARNETIDE_SAVE_DIR", dir_.file("nested/save").c_str(), 1);
    // The store has to be reset after each change to the environment for the location to be worked
    // out again.
    store().resetForTests();
    EXPECT_EQ(store().getFilePath(), dir_.file("nested/save/settings.txt"));
    store().setIntegerForKey("UserExp", 9);
    EXPECT_TRUE(store().flush()); // creates the missing folders
    EXPECT_TRUE(std::filesystem::exists(dir_.file("nested/save/settings.txt")));

    ::unsetenv("VARNETIDE_SAVE_DIR");
    std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;
    ::setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
    store().resetForTests();
    // XDG_DATA_HOME is shared by many programs, so the store adds its own folder name;
    // VARNETIDE_SAVE_DIR above is used as it is.
    EXPECT_EQ(store().getLocation(), dir_.file("varnetide"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    store().resetForTests();
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, which leaves the default below
    // HOME. HOME must be set for this check. Only the location is asked for here; nothing is
    // flushed there.
    EXPECT_EQ(store().getLocation(), std::string(std::getenv("HOME")) + "/.local/share/varnetide");

    if (hadXdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // No else is needed: the variable was already unset above.
    if (had)
        ::setenv("VARNETIDE_SAVE_DIR", saved.c_str(), 1);
}

// The child writes a numbered record and reports each number on the pipe once its flush returned.
[[noreturn]] void writeRecordsForever(const std::string& dir, int reportFd) {
    // The fork copied the parent's store, so the child clears it and loads the file itself.
    SettingsStore& s = SettingsStore::getInstance();
    s.resetForTests();
    s.setLocation(dir);
    // Goes on from the number in the file, so numbers keep rising from one killed child to the
    // next.
    for (int n = s.getIntegerForKey("record", 0) + 1;; ++n) {
        s.setIntegerForKey("record", n);
        // The copies and the odd flag all follow from n, so a file mixing two records would show
        // values that disagree.
        for (int k = 0; k < 12; ++k)
            s.setIntegerForKey("copy_" + std::to_string(k), n);
        s.setBoolForKey("odd", n % 2 == 1);
        // _exit() skips the exit handlers and buffered output inherited from the test process. The
        // codes 3 and 4 tell a failed flush from a failed report in the parent's message.
        if (!s.flush())
            _exit(3);
        // Sent only after flush() returned, so a number on the pipe means that record must already
        // be in the file.
        if (::write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n))
            _exit(4);
    }
}

TEST_F(SettingsStoreTest, KilledMidFlushTheFileHoldsTheLastFlushedRecordOrTheOneUnderWay) {
    constexpr int kKills = 220;
    // A fixed seed repeats the same waits and spins; where a kill lands still depends on timing.
    std::mt19937 rng(20240611);
    int lastVerified = 0;
    int landedOnNewer = 0;
    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // The inherited sink would append to the child's copy of the fixture's vector, where
            // the parent cannot see it.
            engine::setLogSink(nullptr);
            writeRecordsForever(dir_.path(), fds[1]);
        }
        ::close(fds[1]);
        // Let the child get a random number of flushes done, then kill it at a random point of
        // the next one (or while it is still loading, when no flush is awaited).
        int lastReported = lastVerified;
        // 0 to 3 reports are awaited. With 0 the kill may come before the child has flushed
        // anything.
        int awaited = static_cast<int>(rng() % 4);
        for (int i = 0; i < awaited; ++i) {
            int n = 0;
            ASSERT_EQ(::read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
            lastReported = n;
        }
        // volatile keeps the compiler from removing the empty loop, which spreads the kills over
        // the flush.
        for (volatile unsigned spin = rng() % 3000000; spin > 0; --spin) {
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that left through _exit() ended by itself, which means a flush or a report
        // failed before the kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        int n = 0;
        // Picks up reports sent between the last awaited one and the kill; without them a correct
        // file could look too new. The loop ends because both write ends are closed, the parent's
        // after the fork and the child's by its death.
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            lastReported = n;
        ::close(fds[0]);

        lines_.clear();
        relaunch();
        // A half-written temporary file may remain from the kill, and loading must pass over it
        // without a word.
        ASSERT_TRUE(lines_.empty()) << "round " << round << ": " << lines_[0];
        int record = store().getIntegerForKey("record", 0);
        // If 41 was the last report, the file holds 41 when the kill came before the rename of 42,
        // or 42 when it came after the rename but before the report. 43 is impossible, as the
        // child reports 42 before starting on it.
        ASSERT_TRUE(record == lastReported || record == lastReported + 1)
            << "round " << round << ": file holds " << record << ", last flush returned " << lastReported;
        for (int k = 0; k < 12; ++k)
            ASSERT_EQ(store().getIntegerForKey("copy_" + std::to_string(k), 0), record);
        ASSERT_EQ(store().getBoolForKey("odd", false), record % 2 == 1);
        landedOnNewer += record == lastReported + 1 ? 1 : 0;
        // The next child starts from this record, so it is also the value to expect if that child
        // reports nothing.
        lastVerified = record;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
    // Printed and not asserted, since how many kills fall between the rename and the report is up
    // to timing.
    std::printf("[ crash ] %d kills, last record %d, %d kills landed after the flush had written\n", kKills,
                lastVerified, landedOnNewer);
}

} // namespace

// Why saving fails is kept for the player while it fails, and forgotten after the next good flush.
TEST_F(SettingsStoreTest, AFailedFlushIsReportedUntilAFlushSucceeds) {
    store().setLocation(dir_.path());
    store().setIntegerForKey("UserLevel", 2);
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(store().savingProblem(), "");
    std::filesystem::create_directory(dir_.file("settings.txt.tmp"));
    std::filesystem::create_directory(dir_.file("settings.txt.tmp/x"));
    // Nothing was set since the good flush, so this failure also shows that flush() writes even
    // without new values.
    EXPECT_FALSE(store().flush());
    const std::string problem = store().savingProblem();
    EXPECT_NE(problem.find("not being saved"), std::string::npos) << problem;
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(store().savingProblem(), problem) << "the same failure reads the same";
    // This is the difference from a record that could not be read or put aside, where saving stays
    // off and later flushes are refused.
    EXPECT_FALSE(store().isSavingDisabled()) << "a full disk may clear: the next flush tries again";
    std::filesystem::remove_all(dir_.file("settings.txt.tmp"));
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(store().savingProblem(), "");
}

TEST_F(SettingsStoreTest, AFolderTheHostCannotWritePlaysOnTheRecordWithoutSaving) {
    store().setLocation(dir_.path());
    store().setIntegerForKey("UserLevel", 7);
    ASSERT_TRUE(store().flush());
    const std::string before = readFile(dir_.file("settings.txt"));
    store().setLocation(dir_.path());
    // Called after the location is set. Reading from the record goes on working, while flush() is
    // refused.
    store().disableSaving("the save folder cannot be written; progress is not saved this session");
    EXPECT_EQ(store().getIntegerForKey("UserLevel"), 7);
    EXPECT_TRUE(store().isSavingDisabled());
    EXPECT_NE(store().savingProblem().find("cannot be written"), std::string::npos);
    store().setIntegerForKey("UserLevel", 8);
    // The 8 set above lives in memory only; the file keeps its 7.
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(readFile(dir_.file("settings.txt")), before);
}

/*
 * Checks how game texts are found, replaced by a fallback and formatted. Each test writes language
 * packs into a temporary folder that serves as the resource root, then start() sets the language
 * code and builds a new manager, which picks its pack from that code. Packs must therefore be on
 * disk before start(). An unusable pack falls back to pack 0, a missing text reads as empty and a
 * text that doesn't fit its arguments comes back unformatted; the captured log shows what was
 * reported.
 */
#include "Progress/GameStringMgr.h"

#include "App/GameCommon.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Keys and texts go into the XML unescaped, so a text with & or < in it would make the pack
// malformed.
std::string plist(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& [key, text] : texts)
        xml += "<key>" + key + "</key><string>" + text + "</string>\n";
    return xml + "</dict></plist>\n";
}

class GameStringMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An output stream does not create folders, so without this writePack would silently write
        // nothing.
        std::filesystem::create_directories(dir.file("fonts"));
        engine::FileUtils::getInstance().setResourceRoot(dir.path());
        engine::FileUtils::getInstance().setSearchPaths({});
        engine::resetLogOnce();
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        engine::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        GameStringMgr::releaseInstance();
        GameCommon::releaseInstance();
    }
    void writePack(int language, const std::vector<std::pair<std::string, std::string>>& texts) {
        // The stream is a temporary and closes at the end of the statement, so the pack is
        // complete on disk when this returns.
        std::ofstream(dir.file("fonts/langPack_" + std::to_string(language) + ".plist")) << plist(texts);
    }
    GameStringMgr* start(int languageCode) {
        // The old manager must go first, or getInstance() would return it with the pack it already
        // has. Don't use a pointer from an earlier start() afterwards.
        GameStringMgr::releaseInstance();
        GameCommon::getInstance()->languageCode = languageCode;
        return GameStringMgr::getInstance();
    }
    int loggedContaining(const std::string& part) const {
        int n = 0;
        // Adds 1 for each line that contains the text, however often it occurs in that line.
        for (const std::string& line : logged)
            n += line.find(part) != std::string::npos;
        return n;
    }
    testsupport::TempDir dir;
    std::vector<std::string> logged;
};

TEST_F(GameStringMgrTest, KeysAreGroupAndThreeDigitIndex) {
    EXPECT_EQ(GameStringMgr::makeKey("CommonMsg", 5), "CommonMsg_005");
    EXPECT_EQ(GameStringMgr::makeKey("achieveStr", 123), "achieveStr_123");
    EXPECT_EQ(GameStringMgr::packPath(7), "fonts/langPack_7.plist");
}

// Both packs hold key 5 with different texts, which shows the pack that was read. Key 123 is in
// pack 7 alone.
TEST_F(GameStringMgrTest, LoadsThePackOfTheLanguageCode) {
    writePack(0, {{"CommonMsg_005", "Bingo!"}});
    writePack(7, {{"CommonMsg_005", "빙고!"}, {"achieveStr_123", "far"}});
    GameStringMgr* mgr = start(7);
    EXPECT_STREQ(mgr->getGameStr(5, "CommonMsg"), "빙고!");
    EXPECT_STREQ(mgr->getGameStr(123, "achieveStr"), "far");
    EXPECT_STREQ(mgr->getFontName(), "fonts/Moebius_Bold_kor.ttf");
    EXPECT_STREQ(start(0)->getGameStr(5, "CommonMsg"), "Bingo!");
}

TEST_F(GameStringMgrTest, ALanguageWithoutItsPackReadsTheDefaultPack) {
    writePack(0, {{"CommonMsg_005", "Bingo!"}});
    GameStringMgr* mgr = start(8);
    // This reports the pack that was really read, 0, and not the language asked for, 8.
    EXPECT_EQ(mgr->getPackLanguage(), 0);
    EXPECT_STREQ(mgr->getGameStr(5, "CommonMsg"), "Bingo!");
}

TEST_F(GameStringMgrTest, AMalformedPackIsLoggedAndTheDefaultPackRead) {
    const struct {
        const char* what;
        const char* contents;
    } cases[] = {
        {"malformed", "<plist><dict><key>CommonMsg_005</key>"},
        {"not a dictionary", "<plist version=\"1.0\"><array><string>Bingo!</string></array></plist>"},
    };
    writePack(0, {{"CommonMsg_005", "Bingo!"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening the file for writing empties it, so the second case replaces the first. That one
        // is well-formed XML whose root is an array, where the first breaks off in the middle.
        std::ofstream(dir.file("fonts/langPack_7.plist")) << c.contents;
        logged.clear();
        GameStringMgr* mgr = start(7);
        EXPECT_EQ(mgr->getPackLanguage(), 0);
        EXPECT_STREQ(mgr->getGameStr(5, "CommonMsg"), "Bingo!");
        EXPECT_EQ(loggedContaining("langPack_7.plist"), 1);
    }
}

TEST_F(GameStringMgrTest, AMissingTextIsEmptyAndLoggedOnce) {
    writePack(0, {{"CommonMsg_005", "Bingo!"}});
    GameStringMgr* mgr = start(0);
    EXPECT_STREQ(mgr->getGameStr(6, "CommonMsg"), "");
    EXPECT_STREQ(mgr->getGameStr(6, "CommonMsg"), "");
    EXPECT_EQ(loggedContaining("CommonMsg_006"), 1);
    EXPECT_EQ(mgr->formatGameStr(6, "CommonMsg", 3), "");
}

TEST_F(GameStringMgrTest, WithNoPackAtAllEveryTextIsEmpty) {
    GameStringMgr* mgr = start(7);
    EXPECT_STREQ(mgr->getGameStr(0, "CommonMsg"), "");
}

TEST_F(GameStringMgrTest, FormatsTextsThatTakeTheArguments) {
    writePack(0, {{"CommonMsg_022", "Reward: %d stars"},
                  {"CommonMsg_037", "Buy %s coins?"},
                  {"petPowerCurInfo_000", "every %gs for %gs"}});
    // The placeholders must agree with the argument types: %d takes the int, %s the string and %g
    // the doubles, which prints 1.0 as 1.
    GameStringMgr* mgr = start(0);
    EXPECT_EQ(mgr->formatGameStr(22, "CommonMsg", 3), "Reward: 3 stars");
    EXPECT_EQ(mgr->formatGameStr(37, "CommonMsg", GameCommon::format_commas(12000)), "Buy 12,000 coins?");
    EXPECT_EQ(mgr->formatGameStr(0, "petPowerCurInfo", 2.5, 1.0), "every 2.5s for 1s");
    EXPECT_TRUE(logged.empty());
}

TEST_F(GameStringMgrTest, ABadTranslationIsShownUnformattedAndLoggedOnce) {
    writePack(0, {{"CommonMsg_022", "Reward: %s stars %n"}, {"achieveStr_001", "Run %d m"}});
    GameStringMgr* mgr = start(0);
    // %s does not fit an int, and %n would make printf write through an argument, so the text is
    // returned as it stands. The last check below has the reverse mismatch, a string for %d.
    EXPECT_EQ(mgr->formatGameStr(22, "CommonMsg", 3), "Reward: %s stars %n");
    EXPECT_EQ(mgr->formatGameStr(22, "CommonMsg", 3), "Reward: %s stars %n");
    EXPECT_EQ(loggedContaining("CommonMsg_022"), 1);
    EXPECT_EQ(mgr->formatGameStr(1, "achieveStr", "1,000"), "Run %d m");
}

} // namespace

// The state dump document: scene type, the settings store with typed values, run fields from the
// extension point, host sections, and escaping.
#include "StateDump.h"

#include "engine/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class StateDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SettingsStore::getInstance().resetForTests();
        engine::SettingsStore::getInstance().setLocation(dir_.path());
    }
    void TearDown() override {
        desktop::StateDump::clearRunField("coins");
        engine::SettingsStore::getInstance().resetForTests();
    }
    testsupport::TempDir dir_;
};

TEST_F(StateDumpTest, HoldsSceneSettingsRunFieldsAndSections) {
    auto& store = engine::SettingsStore::getInstance();
    store.setIntegerForKey("coin", 120);
    store.setBoolForKey("sound_on", true);
    int coins = 7;
    desktop::StateDump::setRunField("coins",
                                    [&] { return desktop::DumpValue(static_cast<long long>(coins)); });
    coins = 9; // read at dump time
    desktop::StateDump d;
    d.setSceneType(2);
    d.set("host", "note", std::string("say \"hi\"\n"));
    d.set("host", "seconds", 1.5);
    const std::string json = d.toJson();
    EXPECT_NE(json.find("\"sceneType\": 2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"coin\": 120"), std::string::npos) << json;
    EXPECT_NE(json.find("\"sound_on\": true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"coins\": 9"), std::string::npos) << json;
    EXPECT_NE(json.find("\"note\": \"say \\\"hi\\\"\\n\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"seconds\": 1.5"), std::string::npos) << json;
}

TEST_F(StateDumpTest, WritesTheFileAndReportsAFolderThatIsNotThere) {
    desktop::StateDump d;
    std::string error;
    ASSERT_TRUE(d.writeFile(dir_.file("state.json"), error)) << error;
    std::ifstream f(dir_.file("state.json"));
    std::stringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(), d.toJson());
    EXPECT_FALSE(d.writeFile(dir_.file("missing/state.json"), error));
    EXPECT_FALSE(error.empty());
}

} // namespace

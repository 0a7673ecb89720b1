// The state dump document: scene type, the settings store with typed values, run fields and
// sections from the extension points, host values, and text that must survive the trip to JSON.
#include "StateDump.h"

#include "engine/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

// Settings, run fields and section writers are shared by the whole process, while host values
// belong to one StateDump object. The fixture therefore gives each test an empty store in its own
// folder and unregisters afterwards every name the tests register.
class StateDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SettingsStore::getInstance().resetForTests();
        engine::SettingsStore::getInstance().setLocation(dir_.path());
    }
    // The registered lambdas capture test locals by reference, so one left behind would read a
    // dead variable at the next test's dump. Clearing here, not at the end of a test body, also
    // covers a test that an assert ended early.
    void TearDown() override {
        desktop::StateDump::clearRunField("coins");
        desktop::StateDump::clearSection("world");
        desktop::StateDump::clearSection("settings");
        desktop::StateDump::clearSection("broken");
        engine::SettingsStore::getInstance().resetForTests();
    }
    // The document as a reader gets it: written as text, parsed back.
    static json parsed(const desktop::StateDump& d) {
        // With exceptions switched off by the last argument, bad text comes back as a discarded
        // value, and the check below can print it.
        json doc = json::parse(d.toJson(), nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << d.toJson();
        return doc;
    }
    // Destroyed with the fixture, after TearDown has reset the store that points into it.
    testsupport::TempDir dir_;
};

TEST_F(StateDumpTest, HoldsSceneSettingsRunFieldsAndSections) {
    auto& store = engine::SettingsStore::getInstance();
    store.setIntegerForKey("coin", 120);
    store.setIntegerForKey("debt", -40);
    store.setBoolForKey("sound_on", true);
    int coins = 7;
    // Registered on the class, not on d; the function runs when the document is built, so the dump
    // shows 9 and not the 7 held now.
    desktop::StateDump::setRunField("coins",
                                    [&] { return desktop::DumpValue(static_cast<long long>(coins)); });
    coins = 9; // read at dump time
    desktop::StateDump d;
    d.setSceneType(2);
    // Quotes and a line break need escaping in JSON; the parsed text must equal the original.
    d.set("host", "note", std::string("say \"hi\"\n"));
    d.set("host", "seconds", 1.5);
    d.set("host", "headband", false);
    const json doc = parsed(d);
    EXPECT_EQ(doc["sceneType"], 2);
    EXPECT_EQ(doc["settings"]["coin"], 120);
    EXPECT_EQ(doc["settings"]["debt"], -40);
    EXPECT_EQ(doc["settings"]["sound_on"], true);
    EXPECT_EQ(doc["run"]["coins"], 9);
    EXPECT_EQ(doc["host"]["note"], "say \"hi\"\n");
    EXPECT_EQ(doc["host"]["seconds"], 1.5);
    EXPECT_EQ(doc["host"]["headband"], false);
}

// A writer receives its section as it stands, host values included, and runs at each dump: meters
// is 3 at registration but 5 in the document.
TEST_F(StateDumpTest, SectionWritersFillTheirSectionAtEveryDumpButCannotReplaceTheDumpsOwn) {
    int meters = 3;
    desktop::StateDump::setSection("world", [&](json& s) {
        s["meters"] = meters;
        s["items"] = json::array({1, 2});
    });
    // The names settings and run are reserved: neither a writer nor a host value, tried below,
    // gets into them.
    desktop::StateDump::setSection("settings", [](json& s) { s["forged"] = true; });
    desktop::StateDump d;
    d.set("world", "fromHost", true);
    d.set("run", "forged", true);
    meters = 5;
    json doc = parsed(d);
    EXPECT_EQ(doc["world"]["meters"], 5);
    EXPECT_EQ(doc["world"]["items"], json::array({1, 2}));
    EXPECT_EQ(doc["world"]["fromHost"], true) << "a writer adds to what the host set";
    EXPECT_FALSE(doc["settings"].contains("forged"));
    EXPECT_FALSE(doc["run"].contains("forged"));

    desktop::StateDump::clearSection("world");
    // A fresh dump is needed, since d still carries its own fromHost value under world.
    doc = parsed(desktop::StateDump());
    EXPECT_FALSE(doc.contains("world"));
}

// The exception must stay inside the dump: the failing section gets an error entry and the host
// section still comes out.
TEST_F(StateDumpTest, AWriterThatFailsMarksItsSectionAndTheRestIsWritten) {
    desktop::StateDump::setSection("broken", [](json& s) {
        s["n"] = 1;
        s["n"].push_back(2); // a number cannot take elements: nlohmann throws
    });
    desktop::StateDump d;
    d.set("host", "frames", 4);
    const json doc = parsed(d);
    EXPECT_TRUE(doc["broken"].contains("error"));
    EXPECT_EQ(doc["host"]["frames"], 4);
}

// The byte ff never occurs in UTF-8, and c3 opens a two-byte sequence that is cut off here. Each
// becomes U+FFFD, the bytes ef bf bd; by default nlohmann throws on such text when writing it.
TEST_F(StateDumpTest, TextThatIsNotUtf8IsWrittenAsReplacementCharacters) {
    desktop::StateDump d;
    // The b is added separately because a hex escape takes every hex digit that follows, so \xffb
    // would be read as one escape.
    d.set("host", "nick", std::string("a\xff") + "b");
    d.set("host", "raw", std::string("\xc3"));
    const json doc = parsed(d);
    EXPECT_EQ(doc["host"]["nick"], "a\xef\xbf\xbd"
                                   "b");
    EXPECT_EQ(doc["host"]["raw"], "\xef\xbf\xbd");
}

TEST_F(StateDumpTest, WritesTheFileAndReportsAFolderThatIsNotThere) {
    desktop::StateDump d;
    std::string error;
    ASSERT_TRUE(d.writeFile(dir_.file("state.json"), error)) << error;
    std::ifstream f(dir_.file("state.json"));
    std::stringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(), d.toJson());
    // The parent folder is not created on demand; the write returns false and fills in the error
    // text.
    EXPECT_FALSE(d.writeFile(dir_.file("missing/state.json"), error));
    EXPECT_FALSE(error.empty());
}

} // namespace

/*
 * Feeds property lists to PlistReader as text and as files, then reads the results through Value.
 * A parse gives a result with a root and an error: on success the tests walk the root with get()
 * and at(), and on failure they expect an empty dictionary and a message that starts with the line
 * number. Value's accessors convert between types, clamp numbers that do not fit and fall back to
 * a default, so callers can chain lookups without checking each step. The file test also uses
 * process-wide state, namely the resource root, the log sink and the log-once memory.
 */
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PlistReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

TEST(PlistReader, ReadsEveryValueType) {
    // The raw string keeps its line breaks and tabs, so the base64 blob arrives split over two
    // indented lines and must be joined before it decodes.
    auto r = engine::PlistReader::parse(plist(R"(<dict>
  <key>name</key><string>a &amp; b &lt;c&gt;</string>
  <key>empty</key><string></string>
  <key>spaces</key><string>  </string>
  <key>count</key><integer> -42 </integer>
  <key>big</key><integer>32434543632</integer>
  <key>ratio</key><real>2.0099999999999998</real>
  <key>exp</key><real>-1.5e3</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>blob</key><data>
	SGVs
	bG8=
  </data>
  <key>when</key><date>2011-12-10T09:16:49Z</date>
  <key>list</key><array><integer>1</integer><dict><key>k</key><string>v</string></dict><array/></array>
</dict>)"));
    ASSERT_TRUE(r.ok()) << r.error;
    const engine::Value& d = r.root;
    EXPECT_EQ(d.get("name").asString(), "a & b <c>");
    EXPECT_EQ(d.get("empty").type(), engine::Value::Type::String);
    // A default of "x" separates an empty string that was read from a missing key, which would
    // return the default.
    EXPECT_EQ(d.get("empty").asString("x"), "");
    // Blanks inside a string are content and are kept, whereas those around the integer -42 are
    // ignored.
    EXPECT_EQ(d.get("spaces").asString(), "  ");
    EXPECT_EQ(d.get("count").asInteger(), -42);
    EXPECT_EQ(d.get("big").asInteger(), 32434543632LL);
    EXPECT_DOUBLE_EQ(d.get("ratio").asReal(), 2.0099999999999998);
    EXPECT_DOUBLE_EQ(d.get("exp").asReal(), -1500.0);
    EXPECT_TRUE(d.get("on").asBool());
    // The default is true, so only a false that was really read can pass.
    EXPECT_FALSE(d.get("off").asBool(true));
    EXPECT_EQ(std::string(d.get("blob").asData().begin(), d.get("blob").asData().end()), "Hello");
    EXPECT_EQ(d.get("when").type(), engine::Value::Type::Date);
    EXPECT_EQ(d.get("when").asString(), "2011-12-10T09:16:49Z");
    const engine::Value& list = d.get("list");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0).asInt(), 1);
    EXPECT_EQ(list.at(1).get("k").asString(), "v");
    EXPECT_TRUE(list.at(2).isArray());
    EXPECT_EQ(list.at(2).size(), 0u);
}

// Apple's writers emit unsigned 64-bit values (NSNotFound is 2^64 - 1); one of them must not
// cost the whole document.
TEST(PlistReader, IntegersAboveTheSignedRangeLoadAsTheirMagnitude) {
    // Integers up to 2^63 - 1 keep the Integer type. Larger ones become Real, and asInteger() then
    // clamps to INT64_MAX instead of wrapping to a negative number.
    struct Case {
        const char* text;
        engine::Value::Type type;
        double magnitude;
        int64_t asInteger;
    };
    const Case cases[] = {
        {"9223372036854775807", engine::Value::Type::Integer, 9223372036854775807.0, INT64_MAX},
        {"9223372036854775808", engine::Value::Type::Real, 9223372036854775808.0, INT64_MAX},
        {"18446744073709551615", engine::Value::Type::Real, 18446744073709551615.0, INT64_MAX},
        {"-9223372036854775808", engine::Value::Type::Integer, -9223372036854775808.0, INT64_MIN},
    };
    for (const auto& c : cases) {
        // The key after the number shows that parsing carried on past it.
        auto r = engine::PlistReader::parse(plist(std::string("<dict><key>n</key><integer>") + c.text +
                                                  "</integer><key>after</key><true/></dict>"));
        ASSERT_TRUE(r.ok()) << c.text << " -> " << r.error;
        EXPECT_EQ(r.root.get("n").type(), c.type) << c.text;
        // As doubles, 2^63 - 1 and 2^63 are the same value, so the type check above is what tells
        // the first two cases apart.
        EXPECT_DOUBLE_EQ(r.root.get("n").asReal(), c.magnitude) << c.text;
        EXPECT_EQ(r.root.get("n").asInteger(), c.asInteger) << c.text;
        EXPECT_TRUE(r.root.get("after").asBool()) << c.text;
    }
}

TEST(PlistReader, ByteOrderMarkAndCrlfLineEndingsAreAccepted) {
    std::string doc = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<plist version=\"1.0\">\r\n"
                      "<dict>\r\n<key>a</key>\r\n<integer>7</integer>\r\n</dict>\r\n</plist>";
    auto r = engine::PlistReader::parse(doc);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.root.get("a").asInt(), 7);
}

TEST(PlistReader, MalformedDocumentsReportTheirLineAndGiveAnEmptyDictionary) {
    struct Case {
        std::string doc;
        int line;
        const char* mentions;
    };
    const Case cases[] = {
        {"<plist>\n<dict>\n<key>a</key>\n<string>x</dict>\n</plist>", 4, ""},
        {"<plist>\n<dict>\n<key>a</key>\n<integer>12x</integer>\n</dict></plist>", 4, "12x"},
        {"<plist>\n<dict>\n<key>a</key>\n<real>fast</real>\n</dict></plist>", 4, "fast"},
        {"<plist>\n<dict>\n\n<key>a</key>\n</dict></plist>", 4, "no value"},
        {"<plist>\n<dict>\n<string>a</string>\n</dict></plist>", 3, "expected <key>"},
        {"<plist>\n<array>\n<float>1</float>\n</array></plist>", 3, "<float>"},
        {"<plist>\n<data>@@@@</data>\n</plist>", 2, "base64"},
        {"<plist>\n<integer>99999999999999999999</integer>\n</plist>", 2, "64 bits"},
        {"<plist>\n</plist>", 1, "no value"},
        {"<plist><dict/>\n<dict/></plist>", 2, "more than one"},
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        auto r = engine::PlistReader::parse(c.doc);
        EXPECT_FALSE(r.ok()) << c.doc;
        EXPECT_EQ(r.error.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << c.doc << " -> " << r.error;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // The root is a dictionary even where the document held an array or a bare value, and
        // nothing read before the error is left in it.
        EXPECT_TRUE(r.root.isDict());
        EXPECT_EQ(r.root.size(), 0u);
    }
}

TEST(PlistReader, HostileNestingIsAnErrorNotACrash) {
    // The tags are balanced, so depth is the only thing wrong with this document.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    for (int i = 0; i < 5000; ++i)
        deep += "</array>";
    auto r = engine::PlistReader::parse(plist(deep));
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("nesting"), std::string::npos) << r.error;
}

TEST(Value, LookupsConvertOrFallBackToTheDefault) {
    engine::Value d = engine::Value::makeDict();
    d.set("num", engine::Value::makeString(" 12 "));
    d.set("real", engine::Value::makeString("0.5"));
    // Text that is not a number as a whole gives the caller's default; the leading brace is not
    // skipped to reach the 1.
    d.set("word", engine::Value::makeString("{1,2}"));
    d.set("yes", engine::Value::makeString("true"));
    d.set("huge", engine::Value::makeReal(1e300));
    EXPECT_EQ(d.get("num").asInt(), 12);
    EXPECT_FLOAT_EQ(d.get("real").asFloat(), 0.5f);
    // The text "0.5" is read as a real and cut to 0, not refused, so the default plays no part.
    EXPECT_EQ(d.get("real").asInt(), 0);
    EXPECT_EQ(d.get("word").asInt(-1), -1);
    EXPECT_TRUE(d.get("yes").asBool());
    EXPECT_EQ(d.get("huge").asInteger(), INT64_MAX);
    EXPECT_EQ(d.get("missing").asString("def"), "def");
    EXPECT_TRUE(d.get("missing").isNone());
    // Looking inside a value that is not a dictionary gives a none value, as does at() on a
    // dictionary, so chained lookups need no checks between them.
    EXPECT_TRUE(d.get("num").get("inner").isNone());
    EXPECT_TRUE(d.at(0).isNone());
    EXPECT_EQ(engine::Value::makeReal(0.1).asString(), "0.1");
    EXPECT_EQ(engine::Value::makeInteger(5).asString(), "5");

    // Numbers beyond an int read as the nearest int, whatever their type.
    const std::pair<engine::Value, int> ints[] = {
        {engine::Value::makeInteger(32434543632LL), INT32_MAX},
        {engine::Value::makeInteger(-32434543632LL), INT32_MIN},
        {engine::Value::makeString("4294967297"), INT32_MAX},
        {engine::Value::makeReal(-1e12), INT32_MIN},
        {engine::Value::makeInteger(INT32_MAX), INT32_MAX},
        {engine::Value::makeInteger(-7), -7},
    };
    for (const auto& [value, expected] : ints)
        EXPECT_EQ(value.asInt(), expected) << value.asString();
}

TEST(PlistReader, DictionaryFromAMissingOrBrokenFileIsEmptyAndLoggedOnce) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("bad.plist")) << "<plist>\n<dict><key>x</key></dict></plist>";
    std::ofstream(dir.file("good.plist"))
        << plist("<dict><key>CommonMsg_005</key><string>Hi</string></dict>");
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(dir.path());
    // Forgets what earlier tests have logged, so the line count below does not depend on which
    // tests ran first.
    engine::resetLogOnce();
    std::vector<std::string> lines;
    // The sink refers to a local vector and must be taken out before the test returns.
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(engine::PlistReader::dictionaryWithContentsOfFile("good.plist").get("CommonMsg_005").asString(),
              "Hi");
    EXPECT_EQ(engine::PlistReader::dictionaryWithContentsOfFile("bad.plist").size(), 0u);
    // The second read of the same broken file must add no log line. Likewise, none.plist is asked
    // for twice, in two ways, and accounts for one line.
    EXPECT_EQ(engine::PlistReader::dictionaryWithContentsOfFile("bad.plist").size(), 0u);
    EXPECT_EQ(engine::PlistReader::dictionaryWithContentsOfFile("none.plist").size(), 0u);
    EXPECT_FALSE(engine::PlistReader::parseFile("none.plist").ok());
    // The sink and root are restored before the fatal assertion below, which would otherwise
    // return early and leave the sink pointing at a dead vector.
    engine::setLogSink(nullptr);
    files.setResourceRoot(".");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("bad.plist"), std::string::npos);
    EXPECT_NE(lines[0].find("line 2"), std::string::npos);
    EXPECT_NE(lines[1].find("none.plist"), std::string::npos);
}

} // namespace

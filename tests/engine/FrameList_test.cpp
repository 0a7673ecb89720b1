/*
 * Checks how sprite-sheet frame lists are read, from real sheets on disk and from small property
 * lists built as strings. The first tests use a fixture that points FileUtils at the real data, so
 * files are named relative to that root; they compare the parsed frames with known values, then
 * the pixels of two sheets. Later tests hand text to parseText, with a path from which the default
 * texture name is taken. A bad frame costs only itself and leaves a warning, while a bad document
 * makes ok() false.
 */
#include "engine/FrameList.h"

#include "support/RealData.h"
#include "support/TestPaths.h"

#include "engine/FileUtils.h"
#include "engine/Image.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::FrameDescriptor;
using engine::FrameList;
using engine::FrameListReader;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// The result points into the list's own vector, so it is valid only while that list lives and its
// frames are not changed. The first match wins, and an unknown name gives null, which has to be
// tested before a field is read.
const FrameDescriptor* find(const FrameList& list, const std::string& name) {
    for (const FrameDescriptor& f : list.frames)
        if (f.name == name)
            return &f;
    return nullptr;
}

class RealFrameLists : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_REAL_DATA("spritesheets");
        engine::FileUtils::getInstance().setResourceRoot(testpaths::realData("spritesheets"));
    }
};

} // namespace

TEST_F(RealFrameLists, EveryPackerFormatInRealDataParsesWithItsFrames) {
    struct Case {
        const char* plist;
        int format;
        size_t frames;
        const char* texture;
        const char* frameName;
        // Width and height are the sprite's upright size even when the frame is rotated: the v2
        // frame is 38x40 here but covers an area 40 wide and 38 tall in the sheet.
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size source;
    } cases[] = {
        {"justbilt-untp/tests/data/v0.plist", 0, 10, "v0.png", "testAnimationResource/2.png",
         Rect(203, 0, 186, 252), false, Vec2(0, 0), Size(186, 252)},
        {"justbilt-untp/tests/data/v1.plist", 1, 20, "v1.png", "oooo_001.png", Rect(1704, 106, 38, 40), false,
         Vec2(15, 42), Size(160, 160)},
        {"justbilt-untp/tests/data/v2.plist", 2, 20, "v2.png", "oooo_001.png", Rect(446, 92, 38, 40), true,
         Vec2(15, 42), Size(160, 160)},
        {"justbilt-untp/tests/data/subdir/v3.plist", 3, 20, "v3.png", "oooo_003.png", Rect(205, 1003, 36, 44),
         true, Vec2(-5, 40), Size(160, 160)},
        // Empty texture names in the metadata fall back to the list's own name.
        {"wo1fsea-PyTexturePacker/PyTexturePacker/test_case.plist", 2, 892, "test_case.png",
         "test_case/0副本 2.png", Rect(7, 79, 4, 7), true, Vec2(0, 0), Size(4, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plist);
        const FrameList list = FrameListReader::parseFile(c.plist);
        ASSERT_TRUE(list.ok()) << list.error;
        // warnings.front() is evaluated only when the check fails, that is when the vector has an
        // entry, so the message is never read from an empty vector.
        EXPECT_TRUE(list.warnings.empty()) << list.warnings.front();
        EXPECT_EQ(list.metadata.format, c.format);
        EXPECT_EQ(list.frames.size(), c.frames);
        EXPECT_EQ(list.metadata.textureFileName, c.texture);
        const FrameDescriptor* f = find(list, c.frameName);
        ASSERT_NE(f, nullptr) << c.frameName;
        EXPECT_EQ(f->rectPixels, c.rect);
        EXPECT_EQ(f->rotated, c.rotated);
        EXPECT_EQ(f->offsetPixels, c.offset);
        EXPECT_EQ(f->sourceSizePixels, c.source);
    }
}

TEST_F(RealFrameLists, PyTexturePackerRotatesEveryFrameAndV2KeepsTheTrimRectangle) {
    const FrameList py =
        FrameListReader::parseFile("wo1fsea-PyTexturePacker/PyTexturePacker/test_case.plist");
    ASSERT_TRUE(py.ok());
    // all_of is true for an empty list, so this leans on the 892 frames that the previous test
    // requires of the same file.
    EXPECT_TRUE(
        std::all_of(py.frames.begin(), py.frames.end(), [](const FrameDescriptor& f) { return f.rotated; }));

    const FrameList v2 = FrameListReader::parseFile("justbilt-untp/tests/data/v2.plist");
    const FrameDescriptor* f = find(v2, "oooo_001.png");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->hasSourceColorRect);
    // The trim rectangle is measured from the top-left of the 160x160 source with y down, the
    // offset from its centre with y up. The rectangle's centre is (76 + 19, 18 + 20) = (95, 38);
    // against (80, 80) that is 15 right and 42 up, the offset (15, 42) the first test expects.
    EXPECT_EQ(f->sourceColorRectPixels, Rect(76, 18, 38, 40));
    // The same sprites in format 1 and 2 have the same trimmed sizes and offsets.
    const FrameList v1 = FrameListReader::parseFile("justbilt-untp/tests/data/v1.plist");
    // Rectangle origins are left out because the two sheets place sprites differently:
    // oooo_001.png starts at (1704, 106) in v1 and at (446, 92) in v2.
    for (const FrameDescriptor& a : v1.frames) {
        const FrameDescriptor* b = find(v2, a.name);
        ASSERT_NE(b, nullptr) << a.name;
        EXPECT_EQ(a.rectPixels.size, b->rectPixels.size) << a.name;
        EXPECT_EQ(a.offsetPixels, b->offsetPixels) << a.name;
    }
}

// A rotated frame is stored turned a quarter clockwise: its upright top-left pixel sits at the
// top-right of the area it covers in the sheet. The v1 sheet has the same sprite upright.
TEST_F(RealFrameLists, RotatedFramesAreStoredTurnedClockwise) {
    auto load = [](const char* rel, engine::Image& img) {
        std::vector<uint8_t> bytes = engine::FileUtils::getInstance().getDataFromFile(rel);
        std::string err;
        ASSERT_TRUE(engine::ImageDecoder::decode(bytes.data(), bytes.size(), img, err)) << err;
    };
    engine::Image sheet1, sheet2;
    load("justbilt-untp/tests/data/v1.png", sheet1);
    load("justbilt-untp/tests/data/v2.png", sheet2);
    const FrameList v1 = FrameListReader::parseFile("justbilt-untp/tests/data/v1.plist");
    const FrameDescriptor* up = find(v1, "oooo_001.png");
    const FrameList v2 = FrameListReader::parseFile("justbilt-untp/tests/data/v2.plist");
    const FrameDescriptor* turned = find(v2, "oooo_001.png");
    ASSERT_TRUE(up && turned && turned->rotated && !up->rotated);
    auto pixel = [](const engine::Image& img, int x, int y) {
        const uint8_t* p = &img.rgba[(size_t(y) * img.widthPixels + x) * 4];
        // Alpha ends up in the highest byte, which is why a >> 24 below reads it, and two pixels
        // can be compared with one ==.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    const int w = int(up->rectPixels.size.width), h = int(up->rectPixels.size.height);
    const int x1 = int(up->rectPixels.origin.x), y1 = int(up->rectPixels.origin.y);
    const int x2 = int(turned->rectPixels.origin.x), y2 = int(turned->rectPixels.origin.y);
    int same = 0, opaque = 0;
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const uint32_t a = pixel(sheet1, x1 + u, y1 + v);
            opaque += (a >> 24) != 0;
            // With h = 40 and the turned frame at (446, 92), the upright corner (0, 0) is looked
            // up at (446 + 39, 92) = (485, 92), the top-right of the turned area, and (0, 39) at
            // (446, 92), its top-left. Going down the sprite moves left in the sheet, going right
            // moves down.
            same += a == pixel(sheet2, x2 + (h - 1 - v), y2 + u);
        }
    // At 38x40 more than 152 of the 1520 pixels must have some alpha; otherwise two blank areas
    // would match and the next check would pass.
    EXPECT_GT(opaque, w * h / 10) << "the sprite is not blank";
    EXPECT_EQ(same, w * h);
}

namespace {
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>";
}
// The format number comes after the frames, so a parser reading in document order meets the frame
// entries before it knows their format. extraMeta lands beside the format.
std::string frameDoc(int format, const std::string& frameBody, const std::string& extraMeta = "") {
    return plist("<key>frames</key><dict><key>hero_01.png</key><dict>" + frameBody +
                 "</dict></dict><key>metadata</key><dict><key>format</key><integer>" +
                 std::to_string(format) + "</integer>" + extraMeta + "</dict>");
}
} // namespace

TEST(FrameListReader, InlineDocumentsOfEachFormatGiveTheSameFrame) {
    // One 30x20 frame at (4,6), turned in the sheet, trimmed from 40x30 and shifted (2,-1).
    struct Case {
        const char* what;
        std::string doc;
        // Formats 0 and 1 carry no rotation key here and must come out unrotated; 2 spells it
        // rotated and 3 textureRotated. Format 0 also gives originalWidth as -40, yet the same
        // Size(40, 30) is expected, so the sign must be dropped.
        bool rotated;
    } cases[] = {
        {"format 0",
         frameDoc(0, "<key>x</key><integer>4</integer><key>y</key><integer>6</integer>"
                     "<key>width</key><integer>30</integer><key>height</key><integer>20</integer>"
                     "<key>offsetX</key><real>2</real><key>offsetY</key><real>-1</real>"
                     "<key>originalWidth</key><integer>-40</integer>"
                     "<key>originalHeight</key><integer>30</integer>"),
         false},
        {"format 1",
         frameDoc(1, "<key>frame</key><string>{{4,6},{30,20}}</string>"
                     "<key>offset</key><string>{2,-1}</string>"
                     "<key>sourceSize</key><string>{40,30}</string>"),
         false},
        {"format 2",
         frameDoc(2, "<key>frame</key><string>{{4, 6}, {30, 20}}</string>"
                     "<key>offset</key><string>{2,-1}</string><key>rotated</key><true/>"
                     "<key>sourceColorRect</key><string>{{3,6},{30,20}}</string>"
                     "<key>sourceSize</key><string>{40,30}</string>"),
         true},
        {"format 3",
         frameDoc(3, "<key>aliases</key><array><string>hero_alias.png</string></array>"
                     "<key>spriteOffset</key><string>{2,-1}</string>"
                     "<key>spriteSize</key><string>{30,20}</string>"
                     "<key>spriteSourceSize</key><string>{40,30}</string>"
                     "<key>textureRect</key><string>{{4,6},{30,20}}</string>"
                     "<key>textureRotated</key><true/>"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameList list = FrameListReader::parseText(c.doc, "image/atlas/hero.plist");
        ASSERT_TRUE(list.ok()) << list.error;
        ASSERT_EQ(list.frames.size(), 1u);
        const FrameDescriptor& f = list.frames[0];
        EXPECT_EQ(f.name, "hero_01.png");
        EXPECT_EQ(f.rectPixels, Rect(4, 6, 30, 20));
        EXPECT_EQ(f.rotated, c.rotated);
        EXPECT_EQ(f.offsetPixels, Vec2(2, -1));
        EXPECT_EQ(f.sourceSizePixels, Size(40, 30));
        // None of these documents names a texture, so the name is derived from the path:
        // image/atlas/hero.plist loses its directory and trades .plist for .png. The flag below
        // tells such a name from one that was read.
        EXPECT_EQ(list.metadata.textureFileName, "hero.png");
        EXPECT_FALSE(list.metadata.textureFileNameFromMetadata);
    }
    const FrameList v3 = FrameListReader::parseText(cases[3].doc, "hero.plist");
    ASSERT_EQ(v3.frames.size(), 1u);
    EXPECT_EQ(v3.frames[0].aliases, std::vector<std::string>{"hero_alias.png"});
}

TEST(FrameListReader, MetadataNamesTheTexture) {
    // Both names are given to show which wins: textureFileName is preferred, and
    // realTextureFileName is used when it stands alone, as in the second document.
    const std::string both = "<key>textureFileName</key><string>hero.pvr.ccz</string>"
                             "<key>realTextureFileName</key><string>hero-real.pvr.ccz</string>"
                             "<key>size</key><string>{256,128}</string>"
                             "<key>premultiplyAlpha</key><true/>";
    const std::string frame = "<key>frame</key><string>{{0,0},{1,1}}</string>";
    FrameList list = FrameListReader::parseText(frameDoc(2, frame, both), "a/b.plist");
    EXPECT_EQ(list.metadata.textureFileName, "hero.pvr.ccz");
    EXPECT_TRUE(list.metadata.textureFileNameFromMetadata);
    EXPECT_EQ(list.metadata.textureSizePixels, Size(256, 128));
    EXPECT_TRUE(list.metadata.hasPremultiplyAlpha && list.metadata.premultiplyAlpha);
    list = FrameListReader::parseText(
        frameDoc(2, frame, "<key>realTextureFileName</key><string>only-real.png</string>"), "a/b.plist");
    EXPECT_EQ(list.metadata.textureFileName, "only-real.png");
}

TEST(FrameListReader, BadFramesAreSkippedWithAWarningAndBadDocumentsFail) {
    const std::string good = "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>";
    struct Bad {
        const char* what;
        // In the last row the rectangle is fine and only the offset is malformed; the frame must
        // still be dropped whole rather than kept with a default offset.
        const char* frame;
    } bad[] = {
        {"no frame", "<key>offset</key><string>{0,0}</string>"},
        {"malformed rect", "<key>frame</key><string>{{0,0},{8}}</string>"},
        {"trailing junk", "<key>frame</key><string>{{0,0},{8,8}}x</string>"},
        {"negative size", "<key>frame</key><string>{{0,0},{-8,8}}</string>"},
        {"malformed offset",
         "<key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{a,b}</string>"},
    };
    for (const Bad& b : bad) {
        const std::string doc =
            plist("<key>frames</key><dict>" + good + "<key>bad.png</key><dict>" + b.frame +
                  "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                  "</dict>");
        const FrameList list = FrameListReader::parseText(doc, "x.plist");
        EXPECT_TRUE(list.ok()) << b.what;
        ASSERT_EQ(list.frames.size(), 1u) << b.what;
        EXPECT_EQ(list.frames[0].name, "ok.png");
        ASSERT_EQ(list.warnings.size(), 1u) << b.what;
        EXPECT_NE(list.warnings[0].find("bad.png"), std::string::npos);
    }
    struct Doc {
        const char* what;
        std::string xml;
        // Text the error must contain, so that each document is shown to fail for its own reason;
        // broken XML is recognised by the prefix that names the list.
        const char* expect;
    } docs[] = {
        {"not a frame list", plist("<key>name</key><string>x</string>"), "no \"frames\""},
        {"future format", frameDoc(9, ""), "format 9"},
        {"broken xml", "<plist><dict><key>frames</key>", "x.plist: "},
    };
    for (const Doc& d : docs) {
        const FrameList list = FrameListReader::parseText(d.xml, "x.plist");
        EXPECT_FALSE(list.ok()) << d.what;
        EXPECT_NE(list.error.find(d.expect), std::string::npos) << d.what << ": " << list.error;
    }
    EXPECT_FALSE(FrameListReader::parseFile("no/such/list.plist").ok());
}

TEST(FrameListReader, GeometryStrings) {
    Rect r;
    EXPECT_TRUE(FrameListReader::parseRect(" { { 1.5 , -2 } , { 3 , 4 } } ", r));
    EXPECT_EQ(r, Rect(1.5f, -2, 3, 4));
    Vec2 p;
    EXPECT_TRUE(FrameListReader::parsePoint("{-5,40}", p));
    EXPECT_EQ(p, Vec2(-5, 40));
    // The strings cover missing, unbalanced and surplus braces as well as numbers that are not
    // finite: nan is refused, and so is 1e999, which is too large for a float or a double.
    for (const char* bad : {"", "{}", "{1,2", "{{1,2},{3,4}", "1,2", "{1,2}}", "{nan,1}", "{1e999,1}"}) {
        Vec2 untouched(7, 7);
        EXPECT_FALSE(FrameListReader::parsePoint(bad, untouched)) << bad;
        // A refused string must leave the output as it was, here (7, 7), so a caller's default
        // survives a parse error.
        EXPECT_EQ(untouched, Vec2(7, 7));
    }
    EXPECT_FALSE(FrameListReader::parseRect("{1,2}", r));
}

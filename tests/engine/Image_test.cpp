/*
 * Drives ImageDecoder, mostly with picture files built in memory, and compares the RGBA bytes,
 * size and alpha flag that come back. The same pixels are wrapped as legacy PVR, PVR v3 and CCZ,
 * so a difference between results points at the container or the pixel layout. A successful decode
 * fills the Image; a failed one must return false, leave the Image empty and put a reason in the
 * error string. Good files are also patched or cut short to reach single checks in the decoder,
 * and the stored fuzz seeds must decode.
 */
#include "engine/Image.h"

#include "PvrWriter.h"
#include "support/RealData.h"
#include "support/TestPaths.h"

#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

using engine::Image;
using engine::ImageDecodeOptions;
using engine::ImageDecoder;

namespace {

bool decode(const std::vector<uint8_t>& bytes, Image& img, std::string& err, bool pvrPremultiplied = false) {
    ImageDecodeOptions opt;
    opt.pvrHavePremultipliedAlpha = pvrPremultiplied;
    return ImageDecoder::decode(bytes.data(), bytes.size(), img, err, opt);
}

std::vector<uint8_t> px(std::initializer_list<int> bytes) {
    std::vector<uint8_t> v;
    for (int b : bytes)
        v.push_back(uint8_t(b));
    return v;
}

// A 2x1 picture: opaque red, then half-transparent blue, as each layout stores it.
struct LayoutCase {
    const char* name;
    uint32_t legacyCode;
    uint64_t v3Format;
    std::vector<uint8_t> pixels;
    // Narrow channels are widened to the full 0 to 255 range: a 4-bit 8 becomes 8 * 17 = 136, so
    // the RGBA4444 row expects alpha 136 where the 8-bit rows expect 128, and the single alpha bit
    // of 5551 gives 0 or 255.
    std::vector<uint8_t> expectRGBA;
};

std::vector<LayoutCase> layoutCases() {
    using pvrtest::v3Format;
    return {
        {"RGBA8888", 0x12, v3Format("rgba", {8, 8, 8, 8}), px({255, 0, 0, 255, 0, 0, 255, 128}),
         px({255, 0, 0, 255, 0, 0, 255, 128})},
        // 4444 words, little-endian, red in the top nibble: 0xF00F and 0x00F8.
        {"RGBA4444", 0x10, v3Format("rgba", {4, 4, 4, 4}), px({0x0F, 0xF0, 0xF8, 0x00}),
         px({255, 0, 0, 255, 0, 0, 255, 136})},
        // 5551: 0xF801 (red, opaque) and 0x003E (blue, transparent).
        {"RGBA5551", 0x11, v3Format("rgba", {5, 5, 5, 1}), px({0x01, 0xF8, 0x3E, 0x00}),
         px({255, 0, 0, 255, 0, 0, 255, 0})},
        // 565: 0xF800 and 0x001F, always opaque.
        {"RGB565", 0x13, v3Format("rgb", {5, 6, 5}), px({0x00, 0xF8, 0x1F, 0x00}),
         px({255, 0, 0, 255, 0, 0, 255, 255})},
        // Alpha-only masks come out white.
        {"A8", 0x1B, v3Format("a", {8}), px({255, 128}), px({255, 255, 255, 255, 255, 255, 255, 128})},
        {"BGRA8888", 0x1A, v3Format("bgra", {8, 8, 8, 8}), px({0, 0, 255, 255, 255, 0, 0, 128}),
         px({255, 0, 0, 255, 0, 0, 255, 128})},
    };
}

} // namespace

TEST(ImageDecoder, EveryPvrLayoutDecodesTheSamePixelsInBothHeaderVersionsAndInsideCcz) {
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        // One pixel block goes into both header versions, bare and inside CCZ, so the expected
        // bytes are the same for each file; the index in the messages says which wrapper failed.
        const std::vector<std::vector<uint8_t>> files = {
            pvrtest::legacyPvr(2, 1, c.legacyCode, c.pixels),
            pvrtest::pvr3(2, 1, c.v3Format, c.pixels),
            pvrtest::ccz(pvrtest::legacyPvr(2, 1, c.legacyCode, c.pixels)),
            pvrtest::ccz(pvrtest::pvr3(2, 1, c.v3Format, c.pixels)),
            pvrtest::ccz(pvrtest::pvr3(2, 1, c.v3Format, c.pixels), 3),
        };
        for (size_t i = 0; i < files.size(); ++i) {
            Image img;
            std::string err;
            ASSERT_TRUE(decode(files[i], img, err)) << "file " << i << ": " << err;
            EXPECT_EQ(img.widthPixels, 2);
            EXPECT_EQ(img.heightPixels, 1);
            EXPECT_EQ(img.rgba, c.expectRGBA) << "file " << i;
        }
    }
}

TEST(ImageDecoder, PremultipliedFlagFollowsTheLaunchSettingForLegacyAndTheHeaderFlagForV3) {
    // Half-transparent red in premultiplied form. Dividing by alpha would turn red 128 into 255,
    // so the comparison below shows that the decoder reports the flag without converting colours.
    const auto pixels = px({128, 0, 0, 128});
    const auto rgba = pvrtest::v3Format("rgba", {8, 8, 8, 8});
    struct Case {
        std::vector<uint8_t> file;
        bool setting;
        // A legacy file takes the setting as it is. For v3 the header flag or the setting is
        // enough: the third row has only the flag, the last only the setting, and both expect
        // true.
        bool expect;
    } cases[] = {
        {pvrtest::ccz(pvrtest::legacyPvr(1, 1, 0x12, pixels)), false, false},
        {pvrtest::ccz(pvrtest::legacyPvr(1, 1, 0x12, pixels)), true, true},
        {pvrtest::pvr3(1, 1, rgba, pixels, /*premultiplied=*/true), false, true},
        {pvrtest::pvr3(1, 1, rgba, pixels, false), false, false},
        {pvrtest::pvr3(1, 1, rgba, pixels, false), true, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Image img;
        std::string err;
        ASSERT_TRUE(decode(cases[i].file, img, err, cases[i].setting)) << err;
        EXPECT_EQ(img.premultipliedAlpha, cases[i].expect) << "case " << i;
        EXPECT_EQ(img.rgba, pixels) << "pixels are passed through untouched";
    }
}

TEST(ImageDecoder, V3MetadataIsSkipped) {
    const auto pixels = px({1, 2, 3, 4});
    Image img;
    std::string err;
    // The 15 bytes of metadata sit between the header and the pixels; a decoder that ignored their
    // length would read them as the pixel. The odd length also puts the pixels at an unaligned
    // offset.
    ASSERT_TRUE(
        decode(pvrtest::pvr3(1, 1, pvrtest::v3Format("rgba", {8, 8, 8, 8}), pixels, false, 15), img, err))
        << err;
    EXPECT_EQ(img.rgba, pixels);
}

// Zlib-wrapped RGBA8888 textures are inflated straight into the picture; every other body goes
// through a whole-body buffer. Both ways must give the same pixels and flags, and a damaged file
// must still fail with the reason the general way gives.
TEST(ImageDecoder, CczTexturesDecodeAlikeStraightOrThroughTheBodyBuffer) {
    const auto rgba = pvrtest::v3Format("rgba", {8, 8, 8, 8});
    std::vector<uint8_t> pixels(300 * 200 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i % 4 == 3 ? 255 : (i * 7) % 251); // an irregular, poorly packed picture
    std::vector<uint8_t> withTail = pvrtest::pvr3(300, 200, rgba, pixels);
    // Four surplus bytes make the inflated body longer than the picture needs; they must be
    // ignored, and the result must still equal pixels.
    withTail.insert(withTail.end(), {9, 9, 9, 9});
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
        bool premultipliedSetting;
    } cases[] = {
        {"v3", pvrtest::pvr3(300, 200, rgba, pixels), false},
        {"v3 premultiplied, with metadata", pvrtest::pvr3(300, 200, rgba, pixels, true, 23), false},
        {"legacy, premultiplied by the launch setting", pvrtest::legacyPvr(300, 200, 0x12, pixels), true},
        {"bytes after the pixels", withTail, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = pvrtest::ccz(c.body);
        Image img;
        std::string err;
        ASSERT_TRUE(decode(file, img, err, c.premultipliedSetting)) << err;
        std::vector<uint8_t> body;
        // Repeats the work in two explicit steps, inflating the whole body and then parsing it as
        // PVR, to get a reference for what decode produced in one call.
        ASSERT_TRUE(ImageDecoder::inflateCcz(file.data(), file.size(), body, err)) << err;
        Image viaBody;
        ImageDecodeOptions opt;
        // The same setting has to reach both routes, since the legacy row takes its flag from it.
        opt.pvrHavePremultipliedAlpha = c.premultipliedSetting;
        ASSERT_TRUE(ImageDecoder::decodePvr(body.data(), body.size(), viaBody, err, opt)) << err;
        EXPECT_EQ(img.widthPixels, 300);
        EXPECT_EQ(img.heightPixels, 200);
        EXPECT_EQ(img.premultipliedAlpha, viaBody.premultipliedAlpha);
        EXPECT_TRUE(img.rgba == viaBody.rgba);
        // Agreement between the routes is not enough, as both could be wrong alike.
        EXPECT_TRUE(img.rgba == pixels);

        // Damage in the middle of the pixels, and a stream cut short inside them.
        std::vector<uint8_t> damaged = file;
        // XOR with a non-zero value is certain to change each of the 16 bytes, whatever they held;
        // overwriting with a constant could leave some as they were.
        for (size_t i = file.size() / 2; i < file.size() / 2 + 16; ++i)
            damaged[i] ^= 0x5a;
        std::vector<uint8_t> cut(file.begin(), file.begin() + long(file.size() * 2 / 3));
        for (const auto& broken : {damaged, cut}) {
            // Starts as a 1x1 picture so that empty() below shows that a failed decode discards
            // what the image held before.
            Image bad = Image::solid(1, 1, 1, 1, 1, 1);
            EXPECT_FALSE(decode(broken, bad, err, c.premultipliedSetting));
            EXPECT_TRUE(bad.empty());
            EXPECT_NE(err.find("CCZ body"), std::string::npos) << err;
        }
    }
}

TEST(ImageDecoder, PngRoundTripKeepsStraightAlpha) {
    Image src = Image::solid(3, 2, 10, 20, 30, 40);
    // The odd pixel pins down rows and columns, which a solid picture would not: byte 16 is (1 * 3
    // + 1) * 4. Red 200 above alpha 40 cannot occur in premultiplied data, so straight alpha is
    // what has to survive.
    src.rgba[4 * 4 + 0] = 200; // one different pixel (row 1, column 1)
    const std::vector<uint8_t> png = ImageDecoder::encodePng(src);
    Image img;
    std::string err;
    ASSERT_TRUE(decode(png, img, err)) << err;
    EXPECT_EQ(img.widthPixels, 3);
    EXPECT_EQ(img.heightPixels, 2);
    EXPECT_EQ(img.rgba, src.rgba);
    EXPECT_FALSE(img.premultipliedAlpha);
}

TEST(ImageDecoder, DecodesARealPackerPng) {
    REQUIRE_REAL_DATA("spritesheets");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::FileUtils::readAbsolute(
        testpaths::realData("spritesheets/justbilt-untp/tests/data/v1.png"), bytes));
    Image img;
    std::string err;
    ASSERT_TRUE(decode(bytes, img, err)) << err;
    EXPECT_EQ(img.widthPixels, 1896);
    EXPECT_EQ(img.heightPixels, 150);
    EXPECT_EQ(img.rgba.size(), size_t(1896) * 150 * 4);
}

namespace {
// Takes the vector by value, so the good file stays intact for other rows. at() throws when a
// patch runs past the end, so an offset that does not fit is noticed.
std::vector<uint8_t> withBytes(std::vector<uint8_t> v, size_t at, std::initializer_list<int> bytes) {
    for (int b : bytes)
        v.at(at++) = uint8_t(b);
    return v;
}
std::vector<uint8_t> truncated(std::vector<uint8_t> v, size_t keep) {
    v.resize(std::min(keep, v.size()));
    return v;
}
} // namespace

TEST(ImageDecoder, BrokenAndLyingFilesFailWithAReason) {
    const auto rgba = pvrtest::v3Format("rgba", {8, 8, 8, 8});
    const auto pixels4x4 = std::vector<uint8_t>(4 * 4 * 4, 7);
    const auto goodV3 = pvrtest::pvr3(4, 4, rgba, pixels4x4);
    const auto goodLegacy = pvrtest::legacyPvr(4, 4, 0x12, pixels4x4);
    const auto goodCcz = pvrtest::ccz(goodV3);
    const auto goodPng = ImageDecoder::encodePng(Image::solid(4, 4, 1, 2, 3, 4));
    Image bigSrc = Image::solid(64, 64, 0, 0, 0, 0);
    const auto bigPng = ImageDecoder::encodePng(bigSrc);

    // Patched offsets follow each format's header. PVR numbers are little-endian, so {0xff, 0xff,
    // 0, 0} reads 65535; CCZ and PNG numbers are big-endian, so {0, 0, 0, 0x20} at offset 12 of
    // the CCZ claims 32 bytes against the 116 its body holds.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        // Ties each row to the check it is meant to reach: a file refused for some other reason
        // fails the test.
        const char* expectInError;
    } cases[] = {
        {"empty", {}, "empty"},
        {"garbage", px({1, 2, 3, 4, 5, 6, 7, 8}), "unrecognised"},
        {"v3 pixel data cut short", truncated(goodV3, goodV3.size() - 1), "truncated"},
        {"legacy pixel data cut short", truncated(goodLegacy, 60), "truncated"},
        // 65535 x 65535 claimed by a 116-byte file.
        {"v3 header claims a huge picture", withBytes(goodV3, 24, {0xff, 0xff, 0, 0, 0xff, 0xff, 0, 0}),
         "limit"},
        {"legacy header claims a huge picture", withBytes(goodLegacy, 4, {0, 0, 0, 0x40}), "limit"},
        {"v3 zero width", withBytes(goodV3, 28, {0, 0, 0, 0}), "zero"},
        {"v3 metadata runs off the end", withBytes(goodV3, 48, {0xff, 0xff, 0xff, 0x7f}), "metadata"},
        {"v3 compressed format (PVRTC)", withBytes(goodV3, 8, {2, 0, 0, 0, 0, 0, 0, 0}), "unsupported"},
        {"legacy PVRTC", withBytes(goodLegacy, 16, {0x19}), "unsupported PVR pixel format 0x19"},
        {"legacy wrong header length", withBytes(goodLegacy, 0, {40}), "header length"},
        {"ccz header only", truncated(goodCcz, 16), "inflates to 0"},
        {"ccz shorter than its header", truncated(goodCcz, 10), "not a CCZ"},
        {"ccz claims more than zlib can give", withBytes(goodCcz, 12, {0x03, 0, 0, 0}), "cannot come from"},
        {"ccz claims more than the body holds", withBytes(goodCcz, 12, {0, 0, 0x10, 0}), "inflates to"},
        {"ccz claims less than the body holds", withBytes(goodCcz, 12, {0, 0, 0, 0x20}),
         "inflates to more than the 32 bytes its header says"},
        {"ccz length beyond any picture", withBytes(goodCcz, 12, {0xff, 0xff, 0xff, 0xff}), "out of range"},
        {"ccz corrupt zlib", withBytes(goodCcz, 18, {0xde, 0xad, 0xbe, 0xef}), "corrupt"},
        {"ccz bzip2", withBytes(goodCcz, 4, {0, 1}), "compression type 1"},
        {"ccz future version", withBytes(goodCcz, 6, {0, 9}), "version 9"},
        {"encrypted ccz", withBytes(goodCcz, 3, {'p'}), "encrypted"},
        {"ccz holding a png", pvrtest::ccz(goodPng), "not a PVR"},
        {"png cut in its data", truncated(goodPng, goodPng.size() - 16), "PNG"},
        // IHDR rewritten to 4096 x 4096 (CRC fixed below): far more than a tiny file can inflate to.
        {"png claims a huge picture", {}, "more than its data can hold"},
        {"png rows missing", truncated(bigPng, 60), "PNG"},
    };
    {
        // Build the lying PNG with a valid IHDR CRC so the decoder trusts the chunk and must check size.
        std::vector<uint8_t> lie = goodPng;
        // Width and height sit at offsets 16 and 20; 0x1000 is 4096 for each, so the picture would
        // need 4096 * 4096 * 4 = 67108864 bytes.
        lie = withBytes(lie, 16, {0, 0, 0x10, 0, 0, 0, 0x10, 0});
        // The CRC covers the chunk's 4 type bytes and 13 data bytes, 17 together, starting at
        // offset 12 after the 8-byte signature and the 4-byte length. It is stored at 12 + 17 =
        // 29, high byte first.
        const uLong crc = crc32(0, lie.data() + 12, 17);
        lie = withBytes(
            lie, 29, {int(crc >> 24) & 0xff, int(crc >> 16) & 0xff, int(crc >> 8) & 0xff, int(crc) & 0xff});
        // The row is found by position, so it has to stay second from last in the table.
        cases[std::size(cases) - 2].file = lie;
    }
    for (const Case& c : cases) {
        Image img = Image::solid(1, 1, 1, 1, 1, 1);
        std::string err;
        EXPECT_FALSE(decode(c.file, img, err)) << c.what;
        EXPECT_TRUE(img.empty()) << c.what;
        EXPECT_NE(err.find(c.expectInError), std::string::npos) << c.what << ": got \"" << err << "\"";
    }
}

TEST(ImageDecoder, EveryFuzzSeedIsAValidPicture) {
    size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testpaths::source("fuzz/corpus/pvr_fuzz"))) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(engine::FileUtils::readAbsolute(entry.path().string(), bytes));
        Image img;
        std::string err;
        EXPECT_TRUE(decode(bytes, img, err)) << entry.path().filename() << ": " << err;
        ++seen;
    }
    // An empty directory would run the loop zero times and pass without checking anything.
    EXPECT_GT(seen, 0u);
}

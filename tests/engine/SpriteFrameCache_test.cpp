/*
 * Drives the process-wide sprite frame, texture and animation caches with small files made on the
 * spot, then checks what they hand back, what they log and what they let go. Most tests write a
 * plist and an atlas into a temporary folder, load the list through the frame cache, which gets
 * its texture from the texture cache, and read the frames back by name. Because those singletons
 * outlive a test, the shared fixture empties the frame and texture caches and sets scale, paths
 * and log sink before and after. Tests about unused objects drain the autorelease pool first,
 * since pending references would make everything look held.
 */
#include "engine/SpriteFrameCache.h"

#include "PvrWriter.h"
#include "support/TempDir.h"

#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// The stream is a temporary, so it is flushed and closed before the function returns and the
// engine can read the file at once. A missing folder makes the write fail silently, so subfolders
// must be created beforehand.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A 4x2 RGBA8888 atlas as a .pvr.ccz, every pixel the given grey.
std::vector<uint8_t> atlasCcz(uint8_t grey) {
    // 4 x 2 pixels at 4 bytes each is the 32 bytes passed here; a changed size needs a changed
    // count. Alpha gets the grey value too, as all four channels are filled alike.
    return pvrtest::ccz(
        pvrtest::pvr3(4, 2, pvrtest::v3Format("rgba", {8, 8, 8, 8}), std::vector<uint8_t>(32, grey)));
}

// Builds a format 2 plist in which all names share the same 2 x 2 rectangle at the atlas origin,
// unrotated and untrimmed. Names and texture go into the XML unescaped, so they must not contain
// markup characters.
std::string frameList(const std::vector<std::string>& names, const std::string& texture) {
    std::string frames;
    for (const std::string& n : names)
        frames += "<key>" + n +
                  "</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>"
                  "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceSize</key><string>{2,2}</string></dict>";
    std::string meta = "<key>format</key><integer>2</integer>";
    // An empty texture name leaves the key out altogether, which gives a list that depends on the
    // caller to name its texture.
    if (!texture.empty())
        meta += "<key>textureFileName</key><string>" + texture + "</string>";
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict>" + meta + "</dict></dict></plist>";
}

// Gives each test empty frame and texture caches, a temporary resource root and a log it can count
// in. The caches are singletons, so whatever a test changes beyond what is reset here it has to
// put back itself.
class Caches : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance().setResourceRoot(dir.path());
        FileUtils::getInstance().setSearchPaths({});
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        // A fixed scale of 1 makes points equal pixels and keeps the director's scale out of the
        // results. Tests that need another scale must set it before they load.
        TextureCache::getInstance().setContentScale(1.f);
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed;
        // TearDown does that as its last step, after the caches have been emptied.
        previousSink = setLogSink([this](const std::string& line) { logged.push_back(line); });
        // Messages logged once per process would otherwise stay silent if an earlier test had
        // already caused them, and the counts of exactly one would fail.
        resetLogOnce();
    }
    void TearDown() override {
        AutoreleasePool::getInstance().drain();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        // Zero is no real scale: it returns the cache to following the director's content scale,
        // as the test of the director's scale further down relies on.
        TextureCache::getInstance().setContentScale(0.f);
        setLogSink(previousSink);
    }
    // Counts lines that contain the text, not occurrences, so a line naming a file twice still
    // adds one.
    size_t logCount(const std::string& needle) const {
        size_t n = 0;
        for (const std::string& l : logged)
            n += l.find(needle) != std::string::npos;
        return n;
    }

    testsupport::TempDir dir;
    std::vector<std::string> logged;
    LogSink previousSink;
};

} // namespace

TEST_F(Caches, AtlasTextureIsFoundBesideTheListAndFramesCarryIt) {
    // The metadata names a png that does not exist; the .pvr.ccz beside the list is used instead.
    writeText(dir.file("hero.plist"), frameList({"hero_1.png", "hero_2.png"}, "hero.png"));
    writeFile(dir.file("hero.pvr.ccz"), atlasCcz(200));
    auto& frames = SpriteFrameCache::getInstance();
    // Frame names are looked up without the list's name, so they share one namespace across all
    // loaded lists.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("hero.plist"));
    SpriteFrame* f = frames.spriteFrameByName("hero_2.png");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->getTexture(), nullptr);
    EXPECT_FALSE(f->getTexture()->isPlaceholder());
    EXPECT_EQ(f->getTexture()->getPath(), "hero.pvr.ccz");
    EXPECT_EQ(f->getTexture()->getPixelsRGBA8()[0], 200);
    EXPECT_EQ(f->getRect(), Rect(0, 0, 2, 2));
    // Same pointer, not merely equal pixels: frames of one list share a single texture object.
    EXPECT_EQ(frames.spriteFrameByName("hero_1.png")->getTexture(), f->getTexture());
}

TEST_F(Caches, HdAtlasFramesAreMeasuredInPoints) {
    writeText(dir.file("big.plist"), frameList({"big.png"}, "big.pvr.ccz"));
    writeFile(dir.file("big.pvr.ccz"), atlasCcz(1));
    // Must come before the list is loaded, because the texture takes its scale when it is made.
    TextureCache::getInstance().setContentScale(2.f);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("big.plist"));
    SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName("big.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRectInPixels(), Rect(0, 0, 2, 2));
    EXPECT_EQ(f->getRect(), Rect(0, 0, 1, 1));
    EXPECT_EQ(f->getOriginalSize(), Size(1, 1));
    // The atlas is 4 x 2 pixels, so at scale 2 it measures 2 x 1 points, just as the 2 x 2 pixel
    // frame measures 1 x 1.
    EXPECT_EQ(f->getTexture()->getContentSize(), Size(2, 1));
}

TEST_F(Caches, RemovingAListRemovesOnlyItsFramesAndMissingFramesLogOnce) {
    writeText(dir.file("a.plist"), frameList({"a1.png", "shared.png"}, "a.pvr.ccz"));
    writeText(dir.file("b.plist"), frameList({"b1.png", "shared.png"}, "b.pvr.ccz"));
    writeFile(dir.file("a.pvr.ccz"), atlasCcz(1));
    writeFile(dir.file("b.pvr.ccz"), atlasCcz(2));
    auto& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("a.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("b.plist")); // b's "shared.png" replaces a's
    // Going through the names in a.plist would also delete "shared.png", which by now belongs to
    // b. Removal has to go by which list supplied the frame now cached.
    frames.removeSpriteFramesFromFile("a.plist");
    EXPECT_FALSE(frames.hasSpriteFrame("a1.png"));
    ASSERT_TRUE(frames.hasSpriteFrame("shared.png"));
    EXPECT_EQ(frames.spriteFrameByName("shared.png")->getTexture()->getPath(), "b.pvr.ccz");
    EXPECT_FALSE(frames.isPlistLoaded("a.plist"));

    // Asking for an absent frame gives null and logs; the second identical call gives null again
    // but adds no line.
    EXPECT_EQ(frames.spriteFrameByName("a1.png"), nullptr);
    EXPECT_EQ(frames.spriteFrameByName("a1.png"), nullptr);
    EXPECT_EQ(logCount("a1.png"), 1u);
}

TEST_F(Caches, RemoveUnusedKeepsFramesSomeoneHolds) {
    writeText(dir.file("a.plist"), frameList({"kept.png", "dropped.png"}, "a.pvr.ccz"));
    writeFile(dir.file("a.pvr.ccz"), atlasCcz(1));
    auto& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("a.plist"));
    // Without this the pool's pending references would count as holders, and "dropped.png" would
    // survive the call below.
    AutoreleasePool::getInstance().drain();
    RefPtr<SpriteFrame> held(frames.spriteFrameByName("kept.png"));
    frames.removeUnusedSpriteFrames();
    EXPECT_TRUE(frames.hasSpriteFrame("kept.png"));
    EXPECT_FALSE(frames.hasSpriteFrame("dropped.png"));
    // One surviving frame is enough for the list to count as loaded, even though "dropped.png" is
    // already gone from it.
    EXPECT_TRUE(frames.isPlistLoaded("a.plist"));

    // Once nobody holds a frame the list counts as gone, and adding it again brings all frames back.
    held = nullptr;
    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    EXPECT_FALSE(frames.isPlistLoaded("a.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("a.plist"));
    EXPECT_EQ(frames.getSpriteFrameCount(), 2u);
}

TEST_F(Caches, ExplicitTextureAndHandAddedFrames) {
    writeText(dir.file("list.plist"), frameList({"x.png"}, ""));
    writeFile(dir.file("other.pvr.ccz"), atlasCcz(9));
    auto& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("list.plist", "other.pvr.ccz"));
    EXPECT_EQ(frames.spriteFrameByName("x.png")->getTexture()->getPath(), "other.pvr.ccz");

    Texture2D* tex = TextureCache::getInstance().addImage("other.pvr.ccz");
    // This frame comes from no list, so removing list.plist below must leave it alone although
    // both frames use the same texture.
    frames.addSpriteFrame(SpriteFrame::create(tex, Rect(1, 0, 1, 1)), "by_hand.png");
    frames.removeSpriteFramesFromFile("list.plist");
    EXPECT_TRUE(frames.hasSpriteFrame("by_hand.png"));
    EXPECT_FALSE(frames.hasSpriteFrame("x.png"));
}

TEST_F(Caches, BrokenListsFailAndAMissingTextureGivesThePlaceholder) {
    writeText(dir.file("broken.plist"), "<plist><dict><key>frames");
    auto& frames = SpriteFrameCache::getInstance();
    // A list that cannot be parsed and one that does not exist both return false, whereas a
    // readable list whose texture is missing still loads, with frames that carry the placeholder.
    EXPECT_FALSE(frames.addSpriteFramesWithFile("broken.plist"));
    EXPECT_FALSE(frames.addSpriteFramesWithFile("absent.plist"));

    writeText(dir.file("notex.plist"), frameList({"n.png"}, "gone.pvr.ccz"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("notex.plist"));
    SpriteFrame* f = frames.spriteFrameByName("n.png");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->getTexture()->isPlaceholder());
    // The log names the texture the list asks for, so the designer knows what to add.
    EXPECT_EQ(logCount("missing image \"gone.pvr.ccz\""), 1u);

    // A texture name in the file may not climb out of the resource root.
    writeText(dir.file("escape.plist"), frameList({"e.png"}, "../../etc/passwd"));
    // The refused name does not fail the list: its frame exists with the placeholder, and the log
    // names both the list and the texture so the entry can be found.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("escape.plist"));
    EXPECT_TRUE(frames.spriteFrameByName("e.png")->getTexture()->isPlaceholder());
    EXPECT_EQ(logCount("escape.plist names the texture \"../../etc/passwd\", outside the resource folder"),
              1u);
}

TEST_F(Caches, MissingImagesAreLoggedOnceAndLoadWhenTheyAppear) {
    auto& textures = TextureCache::getInstance();
    Texture2D* first = textures.addImage("pics/late.png");
    Texture2D* again = textures.addImage("pics/late.png");
    EXPECT_TRUE(first->isPlaceholder());
    // Both misses give the same placeholder object, so a caller must not treat it as its own
    // texture.
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->getPixelsRGBA8()[0], 255);
    EXPECT_EQ(first->getPixelsRGBA8()[1], 0);
    EXPECT_EQ(logCount("pics/late.png"), 1u);
    // The placeholder is not stored under the path. If it were, the later addImage would find it
    // and never look at the file that has since appeared.
    EXPECT_FALSE(textures.hasTexture("pics/late.png"));

    std::filesystem::create_directories(dir.file("pics"));
    writeFile(dir.file("pics/late.png"), ImageDecoder::encodePng(Image::solid(3, 3, 0, 255, 0, 255)));
    Texture2D* real = textures.addImage("pics/late.png");
    EXPECT_FALSE(real->isPlaceholder());
    EXPECT_EQ(real->getPixelsWide(), 3);
    EXPECT_FALSE(real->hasPremultipliedAlpha());
}

TEST_F(Caches, ReloadReadsFilesAgainAndForgetsRendererHandles) {
    auto& textures = TextureCache::getInstance();
    writeFile(dir.file("a.pvr.ccz"), atlasCcz(10));
    writeFile(dir.file("b.png"), ImageDecoder::encodePng(Image::solid(2, 2, 1, 1, 1, 255)));
    Texture2D* a = textures.addImage("a.pvr.ccz");
    Texture2D* b = textures.addImage("b.png");
    // Made-up non-zero handles, so that the zeros checked after the reload show a reset and not
    // merely the starting value.
    a->setRendererHandle(7, a->getGeneration(), {});
    b->setRendererHandle(8, b->getGeneration(), {});
    const uint32_t generationBefore = a->getGeneration();

    writeFile(dir.file("a.pvr.ccz"), atlasCcz(99));
    std::filesystem::remove(dir.file("b.png")); // b keeps the pixels it has
    // The result counts textures read again: a is, b is not because its file is gone. Both still
    // lose their renderer handles, and a keeps its object, so pointers held elsewhere see the new
    // pixels.
    EXPECT_EQ(textures.reloadAllTextures(), 1u);
    EXPECT_EQ(a->getRendererHandle(), 0u);
    EXPECT_EQ(b->getRendererHandle(), 0u);
    EXPECT_NE(a->getGeneration(), generationBefore);
    EXPECT_EQ(a->getPixelsRGBA8()[0], 99);
    EXPECT_EQ(b->getPixelsWide(), 2);
}

// A scene's atlases decode side by side; what lands in the cache must be what addImage would have
// made, whichever helper decoded which file, and broken files stay addImage's to report.
TEST_F(Caches, PreloadCachesWhatAddImageWouldAndLeavesBadFilesToIt) {
    auto& textures = TextureCache::getInstance();
    std::vector<std::string> wanted;
    for (int i = 0; i < 9; ++i) {
        // Indices 2, 5 and 8 become PNGs of differing heights and the rest become atlases of
        // differing greys, so a result stored under the wrong name shows up in the comparison
        // below.
        const std::string name = "atlas" + std::to_string(i) + (i % 3 == 2 ? ".png" : ".pvr.ccz");
        writeFile(dir.file(name), i % 3 == 2
                                      ? ImageDecoder::encodePng(Image::solid(3, 1 + i, uint8_t(i), 0, 0, 255))
                                      : atlasCcz(uint8_t(20 * i)));
        wanted.push_back(name);
    }
    // The file exists but ends after eight bytes, so it covers failure in decoding, while
    // "missing.png" covers failure in finding the file.
    writeFile(dir.file("broken.pvr.ccz"), {'C', 'C', 'Z', '!', 0, 0, 0, 2});
    Texture2D* cachedBefore = textures.addImage("atlas0.pvr.ccz");
    wanted.insert(wanted.begin() + 4, {"broken.pvr.ccz", "missing.png", "atlas5.png"});
    // Twelve names go in: nine atlases, one of them repeated, and two bad files. Less atlas0, the
    // repeat and the two bad ones, 8 are newly cached.
    EXPECT_EQ(textures.preloadImages(wanted), 8u); // atlas0 was there, atlas5 is named twice
    EXPECT_EQ(textures.getTextureForKey("atlas0.pvr.ccz"), cachedBefore);
    // Preloading stays silent about the bad files; had it logged them, the once-only message would
    // be used up before addImage reports them.
    EXPECT_TRUE(logged.empty());
    for (int i = 1; i < 9; ++i) {
        // Skips the three names inserted at position 4: atlas3 is still at index 3, but atlas4 has
        // moved to index 7.
        const std::string name = wanted[i < 4 ? i : i + 3];
        SCOPED_TRACE(name);
        Texture2D* texture = textures.getTextureForKey(name);
        ASSERT_NE(texture, nullptr);
        Image expected;
        std::string error;
        const std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(name);
        ASSERT_TRUE(ImageDecoder::decode(bytes.data(), bytes.size(), expected, error));
        EXPECT_EQ(texture->getPixelsRGBA8(), expected.rgba);
        EXPECT_EQ(texture->getPixelsWide(), expected.widthPixels);
        EXPECT_EQ(texture->getPath(), name);
        EXPECT_EQ(texture->getContentScale(), 1.f);
    }
    EXPECT_FALSE(textures.hasTexture("broken.pvr.ccz"));
    EXPECT_FALSE(textures.hasTexture("missing.png"));
    EXPECT_TRUE(textures.addImage("broken.pvr.ccz")->isPlaceholder());
    EXPECT_TRUE(textures.addImage("missing.png")->isPlaceholder());
    EXPECT_EQ(logCount("broken.pvr.ccz"), 1u);
    EXPECT_EQ(logCount("missing.png"), 1u);
    // The good files are cached by now and the bad ones still fail, so nothing new is added.
    EXPECT_EQ(textures.preloadImages(wanted), 0u);
}

TEST_F(Caches, PvrPremultipliedSettingReachesTextures) {
    auto& textures = TextureCache::getInstance();
    writeFile(dir.file("p.pvr.ccz"), pvrtest::ccz(pvrtest::legacyPvr(1, 1, 0x12, {1, 2, 3, 4})));
    // Set before loading so that the texture picks it up. The setting is static and the fixture
    // does not reset it, so it is switched back below; EXPECT rather than ASSERT between the two
    // ensures that line is reached.
    Texture2D::setPVRImagesHavePremultipliedAlpha(true);
    EXPECT_TRUE(textures.addImage("p.pvr.ccz")->hasPremultipliedAlpha());
    Texture2D::setPVRImagesHavePremultipliedAlpha(false);
}

TEST_F(Caches, RemoveUnusedTexturesKeepsHeldOnes) {
    auto& textures = TextureCache::getInstance();
    writeFile(dir.file("a.pvr.ccz"), atlasCcz(1));
    writeFile(dir.file("b.pvr.ccz"), atlasCcz(2));
    RefPtr<Texture2D> held(textures.addImage("a.pvr.ccz"));
    textures.addImage("b.pvr.ccz");
    // Drops the pool's pending references, leaving b with the cache as its holder while a also has
    // the RefPtr.
    AutoreleasePool::getInstance().drain();
    textures.removeUnusedTextures();
    EXPECT_TRUE(textures.hasTexture("a.pvr.ccz"));
    EXPECT_FALSE(textures.hasTexture("b.pvr.ccz"));
    // Explicit removal ignores other holders: the cache gives up its reference, and the count of 1
    // that remains is the RefPtr's own.
    textures.removeTexture(held.get());
    EXPECT_FALSE(textures.hasTexture("a.pvr.ccz"));
    EXPECT_EQ(held->getReferenceCount(), 1u);
}

TEST(AnimationCache, AnimationsBuiltFromFramesKeepTimingAndAreSharedByName) {
    RefPtr<Texture2D> tex(Texture2D::createWithImage(Image::solid(4, 4, 0, 0, 0, 255)));
    std::vector<SpriteFrame*> list = {SpriteFrame::create(tex.get(), Rect(0, 0, 2, 2)), nullptr,
                                      SpriteFrame::create(tex.get(), Rect(2, 0, 2, 2))};
    Animation* anim = Animation::createWithSpriteFrames(list, 0.1f, 3);
    // The null entry is skipped rather than stored, so frame 1 of the animation is the third entry
    // of the list, as the rectangle check further down confirms.
    ASSERT_EQ(anim->getFrameCount(), 2u);
    anim->addSpriteFrame(list[0], 2.f);
    // Two frames of one unit each plus the added one of 2 units make 4 units: 0.4 s at 0.1 s per
    // unit, and 0.2 s once the unit is halved. The 3 loops are not part of the duration.
    EXPECT_FLOAT_EQ(anim->getDurationSeconds(), 0.4f);
    anim->setDelayPerUnit(0.05f);
    EXPECT_FLOAT_EQ(anim->getDurationSeconds(), 0.2f);
    EXPECT_EQ(anim->getLoops(), 3u);

    auto& cache = AnimationCache::getInstance();
    cache.addAnimation(anim, "run");
    // From here the cache has to keep the animation and its frames alive; the pointer comparison
    // comes before anim is used again.
    AutoreleasePool::getInstance().drain();
    ASSERT_EQ(cache.getAnimation("run"), anim);
    EXPECT_EQ(anim->getFrames()[1].spriteFrame->getRect(), Rect(2, 0, 2, 2));
    cache.removeAnimation("run");
    EXPECT_EQ(cache.getAnimation("run"), nullptr);
}

TEST_F(Caches, TexturesFollowTheDirectorsContentScaleAndItsPurge) {
    writeText(dir.file("hd.plist"), frameList({"hd.png"}, "hd.pvr.ccz"));
    writeFile(dir.file("hd.pvr.ccz"), atlasCcz(1));
    TextureCache::getInstance().setContentScale(0.f);
    Director::getInstance().setContentScaleFactor(2.f);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("hd.plist"));
    // Putting the factor back before the checks shows that the texture kept the scale of its load
    // time: 2 pixels at scale 2 remain 1 point.
    Director::getInstance().setContentScaleFactor(1.f);
    SpriteFrame* f = SpriteFrameCache::getInstance().spriteFrameByName("hd.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getTexture()->getContentScale(), 2.f);
    EXPECT_EQ(f->getRect().size, Size(1, 1));

    AutoreleasePool::getInstance().drain();
    // One purge must empty both the frame and the texture cache. The frame pointer obtained above
    // is not used after it.
    Director::getInstance().purgeCachedData();
    EXPECT_FALSE(SpriteFrameCache::getInstance().hasSpriteFrame("hd.png"));
    EXPECT_FALSE(TextureCache::getInstance().hasTexture("hd.pvr.ccz"));
}

TEST_F(Caches, APictureDecodedAheadIsTheOneAddImageGivesUnderTheSamePaths) {
    // Each row: where the picture is decoded ahead from, the search paths in force when it is asked
    // for, and which file's pixels the texture must hold. The files are rewritten between the two,
    // so a texture with the old pixels shows the decode ahead was taken.
    struct Case {
        const char* what;
        std::vector<std::string> aheadPaths;
        std::vector<std::string> askPaths;
        bool takesAhead;
        int expectedWidth; // hd is 4 wide, the plain one 2
    };
    const Case cases[] = {
        {"hd ahead, hd asked", {"hd"}, {"hd"}, true, 4},
        {"plain ahead, plain asked", {}, {}, true, 2},
        {"hd ahead, plain asked", {"hd"}, {}, false, 2},
        {"plain ahead, hd asked", {}, {"hd"}, false, 4},
    };
    auto& textures = TextureCache::getInstance();
    std::filesystem::create_directories(dir.file("hd"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Otherwise addImage would return the previous row's texture and the new row would test
        // nothing.
        textures.removeAllTextures();
        writeFile(dir.file("intro.png"), ImageDecoder::encodePng(Image::solid(2, 2, 10, 0, 0, 255)));
        writeFile(dir.file("hd/intro.png"), ImageDecoder::encodePng(Image::solid(4, 4, 10, 0, 0, 255)));
        // The files are rewritten straight after this call, so the rows that expect the old pixels
        // depend on the bytes having been read before it returns.
        textures.decodeAhead("intro.png", c.aheadPaths);
        // What the files hold by the time the picture is asked for.
        writeFile(dir.file("intro.png"), ImageDecoder::encodePng(Image::solid(2, 2, 99, 0, 0, 255)));
        writeFile(dir.file("hd/intro.png"), ImageDecoder::encodePng(Image::solid(4, 4, 99, 0, 0, 255)));
        FileUtils::getInstance().setSearchPaths(c.askPaths);
        Texture2D* texture = textures.addImage("intro.png");
        // Restored before the ASSERT, which would leave the test early with the row's search paths
        // still in force.
        FileUtils::getInstance().setSearchPaths({});
        ASSERT_FALSE(texture->isPlaceholder());
        EXPECT_EQ(texture->getPixelsWide(), c.expectedWidth);
        // 10 is the red value from before the rewrite and 99 the one after it. When the search
        // paths differ, the picture decoded ahead is passed over and the current file is read, so
        // 99 is expected.
        EXPECT_EQ(texture->getPixelsRGBA8()[0], c.takesAhead ? 10 : 99);
        // The path stays the name that was asked for, even when the pixels came from the hd
        // folder.
        EXPECT_EQ(texture->getPath(), "intro.png");
    }
    // A missing picture is left to addImage to report; one decoded ahead and never asked for is
    // finished when the cache is emptied.
    textures.decodeAhead("nothing.png", {"hd"});
    EXPECT_TRUE(textures.addImage("nothing.png")->isPlaceholder());
    EXPECT_EQ(logCount("nothing.png"), 1u);
    textures.decodeAhead("intro.png", {});
    textures.removeAllTextures();
    // The abandoned decode must not land in the cache after it has been emptied.
    EXPECT_FALSE(textures.hasTexture("intro.png"));
}

// Letting a texture's CPU pixels go and making them again: which textures may let them go, that a
// reader gets the same picture back (from the file or from a regenerating source), that the size
// and alpha kind stay known meanwhile, and what a source that no longer gives the picture shows.
#include "engine/Texture2D.h"

#include "PvrWriter.h"
#include "support/TempDir.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// 3 x 2 pixels, every one different, so a wrong or shifted restore shows.
Image numbered() {
    Image img = Image::solid(3, 2, 0, 0, 0, 255);
    for (size_t i = 0; i < 6; ++i) {
        img.rgba[i * 4] = uint8_t(10 + i);
        img.rgba[i * 4 + 1] = uint8_t(100 + i);
    }
    return img;
}

class TexturePixels : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance().setResourceRoot(dir.path());
        FileUtils::getInstance().setSearchPaths({});
        previousSink = setLogSink([this](const std::string& line) { logged.push_back(line); });
        resetLogOnce();
    }
    void TearDown() override {
        setLogSink(previousSink);
        Texture2D::setKeepPixelsUntilUploaded(true);
        AutoreleasePool::getInstance().drain();
    }
    // A texture of `file` as the texture cache makes it: decoded, with the asset path as source.
    RefPtr<Texture2D> load(const std::string& file) {
        Image img;
        std::string error;
        const std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(file);
        EXPECT_TRUE(ImageDecoder::decode(bytes.data(), bytes.size(), img, error)) << error;
        return RefPtr<Texture2D>(Texture2D::createWithImage(std::move(img), file, 1.f));
    }
    size_t logsNaming(const std::string& what) const {
        size_t n = 0;
        for (const std::string& line : logged)
            n += line.find(what) != std::string::npos;
        return n;
    }

    testsupport::TempDir dir;
    std::vector<std::string> logged;
    LogSink previousSink;
};

TEST_F(TexturePixels, TexturesThatCanMakeThemAgainLetThemGoAndGiveTheSamePictureBack) {
    writeFile(dir.file("pic.png"), ImageDecoder::encodePng(numbered()));
    writeFile(dir.file("atlas.pvr.ccz"),
              pvrtest::ccz(pvrtest::pvr3(3, 2, pvrtest::v3Format("rgba", {8, 8, 8, 8}), numbered().rgba)));
    struct Case {
        const char* what;
        RefPtr<Texture2D> texture;
        bool letsGo;
    };
    int regenerated = 0;
    RefPtr<Texture2D> drawn(Texture2D::createWithImage(numbered(), "", 1.f));
    drawn->setPixelSource([&regenerated] {
        ++regenerated;
        return numbered();
    });
    Case cases[] = {
        {"png file", load("pic.png"), true},
        {"pvr.ccz file", load("atlas.pvr.ccz"), true},
        {"made in memory with a source", drawn, true},
        {"made in memory", RefPtr<Texture2D>(Texture2D::createWithImage(numbered(), "", 1.f)), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture2D& t = *c.texture;
        const bool premultiplied = t.hasPremultipliedAlpha();
        EXPECT_EQ(t.dropPixels(), c.letsGo);
        EXPECT_EQ(t.hasPixelsInMemory(), !c.letsGo);
        // What the renderer and the sprites need without the pixels.
        EXPECT_EQ(t.getPixelsWide(), 3);
        EXPECT_EQ(t.getPixelsHigh(), 2);
        EXPECT_EQ(t.hasPremultipliedAlpha(), premultiplied);
        EXPECT_EQ(t.getPixelsRGBA8(), numbered().rgba);
        EXPECT_TRUE(t.hasPixelsInMemory());
        EXPECT_EQ(t.getImage().premultipliedAlpha, premultiplied);
    }
    EXPECT_EQ(regenerated, 1);
    EXPECT_TRUE(logged.empty());
}

TEST_F(TexturePixels, ASourceThatNoLongerGivesThePictureShowsMagentaAtTheTexturesSize) {
    struct Case {
        const char* what;
        std::vector<uint8_t> laterBytes; // empty: the file is gone
        const char* logged;
    };
    const Case cases[] = {
        {"file removed", {}, "missing"},
        {"file now another size", ImageDecoder::encodePng(Image::solid(5, 5, 1, 2, 3, 255)), "5 x 5"},
        {"file no longer a picture", {'n', 'o', 'p', 'e'}, "pic.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetLogOnce();
        logged.clear();
        writeFile(dir.file("pic.png"), ImageDecoder::encodePng(numbered()));
        RefPtr<Texture2D> t = load("pic.png");
        ASSERT_TRUE(t->dropPixels());
        if (c.laterBytes.empty())
            std::filesystem::remove(dir.file("pic.png"));
        else
            writeFile(dir.file("pic.png"), c.laterBytes);
        EXPECT_FALSE(t->restorePixels());
        EXPECT_EQ(t->getPixelsWide(), 3);
        const std::vector<uint8_t> magenta = Image::solid(3, 2, 255, 0, 255, 255).rgba;
        EXPECT_EQ(t->getPixelsRGBA8(), magenta);
        EXPECT_EQ(logsNaming("pic.png"), 1u);
        EXPECT_EQ(logsNaming(c.logged), 1u);
    }
    RefPtr<Texture2D> broken(Texture2D::createWithImage(numbered(), "", 1.f));
    broken->setPixelSource([] { return Image(); });
    ASSERT_TRUE(broken->dropPixels());
    EXPECT_EQ(broken->getPixelsRGBA8().size(), 3u * 2u * 4u);
    EXPECT_EQ(logsNaming("made in memory"), 1u);
}

TEST_F(TexturePixels, WithoutUploadsTexturesKeepOnlyWhatTheyCannotMakeAgain) {
    writeFile(dir.file("pic.png"), ImageDecoder::encodePng(numbered()));
    Texture2D::setKeepPixelsUntilUploaded(false);
    RefPtr<Texture2D> fromFile = load("pic.png");
    RefPtr<Texture2D> inMemory(Texture2D::createWithImage(numbered(), "", 1.f));
    EXPECT_FALSE(fromFile->hasPixelsInMemory());
    EXPECT_EQ(fromFile->getContentSizeInPixels(), Size(3.f, 2.f));
    EXPECT_TRUE(inMemory->hasPixelsInMemory());
    // A reader (a test, a hit test) still gets the picture.
    EXPECT_EQ(fromFile->getPixelsRGBA8(), numbered().rgba);
}

} // namespace

// Text through FreeType behind a small interface: a font face loaded from an asset (a .ttc
// collection works, face 0 by default), measured and laid out at a pixel size, and glyphs
// rasterised into a glyph atlas the renderer draws from. Labels drive it; measuring needs no GL, so
// headless tests get real metrics. A font file that is missing or unreadable is logged once and
// then measures as zero.
// Every length here is in pixels at the requested size; callers that think in points multiply by
// the content scale first.
#pragma once

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct FontMetrics {
    float ascenderPixels = 0.f;   // baseline to the top of the tallest glyphs (positive)
    float descenderPixels = 0.f;  // baseline to the bottom of the lowest glyphs (negative)
    float lineHeightPixels = 0.f; // baseline-to-baseline distance
};

struct TextMetrics {
    float widthPixels = 0.f;  // the widest line's advance width, kerning included
    float heightPixels = 0.f; // lines x line height
    size_t lineCount = 0;
    FontMetrics font;
};

struct LaidOutGlyph {
    uint32_t codepoint = 0;
    uint32_t glyphIndex = 0; // 0 is the font's "missing glyph" box
    // Pen position of the glyph's origin: x from the block's left edge (alignment applied),
    // y of the baseline from the block's top edge, downwards.
    float penXPixels = 0.f;
    float baselineYPixels = 0.f;
};

struct TextLine {
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    float xPixels = 0.f;     // left edge after alignment
    float widthPixels = 0.f; // advance width without trailing spaces
    float baselineYPixels = 0.f;
};

struct TextLayout {
    std::vector<LaidOutGlyph> glyphs; // spaces and line breaks are not listed
    std::vector<TextLine> lines;
    float widthPixels = 0.f;  // the wrap width when wrapping, else the widest line
    float heightPixels = 0.f; // lines x line height
    float pixelSize = 0.f;
    FontMetrics font;
};

// One rasterised glyph: 8-bit coverage, rows top first.
struct GlyphBitmap {
    int widthPixels = 0;
    int heightPixels = 0;
    int bearingXPixels = 0; // pen origin to the bitmap's left edge
    int bearingYPixels = 0; // baseline up to the bitmap's top edge
    std::vector<uint8_t> coverage;
};

class Font : public Ref {
public:
    // Loads an asset through FileUtils. Never nullptr: a missing file gives a font that measures zero.
    static Font* create(const std::string& assetPath, int faceIndex = 0);
    // Loads a file outside the asset root (tools, tests, the host's system fonts).
    static Font* createFromAbsolutePath(const std::string& path, int faceIndex = 0);
    static Font* createWithData(std::vector<uint8_t> bytes, const std::string& name, int faceIndex = 0);

    bool isLoaded() const;
    const std::string& getName() const { return name_; }
    // A number no other font in this process has, for caches keyed by font.
    uint32_t getId() const { return id_; }

    FontMetrics getMetrics(float pixelSize);
    // Advance width of one line (no wrapping; '\n' starts a new line).
    TextMetrics measure(const std::string& utf8, float pixelSize);
    // Lines from explicit '\n' and, with `wrapWidthPixels` > 0, wrapped at spaces (or between any
    // two Chinese or Japanese characters, or inside a word too long for a line; Korean wraps at
    // its spaces only).
    TextLayout layout(const std::string& utf8, float pixelSize, float wrapWidthPixels = 0.f,
                      TextAlignment alignment = TextAlignment::Left);

    bool hasGlyph(uint32_t codepoint) const;
    uint32_t glyphIndexFor(uint32_t codepoint) const;
    bool rasterizeGlyph(uint32_t glyphIndex, float pixelSize, GlyphBitmap& out);

    // The laid-out text drawn into a picture of ceil(width) x ceil(height): white with the glyph
    // coverage as straight alpha, for labels that draw themselves as one texture.
    Image renderToImage(const TextLayout& layout);

protected:
    Font();
    ~Font() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);
    bool init(std::vector<uint8_t> bytes, const std::string& name, int faceIndex);
    // Opens the face straight from a file (FreeType maps it), so its bytes are not copied.
    bool init(const std::string& filePath, const std::string& name, int faceIndex);

private:
    struct Impl;
    bool startFreeType();
    void faceOpened(int error, int faceIndex);
    float advanceOf(uint32_t glyphIndex, float pixelSize);
    float kerning(uint32_t left, uint32_t right, float pixelSize);
    std::unique_ptr<Impl> impl_;
    std::string name_;
    uint32_t id_ = 0;
};

// One font object per asset path, so every label shares a face (the label font is a 20 MB file).
class FontCache {
public:
    static FontCache& getInstance();
    Font* getFont(const std::string& assetPath, int faceIndex = 0);
    void removeAllFonts() { fonts_.clear(); }

private:
    FontCache() = default;
    std::map<std::pair<std::string, int>, RefPtr<Font>> fonts_;
};

// Glyphs packed into 8-bit coverage pages, each mirrored as a drawable texture (white, coverage as
// alpha). Labels ask for the glyphs they show; the renderer draws quads from `getPageTexture`. Each
// change bumps `getGeneration()` and the page texture's own generation, so uploads follow. `clear()`
// drops everything (a renderer that lost its context may also just re-upload the page textures). A
// page texture keeps no pixels of its own once uploaded: it draws them from the coverage again.
class GlyphAtlas {
public:
    struct Glyph {
        int page = 0;
        int xPixels = 0, yPixels = 0; // top-left of the bitmap in the page
        int widthPixels = 0, heightPixels = 0;
        int bearingXPixels = 0, bearingYPixels = 0;
    };

    explicit GlyphAtlas(int pageSidePixels = 512);
    // The glyph's place in the atlas, rasterising it on first use; nullptr when it cannot be made.
    // Empty glyphs (spaces) come back with zero size.
    const Glyph* getGlyph(Font& font, uint32_t glyphIndex, float pixelSize);

    size_t getPageCount() const { return pages_.size(); }
    const std::vector<uint8_t>& getPageCoverage(size_t page) const { return *pages_.at(page).coverage; }
    int getPageSidePixels() const { return side_; }
    Texture2D* getPageTexture(size_t page);
    uint32_t getGeneration() const { return generation_; }
    void clear();

private:
    struct Page {
        // Shared with the page texture, which draws its pixels from it again after letting them go.
        std::shared_ptr<std::vector<uint8_t>> coverage = std::make_shared<std::vector<uint8_t>>();
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
        bool dirty = true;
        RefPtr<Texture2D> texture;
    };
    bool place(int w, int h, int& page, int& x, int& y);

    int side_;
    std::vector<Page> pages_;
    std::map<std::tuple<uint32_t, uint32_t, int>, Glyph> glyphs_;
    uint32_t generation_ = 1;
};

} // namespace engine

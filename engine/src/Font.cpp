/*
 * Turns UTF-8 text into positioned glyphs and 8-bit coverage bitmaps through FreeType, and packs
 * such bitmaps into texture pages. Font::layout decodes the text, looks up glyphs, breaks lines
 * and aligns them; renderToImage paints a finished layout into one picture, while GlyphAtlas
 * rasterizes single glyphs on demand and shares them between texts. A FreeType face has one active
 * size, so size-dependent work goes through Impl::setSize before it reads the face. A font that
 * cannot be read is still an object, only without a face, and its layouts are empty.
 */
#include "engine/Font.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

namespace engine {

namespace {

// Sizes outside this range are almost certainly a caller's unit mix-up; clamping keeps FreeType
// from allocating enormous bitmaps for them.
constexpr float kMinPixelSize = 1.f;
constexpr float kMaxPixelSize = 512.f;

// FreeType's 26.6 fixed point, 64 units to the pixel: 12.5 gives 800, and 1000 is clamped to 512
// and gives 32768. The result also keys the advance and atlas caches, so sizes that round to the
// same 1/64 pixel share their entries.
long toFixed26(float pixelSize) {
    return std::lround(std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize) * 64.f);
}

// Ids count up from 1 instead of being derived from the object's address, so atlas entries of a
// destroyed font cannot be taken for those of a later one.
uint32_t nextFontId() {
    static uint32_t next = 0;
    return ++next;
}

// Decodes UTF-8; every malformed sequence becomes U+FFFD so bad text still lays out.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The text may end inside a sequence, and a continuation byte must look like 10xxxxxx.
            // For E2 82 AC the value grows from 0x02 to 0x82 to 0x20AC, six bits at a time.
            if (i + size_t(k) >= n || (p[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The smallest code point that needs 0, 1, 2 or 3 continuation bytes; anything lower is an
        // overlong form. Surrogates and values above U+10FFFF are refused as well.
        static const uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character right after a broken sequence is
            // kept. C0 80 therefore gives two replacements: one for the overlong pair, one for the
            // stray 80.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Korean puts spaces between its words and wraps there, like English: a Hangul word breaks only
// when it is wider than the line.
bool isHangul(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) ||
           (cp >= 0xA960 && cp <= 0xA97F) || (cp >= 0xAC00 && cp <= 0xD7FF) || (cp >= 0xFFA0 && cp <= 0xFFDC);
}

// Chinese and Japanese are written without spaces between words: a line may break between any two
// of their characters.
bool isCjk(uint32_t cp) {
    // Must come first: the ranges below also cover the Hangul letters at 0x3130 and the halfwidth
    // ones at 0xFFA0, which would otherwise break between any two characters.
    if (isHangul(cp))
        return false;
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Includes the ideographic space U+3000. The no-break space U+00A0 is not listed, so layout keeps
// it inside its word.
bool isSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

} // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<uint8_t> bytes; // a face made from memory is read from here for its whole life
    // In 26.6 units; -1 matches no real size, so the first setSize always reaches FreeType.
    long currentSize = -1;
    std::unordered_map<uint64_t, float> advances; // (size << 32 | glyph) -> pixels

    bool setSize(float pixelSize) {
        if (!face)
            return false;
        const long size = toFixed26(pixelSize);
        if (size == currentSize)
            return true;
        // At 72 dpi a point is a pixel, so the size passed is the pixel size; the width of 0 means
        // the same as the height.
        if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0)
            return false;
        currentSize = size;
        return true;
    }
    // The face belongs to the library and goes first. The bytes member is destroyed after this
    // body, so a face made from memory can still read it while closing.
    ~Impl() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

Font::Font() : impl_(std::make_unique<Impl>()), id_(nextFontId()) {}
Font::~Font() = default;

Font* Font::create(const std::string& assetPath, int faceIndex) {
    std::string filePath;
    // A missing asset leaves the path empty, which init reports as unreadable under the asset's
    // own name.
    if (FileUtils::getInstance().isFileExist(assetPath))
        filePath = FileUtils::getInstance().fullPathForFilename(assetPath);
    return makeAutoreleased<Font>(filePath, assetPath, faceIndex);
}

Font* Font::createFromAbsolutePath(const std::string& path, int faceIndex) {
    return makeAutoreleased<Font>(path, path, faceIndex);
}

Font* Font::createWithData(std::vector<uint8_t> bytes, const std::string& name, int faceIndex) {
    return makeAutoreleased<Font>(std::move(bytes), name, faceIndex);
}

bool Font::startFreeType() {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        logOnce("font-freetype", "font: FreeType failed to initialise");
        return false;
    }
    return true;
}

// Common end of both init overloads, given FreeType's error code. A null face is what the other
// methods test for, so a failed open must leave it null.
void Font::faceOpened(int error, int faceIndex) {
    if (error != 0) {
        impl_->face = nullptr;
        logOnce("font-bad:" + name_, "font: \"%s\" (face %d) is not a font FreeType can read", name_.c_str(),
                faceIndex);
        impl_->bytes.clear();
        return;
    }
    // glyphIndexFor passes Unicode code points, so the Unicode character map has to be the active
    // one.
    FT_Select_Charmap(impl_->face, FT_ENCODING_UNICODE);
}

bool Font::init(std::vector<uint8_t> bytes, const std::string& name, int faceIndex) {
    name_ = name;
    if (bytes.empty()) {
        logOnce("font-missing:" + name, "font: cannot read \"%s\"; text in it measures as empty",
                name.c_str());
        // True even on failure: the caller gets a usable object whose isLoaded() is false, not a
        // null font.
        return true;
    }
    // The bytes move to their final home before the face is opened, because FreeType keeps the
    // pointer and does not copy the data.
    impl_->bytes = std::move(bytes);
    if (!startFreeType())
        return true;
    faceOpened(FT_New_Memory_Face(impl_->library, impl_->bytes.data(), FT_Long(impl_->bytes.size()),
                                  FT_Long(faceIndex), &impl_->face),
               faceIndex);
    return true;
}

bool Font::init(const std::string& filePath, const std::string& name, int faceIndex) {
    name_ = name;
    // The label font is a 20 MB file: FreeType maps it and reads the parts it needs, where a copy
    // in memory would hold all of it for the font's whole life. The same checks as every asset
    // read: a regular file of sane size.
    std::error_code ec;
    const bool regular = !filePath.empty() && std::filesystem::is_regular_file(filePath, ec);
    // The size is asked only of a regular file; an error here lands in ec and is refused below
    // along with empty and oversized files.
    const auto bytes = regular ? std::filesystem::file_size(filePath, ec) : 0;
    if (!regular || ec || bytes == 0 || bytes > FileUtils::maxAssetBytes) {
        logOnce("font-missing:" + name, "font: cannot read \"%s\"; text in it measures as empty",
                name.c_str());
        return true;
    }
    if (!startFreeType())
        return true;
    faceOpened(FT_New_Face(impl_->library, filePath.c_str(), FT_Long(faceIndex), &impl_->face), faceIndex);
    return true;
}

bool Font::isLoaded() const {
    return impl_->face != nullptr;
}

FontMetrics Font::getMetrics(float pixelSize) {
    FontMetrics m;
    if (pixelSize <= 0.f || !impl_->setSize(pixelSize))
        return m;
    // These metrics follow the face's active size, hence setSize above. They are 26.6 values: 1216
    // becomes 19 pixels. FreeType's descender is normally negative, below the baseline.
    const FT_Size_Metrics& sm = impl_->face->size->metrics;
    m.ascenderPixels = float(sm.ascender) / 64.f;
    m.descenderPixels = float(sm.descender) / 64.f;
    m.lineHeightPixels = float(sm.height) / 64.f;
    return m;
}

// 0 is the font's missing-glyph entry. layout does not filter it out, so an unsupported character
// still takes the place and shape the font gives that entry.
uint32_t Font::glyphIndexFor(uint32_t codepoint) const {
    return impl_->face ? FT_Get_Char_Index(impl_->face, codepoint) : 0;
}

bool Font::hasGlyph(uint32_t codepoint) const {
    return glyphIndexFor(codepoint) != 0;
}

float Font::advanceOf(uint32_t glyphIndex, float pixelSize) {
    if (!impl_->setSize(pixelSize))
        return 0.f;
    // Built from the size after clamping and rounding, not from the float: glyph 5 at 12 pixels is
    // stored under 768 << 32 | 5.
    const uint64_t key = (uint64_t(impl_->currentSize) << 32) | glyphIndex;
    auto it = impl_->advances.find(key);
    if (it != impl_->advances.end())
        return it->second;
    float advance = 0.f;
    // Unhinted outlines give advances that scale smoothly with size, so layout is the same at any scale.
    if (FT_Load_Glyph(impl_->face, glyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
        advance = float(impl_->face->glyph->advance.x) / 64.f;
    // A glyph that fails to load is remembered with advance 0 and not tried again.
    impl_->advances.emplace(key, advance);
    return advance;
}

float Font::kerning(uint32_t left, uint32_t right, float pixelSize) {
    // Unfitted kerning is scaled but not rounded to whole pixels, in keeping with the unhinted
    // advances it is added to.
    if (!impl_->face || !FT_HAS_KERNING(impl_->face) || !impl_->setSize(pixelSize))
        return 0.f;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(impl_->face, left, right, FT_KERNING_UNFITTED, &k) != 0)
        return 0.f;
    return float(k.x) / 64.f;
}

// Runs the whole layout and keeps only its totals, so it costs as much as layout does.
TextMetrics Font::measure(const std::string& utf8, float pixelSize) {
    const TextLayout l = layout(utf8, pixelSize);
    TextMetrics m;
    m.widthPixels = l.widthPixels;
    m.heightPixels = l.heightPixels;
    m.lineCount = l.lines.size();
    m.font = l.font;
    return m;
}

// Splits the text into paragraphs at newlines, wraps each into lines, then aligns all lines once
// the block's width is known. A wrap width of 0 or less turns wrapping off.
TextLayout Font::layout(const std::string& utf8, float pixelSize, float wrapWidthPixels,
                        TextAlignment alignment) {
    TextLayout out;
    out.pixelSize = pixelSize;
    if (!isLoaded() || pixelSize <= 0.f)
        return out;
    out.font = getMetrics(pixelSize);
    const std::vector<uint32_t> cps = decodeUtf8(utf8);

    struct Item {
        uint32_t cp, glyph;
        float advance;
    };
    std::vector<Item> items;
    items.reserve(cps.size());
    auto flushParagraph = [&]() {
        const size_t n = items.size();
        size_t start = 0;
        // The body runs at least once, so an empty paragraph still makes a line: "a\n\nb" has
        // three lines, and an empty string has one.
        do {
            // Find where this line ends: as many items as fit, then back to the last break opportunity.
            float pen = 0.f;
            size_t end = start, lastBreak = 0;
            for (size_t j = start; j < n; ++j) {
                const float k = j > start ? kerning(items[j - 1].glyph, items[j].glyph, pixelSize) : 0.f;
                const float w = pen + k + items[j].advance;
                // The first item of a line is always accepted, so even a glyph wider than the wrap
                // width makes progress. Spaces never overflow; they hang past the edge.
                if (wrapWidthPixels > 0.f && j > start && !isSpace(items[j].cp) && w > wrapWidthPixels)
                    break;
                pen = w;
                end = j + 1;
                // A line may break after a space or next to a CJK character, but not before a
                // space, so a run of spaces stays on the line it ends.
                if (j + 1 < n && (isSpace(items[j].cp) || isCjk(items[j].cp) || isCjk(items[j + 1].cp)) &&
                    !isSpace(items[j + 1].cp))
                    lastBreak = j + 1;
            }
            // With advances of 10, no kerning and a wrap width of 45, "ab cd" fits up to "ab c",
            // then goes back to the break after the space, leaving "ab " and "cd". A word with no
            // break in it is cut where it stopped fitting.
            if (end < n && lastBreak > start)
                end = lastBreak;
            // Place the line's glyphs.
            TextLine line;
            line.firstGlyph = out.glyphs.size();
            line.baselineYPixels =
                out.font.ascenderPixels + float(out.lines.size()) * out.font.lineHeightPixels;
            pen = 0.f;
            for (size_t j = start; j < end; ++j) {
                if (j > start)
                    pen += kerning(items[j - 1].glyph, items[j].glyph, pixelSize);
                if (!isSpace(items[j].cp)) {
                    out.glyphs.push_back({items[j].cp, items[j].glyph, pen, line.baselineYPixels});
                    // Width ends at the last visible glyph, so trailing spaces move the pen but do
                    // not shift centred or right-aligned lines.
                    line.widthPixels = pen + items[j].advance;
                }
                pen += items[j].advance;
            }
            line.glyphCount = out.glyphs.size() - line.firstGlyph;
            out.lines.push_back(line);
            start = end;
            while (start < n && isSpace(items[start].cp))
                ++start; // a wrapped line does not begin with the spaces it broke at
        } while (start < n);
        items.clear();
    };
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            flushParagraph();
            continue;
        }
        // Dropping the carriage return makes "\r\n" act like "\n". A tab survives and becomes a
        // single space below.
        if (cp == '\r' || (cp < 0x20 && cp != '\t'))
            continue;
        const uint32_t shown = cp == '\t' ? uint32_t(' ') : cp;
        const uint32_t glyph = glyphIndexFor(shown);
        items.push_back({shown, glyph, advanceOf(glyph, pixelSize)});
    }
    flushParagraph();

    float widest = 0.f;
    for (const TextLine& l : out.lines)
        widest = std::max(widest, l.widthPixels);
    // Wrapped text is aligned within the full wrap width, unwrapped text within its widest line.
    // In a width of 100, a 60-pixel line starts at 20 when centred and at 40 when right-aligned.
    out.widthPixels = wrapWidthPixels > 0.f ? wrapWidthPixels : widest;
    out.heightPixels = float(out.lines.size()) * out.font.lineHeightPixels;
    for (TextLine& l : out.lines) {
        const float spare = out.widthPixels - l.widthPixels;
        l.xPixels = alignment == TextAlignment::Center  ? spare * 0.5f
                    : alignment == TextAlignment::Right ? spare
                                                        : 0.f;
        // Pen positions become relative to the block, so whoever draws the glyphs must not add the
        // line's x again.
        for (size_t g = l.firstGlyph; g < l.firstGlyph + l.glyphCount; ++g)
            out.glyphs[g].penXPixels += l.xPixels;
    }
    return out;
}

// Loads with the same flags as advanceOf, so shapes match the advances used in layout. A blank
// glyph such as a space succeeds with no coverage; a failure leaves `out` empty.
bool Font::rasterizeGlyph(uint32_t glyphIndex, float pixelSize, GlyphBitmap& out) {
    out = GlyphBitmap();
    if (!impl_->setSize(pixelSize))
        return false;
    FT_Face face = impl_->face;
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.width > 0)
        return false;
    out.widthPixels = int(bm.width);
    out.heightPixels = int(bm.rows);
    out.bearingXPixels = face->glyph->bitmap_left;
    out.bearingYPixels = face->glyph->bitmap_top;
    out.coverage.resize(size_t(out.widthPixels) * size_t(out.heightPixels));
    for (int y = 0; y < out.heightPixels; ++y) {
        // Rows are copied one by one because the pitch may exceed the width. A negative pitch
        // means bottom-up storage: of three rows, output row 0 is read from stored row 2.
        const unsigned char* row = bm.pitch >= 0
                                       ? bm.buffer + size_t(y) * size_t(bm.pitch)
                                       : bm.buffer + size_t(out.heightPixels - 1 - y) * size_t(-bm.pitch);
        std::copy(row, row + out.widthPixels,
                  out.coverage.begin() + long(size_t(y) * size_t(out.widthPixels)));
    }
    return true;
}

// The layout must come from this same font, since it holds glyph indices. The picture is white
// with coverage as alpha, and each distinct glyph is rasterized once per call.
Image Font::renderToImage(const TextLayout& layout) {
    const int w = int(std::ceil(layout.widthPixels));
    const int h = int(std::ceil(layout.heightPixels));
    Image img = Image::solid(w, h, 255, 255, 255, 0);
    if (img.empty())
        return img;
    std::unordered_map<uint32_t, GlyphBitmap> bitmaps;
    for (const LaidOutGlyph& g : layout.glyphs) {
        auto it = bitmaps.find(g.glyphIndex);
        if (it == bitmaps.end()) {
            GlyphBitmap bm;
            rasterizeGlyph(g.glyphIndex, layout.pixelSize, bm);
            it = bitmaps.emplace(g.glyphIndex, std::move(bm)).first;
        }
        const GlyphBitmap& bm = it->second;
        const int left = int(std::lround(g.penXPixels)) + bm.bearingXPixels;
        // The bearing is measured upwards from the baseline while rows count downwards: a baseline
        // at 19.4 and a bearing of 14 put the top row at 5.
        const int top = int(std::lround(g.baselineYPixels)) - bm.bearingYPixels;
        for (int y = 0; y < bm.heightPixels; ++y) {
            const int py = top + y;
            if (py < 0 || py >= h)
                continue;
            for (int x = 0; x < bm.widthPixels; ++x) {
                const int pxl = left + x;
                if (pxl < 0 || pxl >= w)
                    continue;
                uint8_t& a = img.rgba[(size_t(py) * size_t(w) + size_t(pxl)) * 4 + 3];
                // The larger coverage wins, so a neighbour's faint edge cannot erase a glyph it
                // overlaps.
                a = std::max(a, bm.coverage[size_t(y) * size_t(bm.widthPixels) + size_t(x)]);
            }
        }
    }
    return img;
}

// ---- FontCache ---------------------------------------------------------------------------------

FontCache& FontCache::getInstance() {
    static FontCache cache;
    return cache;
}

// Unreadable fonts are cached too, so a file that appears later is not picked up under the same
// path and face index.
Font* FontCache::getFont(const std::string& assetPath, int faceIndex) {
    auto key = std::make_pair(assetPath, faceIndex);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second.get();
    Font* font = Font::create(assetPath, faceIndex);
    fonts_[key] = RefPtr<Font>(font);
    return font;
}

// ---- GlyphAtlas --------------------------------------------------------------------------------

GlyphAtlas::GlyphAtlas(int pageSidePixels) : side_(std::clamp(pageSidePixels, 64, 4096)) {}

// Takes the first page with room. On 64-pixel pages a 20 x 10 glyph occupies 21 x 11, so three sit
// at x 0, 21 and 42 and the fourth opens a shelf at y 11. Returns false only for a glyph that
// exceeds an empty page with its gutter.
bool GlyphAtlas::place(int w, int h, int& page, int& x, int& y) {
    // Shelf packing with a one-pixel gutter so linear sampling never bleeds between glyphs.
    const int pw = w + 1, ph = h + 1;
    if (pw > side_ || ph > side_)
        return false;
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& p = pages_[i];
        // Closes the shelf for good, even if the glyph then turns out not to fit this page and
        // goes to a later one.
        if (p.shelfX + pw > side_) {
            p.shelfY += p.shelfHeight;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfY + ph > side_)
            continue;
        x = p.shelfX;
        y = p.shelfY;
        p.shelfX += pw;
        p.shelfHeight = std::max(p.shelfHeight, ph);
        page = int(i);
        return true;
    }
    pages_.emplace_back();
    pages_.back().coverage->assign(size_t(side_) * size_t(side_), 0);
    // Recurses just once: the size check at the top guarantees that the glyph fits the new empty
    // page.
    return place(w, h, page, x, y);
}

// Null when the glyph cannot be rasterized or is too large for a page; such failures are not
// stored, so the next call tries again. The result points into glyphs_ and must not be used after
// clear().
const GlyphAtlas::Glyph* GlyphAtlas::getGlyph(Font& font, uint32_t glyphIndex, float pixelSize) {
    const auto key = std::make_tuple(font.getId(), glyphIndex, int(toFixed26(pixelSize)));
    auto it = glyphs_.find(key);
    if (it != glyphs_.end())
        return &it->second;
    GlyphBitmap bm;
    if (!font.rasterizeGlyph(glyphIndex, pixelSize, bm))
        return nullptr;
    Glyph g;
    g.widthPixels = bm.widthPixels;
    g.heightPixels = bm.heightPixels;
    g.bearingXPixels = bm.bearingXPixels;
    g.bearingYPixels = bm.bearingYPixels;
    // Blank glyphs are cached without taking page space or changing generation_.
    if (bm.widthPixels > 0 && bm.heightPixels > 0) {
        if (!place(bm.widthPixels, bm.heightPixels, g.page, g.xPixels, g.yPixels))
            return nullptr;
        Page& p = pages_[size_t(g.page)];
        for (int y = 0; y < bm.heightPixels; ++y)
            std::copy_n(bm.coverage.begin() + long(size_t(y) * size_t(bm.widthPixels)), bm.widthPixels,
                        p.coverage->begin() +
                            long(size_t(g.yPixels + y) * size_t(side_) + size_t(g.xPixels)));
        // Only marks the page; getPageTexture rebuilds the picture when asked, so many new glyphs
        // cost one rebuild.
        p.dirty = true;
        ++generation_;
    }
    return &glyphs_.emplace(key, g).first->second;
}

namespace {
// A page as a picture: white, with the coverage as alpha.
Image pageImage(const std::vector<uint8_t>& coverage, int side) {
    Image img = Image::solid(side, side, 255, 255, 255, 0);
    for (size_t i = 0; i < coverage.size(); ++i)
        img.rgba[i * 4 + 3] = coverage[i];
    return img;
}
} // namespace

// Ask for the texture after the getGlyph calls of a text, as glyphs placed later reach it only on
// the next call.
Texture2D* GlyphAtlas::getPageTexture(size_t page) {
    if (page >= pages_.size())
        return nullptr;
    Page& p = pages_[page];
    if (p.dirty || !p.texture) {
        Image img = pageImage(*p.coverage, side_);
        if (p.texture) {
            // Replaces the pixels inside the existing texture, so pointers already handed out show
            // the new glyphs.
            p.texture->replaceImage(std::move(img));
        } else {
            p.texture.reset(Texture2D::createWithImage(std::move(img), "", 1.f));
            // The pixel source set next captures the coverage and the side, not the Page, so it
            // does not depend on where pages_ keeps its elements.
            p.texture->setWhiteWithAlpha(true);
            // The coverage (a quarter of the picture's bytes) stays; the picture is made from it again.
            p.texture->setPixelSource(
                [coverage = p.coverage, side = side_] { return pageImage(*coverage, side); });
        }
        p.dirty = false;
    }
    return p.texture.get();
}

// Both containers go together because glyph entries refer to pages by index. The generation moves
// on instead of restarting, so a number remembered from before does not match.
void GlyphAtlas::clear() {
    pages_.clear();
    glyphs_.clear();
    ++generation_;
}

} // namespace engine

/*
 * Turns UTF-8 text into a coverage mask of one float per pixel and has the canvas blend that mask
 * as shadow, outline and gradient fill. loadFont fills one process-wide buffer, and each thread
 * then opens its own faces over it, so loading must finish before the first draw. Both draw
 * functions first search for a size by measuring, then render glyphs at that size into a box-sized
 * mask and hand it to paintMask. The chosen size lives in the FreeType face itself, so measuring
 * and rendering depend on the last FT_Set_Pixel_Sizes call.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace artgen {

namespace {

// FreeType reads memory faces in place instead of copying them, so these bytes must not move or
// change while any thread holds a face. The mutex covers loadFont only; face() reads the buffer
// without it.
std::vector<unsigned char> gFontBytes;
std::mutex gFontMutex;

// Faces of NotoSansCJK-Bold.ttc: 0 Japanese, 1 Korean, 2 Simplified Chinese.
int faceIndexFor(int language) {
    // English (0) and Japanese (8) both reach face 0 through the default, as does any unlisted
    // code.
    switch (language) {
    case 1:
        return 2;
    case 7:
        return 1;
    default:
        return 0;
    }
}

// FreeType objects are not shared between threads: every worker opens its own faces over the one
// read-only copy of the font file.
struct ThreadFonts {
    FT_Library lib = nullptr;
    std::map<int, FT_Face> faces;
    ThreadFonts() {
        if (FT_Init_FreeType(&lib) != 0) {
            lib = nullptr;
        }
    }
    ~ThreadFonts() {
        // Faces go before the library: FT_Done_FreeType also destroys the faces it still owns, so
        // closing them afterwards would touch freed memory.
        for (auto& [i, f] : faces) {
            FT_Done_Face(f);
        }
        if (lib) {
            FT_Done_FreeType(lib);
        }
    }
    FT_Face face(int index) {
        auto it = faces.find(index);
        if (it != faces.end()) {
            return it->second;
        }
        FT_Face f = nullptr;
        if (!lib || gFontBytes.empty() ||
            FT_New_Memory_Face(lib, gFontBytes.data(), static_cast<FT_Long>(gFontBytes.size()), index, &f) !=
                0) {
            f = nullptr;
        }
        // A failure is stored as null too and is not retried, so a thread that asks before the
        // font is loaded gets no face for that index for the rest of its life.
        faces[index] = f;
        return f;
    }
};

ThreadFonts& threadFonts() {
    // Built on a thread's first draw and destroyed when that thread ends, so the returned
    // reference must stay on the calling thread.
    thread_local ThreadFonts fonts;
    return fonts;
}

// The lead byte gives the length and the top bits, and each following byte adds six more. For
// example C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1f;
            extra = 1;
        } else if ((c >> 4) == 0xe) {
            cp = c & 0x0f;
            extra = 2;
        } else if ((c >> 3) == 0x1e) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A byte that cannot start a sequence is skipped alone, and decoding resumes at the
            // next one.
            ++i;
            continue;
        }
        if (i + extra >= s.size() && extra > 0) {
            break; // a truncated sequence ends the text
        }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3f);
        }
        out.push_back(cp);
    }
    return out;
}

bool isCjk(char32_t cp) {
    return (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xac00 && cp <= 0xd7af) ||
           (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0x3000 && cp <= 0x30ff);
}

struct Line {
    std::u32string text;
    float widthPx = 0.f;
};

// Measures at the face's current size. Advances are in 1/64 pixel, so 1664 means 26 px. A
// character that fails to load counts as zero, matching drawText, which skips it without moving
// the pen.
float advancePx(FT_Face face, char32_t cp) {
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        return 0.f;
    }
    return static_cast<float>(face->glyph->advance.x) / 64.f;
}

float widthPx(FT_Face face, const std::u32string& s) {
    float w = 0.f;
    for (char32_t cp : s) {
        w += advancePx(face, cp);
    }
    return w;
}

// Splits into lines no wider than maxWidth where possible (explicit '\n' always breaks).
std::vector<Line> layout(FT_Face face, const std::u32string& text, float maxWidth, bool wrap) {
    std::vector<Line> lines;
    std::u32string cur;
    // Trailing spaces are dropped before measuring, so centred and right-aligned lines are placed
    // by their visible text.
    auto flush = [&]() {
        while (!cur.empty() && cur.back() == U' ') {
            cur.pop_back();
        }
        lines.push_back({cur, widthPx(face, cur)});
        cur.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == U'\n') {
            flush();
            ++i;
            continue;
        }
        // The next unbreakable piece: one CJK character (with trailing punctuation), or a word.
        std::u32string token;
        if (isCjk(text[i])) {
            token.push_back(text[i++]);
            // Keeping these marks attached to the character before them stops a wrapped line from
            // starting with one.
            while (i < text.size() && (text[i] == U'、' || text[i] == U'。' || text[i] == U'，' ||
                                       text[i] == U'！' || text[i] == U'？' || text[i] == U'!' ||
                                       text[i] == U'.' || text[i] == U',' || text[i] == U'?')) {
                token.push_back(text[i++]);
            }
        } else {
            // Takes a word together with the one space after it. The first character is already
            // known to be neither a newline nor CJK, so at least one is consumed and the outer
            // loop advances.
            while (i < text.size() && text[i] != U'\n' && !isCjk(text[i])) {
                token.push_back(text[i]);
                ++i;
                if (token.back() == U' ') {
                    break;
                }
            }
        }
        // A piece wider than maxWidth still gets a line of its own and sticks out; drawText sees
        // that in the line's width and tries a smaller size.
        if (wrap && !cur.empty() && widthPx(face, cur + token) > maxWidth) {
            flush();
            // Only a wrap removes leading spaces; those at the start of the text or after '\n' are
            // kept.
            while (!token.empty() && token.front() == U' ') {
                token.erase(token.begin());
            }
        }
        cur += token;
    }
    // Runs even when nothing is pending, so there is at least one line, and a final '\n' adds an
    // empty one.
    flush();
    return lines;
}

std::vector<float> dilate(const std::vector<float>& mask, int w, int h, float radiusPx) {
    if (radiusPx <= 0.f) {
        return mask;
    }
    const int r = static_cast<int>(std::ceil(radiusPx));
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            // The disc has a soft edge one pixel wide. With radius 1.5, a tap at distance 1 weighs
            // 1, a diagonal one about 0.59, and one at distance 2 weighs 0 and is dropped.
            const float wgt = std::clamp(radiusPx + 0.5f - std::hypot(float(dx), float(dy)), 0.f, 1.f);
            if (wgt > 0.f) {
                taps.push_back({dx, dy, wgt});
            }
        }
    }
    std::vector<float> out(mask.size(), 0.f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float best = 0.f;
            for (const auto& t : taps) {
                const int sx = x + t.dx, sy = y + t.dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                    continue;
                }
                // The strongest tap wins instead of a sum, so coverage stays within 0 to 1 where
                // strokes lie close together.
                best = std::max(best, mask[static_cast<size_t>(sy) * w + sx] * t.weight);
            }
            out[static_cast<size_t>(y) * w + x] = best;
        }
    }
    return out;
}

} // namespace

bool loadFont(const std::string& path, std::string& error) {
    std::lock_guard<std::mutex> lock(gFontMutex);
    // Once a font is loaded, later calls succeed without looking at `path`; replacing the bytes
    // would pull them from under open faces.
    if (!gFontBytes.empty()) {
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read font " + path;
        return false;
    }
    gFontBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // Opens face 0 with a temporary library just to prove the data is usable; the drawing threads
    // open their own.
    bool ok =
        FT_Init_FreeType(&lib) == 0 &&
        FT_New_Memory_Face(lib, gFontBytes.data(), static_cast<FT_Long>(gFontBytes.size()), 0, &face) == 0;
    if (face) {
        FT_Done_Face(face);
    }
    if (lib) {
        FT_Done_FreeType(lib);
    }
    if (!ok) {
        // An empty buffer keeps face() returning null and lets a later call try another file.
        gFontBytes.clear();
        error = "not a font file: " + path;
    }
    return ok;
}

namespace {

// Blends a coverage mask at (x, y) points: shadow and outline from the dilated mask, then the fill
// with its vertical gradient running from `gradientTopPx` over `gradientHeightPx`.
void paintMask(Canvas& canvas, const std::vector<float>& mask, int mw, int mh, float x, float y,
               float outlinePx, float gradientTopPx, float gradientHeightPx, const TextStyle& style) {
    const float s = canvas.pixelsPerPoint();
    const int x0 = static_cast<int>(std::round(x * s)), y0 = static_cast<int>(std::round(y * s));
    // Without an outline the rim is a plain copy of the mask, so the shadow takes the shape of the
    // letters; otherwise it includes the outline.
    const std::vector<float> rim = dilate(mask, mw, mh, outlinePx);
    if (style.shadowPoints > 0.f && style.shadow.a > 0.f) {
        // At least one pixel, so a small offset that rounds to 0 still shows.
        const int off = std::max(1, static_cast<int>(std::round(style.shadowPoints * s)));
        canvas.blendMask(rim, mw, mh, x0 + off, y0 + off, style.shadow);
    }
    if (outlinePx > 0.f) {
        canvas.blendMask(rim, mw, mh, x0, y0, style.outline);
    }
    // The fill blends row by row so it can run a vertical gradient.
    std::vector<float> row(static_cast<size_t>(mw));
    for (int r = 0; r < mh; ++r) {
        std::copy(mask.begin() + static_cast<long>(r) * mw, mask.begin() + static_cast<long>(r + 1) * mw,
                  row.begin());
        // With top 10 and height 40, row 10 gives 0, row 30 gives 0.5 and rows from 50 on give 1.
        // The lower limit of 1 avoids dividing by zero.
        const float t =
            std::clamp((static_cast<float>(r) - gradientTopPx) / std::max(1.f, gradientHeightPx), 0.f, 1.f);
        canvas.blendMask(row, mw, 1, x0, y0 + r, mix(style.fill, style.fillBottom, t));
    }
}

} // namespace

void drawText(Canvas& canvas, const std::string& utf8, float x, float y, float w, float h,
              const TextStyle& style) {
    FT_Face face = threadFonts().face(faceIndexFor(style.language));
    if (!face || utf8.empty()) {
        return;
    }
    const float s = canvas.pixelsPerPoint();
    const std::u32string text = decodeUtf8(utf8);
    const float outlinePx = style.outlinePoints * s;
    // The outline grows outwards on both sides, so it is taken off twice: 100 points at 2 px per
    // point with a 3 px outline leave 194 px.
    const float boxW = w * s - 2.f * outlinePx, boxH = h * s - 2.f * outlinePx;

    // Shrink until the laid-out text fits the box.
    float sizePx = style.sizePoints * s;
    std::vector<Line> lines;
    float lineHeight = 0.f, ascender = 0.f;
    // Each try is 7% smaller and needs a new layout, since the line breaks move with the size: 32
    // px is followed by 30 and 28. At 5 px or below the result is accepted even if it does not
    // fit.
    for (int attempt = 0; attempt < 40; ++attempt) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(4.f, std::round(sizePx))));
        lines = layout(face, text, boxW, style.wrap);
        lineHeight = static_cast<float>(face->size->metrics.height) / 64.f * 0.92f;
        ascender = static_cast<float>(face->size->metrics.ascender) / 64.f;
        float widest = 0.f;
        for (const auto& l : lines) {
            widest = std::max(widest, l.widthPx);
        }
        const float totalH = lineHeight * static_cast<float>(lines.size());
        if ((widest <= boxW && totalH <= boxH * 1.08f) || sizePx <= 5.f) {
            break;
        }
        sizePx *= 0.93f;
    }

    const int mw = std::max(1, static_cast<int>(std::ceil(w * s))),
              mh = std::max(1, static_cast<int>(std::ceil(h * s)));
    std::vector<float> mask(static_cast<size_t>(mw) * mh, 0.f);
    const float totalH = lineHeight * static_cast<float>(lines.size());
    // Centre the block by its cap height rather than the full line box, which reads better.
    const float descender = static_cast<float>(-face->size->metrics.descender) / 64.f;
    // FreeType's descender is negative below the baseline, hence the sign change above. With mh
    // 40, totalH 30, ascender 24 and descender 8 the first baseline is 5 + 24 - 2 = 27.
    float baseline = (mh - totalH) * 0.5f + ascender - descender * 0.25f;
    for (const auto& line : lines) {
        float pen = outlinePx;
        if (style.align == 1) {
            pen = (mw - line.widthPx) * 0.5f;
        } else if (style.align == 2) {
            pen = mw - outlinePx - line.widthPx;
        }
        for (char32_t cp : line.text) {
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot g = face->glyph;
            // bitmap_left counts right from the pen and bitmap_top counts up from the baseline.
            // Only the placement is rounded; the pen keeps its fraction, so errors do not add up
            // along the line.
            const int gx = static_cast<int>(std::round(pen)) + g->bitmap_left;
            const int gy = static_cast<int>(std::round(baseline)) - g->bitmap_top;
            for (unsigned row = 0; row < g->bitmap.rows; ++row) {
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    const int tx = gx + static_cast<int>(col), ty = gy + static_cast<int>(row);
                    if (tx < 0 || ty < 0 || tx >= mw || ty >= mh) {
                        continue;
                    }
                    const float v = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.f;
                    float& m = mask[static_cast<size_t>(ty) * mw + tx];
                    // Neighbouring glyph bitmaps can overlap, and a plain store would let the
                    // blank edge of one erase the ink of another.
                    m = std::max(m, v);
                }
            }
            pen += static_cast<float>(g->advance.x) / 64.f;
        }
        baseline += lineHeight;
    }

    // The gradient spans the whole block of lines, not each line separately.
    paintMask(canvas, mask, mw, mh, x, y, outlinePx, (mh - totalH) * 0.5f, totalH, style);
}

void drawGlyphCells(Canvas& canvas, const std::vector<GlyphCell>& cells, const TextStyle& style) {
    FT_Face face = threadFonts().face(faceIndexFor(style.language));
    if (!face || cells.empty()) {
        return;
    }
    const float s = canvas.pixelsPerPoint();
    const float outlinePx = style.outlinePoints * s;
    // Ink boxes at a reference size; ink scales with the size.
    constexpr float kRefPx = 200.f;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(kRefPx));
    // Ascent starts at 1 so that the height division below cannot hit zero.
    float ascent = 1.f, descent = 0.f, scale = 1e9f;
    for (const GlyphCell& cell : cells) {
        const std::u32string text = decodeUtf8(cell.glyph);
        // Only the first code point of a cell is used; a cell without one is left blank.
        if (text.empty() || FT_Load_Char(face, text[0], FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        ascent = std::max(ascent, static_cast<float>(g->bitmap_top));
        descent = std::max(descent, static_cast<float>(g->bitmap.rows) - static_cast<float>(g->bitmap_top));
        scale = std::min(scale,
                         (cell.w * s - 2.f * outlinePx) / std::max(1.f, static_cast<float>(g->bitmap.width)));
    }
    // A separate pass, because the shared ascent and descent are known only after every glyph is
    // measured. With ascent 150, descent 10 and 40 px of usable height the scale is 0.25, giving
    // 50 px.
    for (const GlyphCell& cell : cells) {
        scale = std::min(scale, (cell.h * s - 2.f * outlinePx) / (ascent + descent));
    }
    const float sizePx = std::max(4.f, std::floor(kRefPx * scale));
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(sizePx));
    const float k = sizePx / kRefPx;
    for (const GlyphCell& cell : cells) {
        const std::u32string text = decodeUtf8(cell.glyph);
        if (text.empty() || FT_Load_Char(face, text[0], FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        const int mw = std::max(1, static_cast<int>(std::ceil(cell.w * s))),
                  mh = std::max(1, static_cast<int>(std::ceil(cell.h * s)));
        std::vector<float> mask(static_cast<size_t>(mw) * mh, 0.f);
        const float inkH = (ascent + descent) * k;
        // Uses the shared ascent rather than this glyph's own, so cells of equal height and y get
        // the same baseline. Continuing the example with mh 44: 2 + 37.5 rounds to 40.
        const int baseline = static_cast<int>(std::round((mh - inkH) * 0.5f + ascent * k));
        // Centres the bitmap itself; the glyph's advance and side bearing play no part.
        const int gx = static_cast<int>(std::round((mw - static_cast<float>(g->bitmap.width)) * 0.5f));
        const int gy = baseline - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int tx = gx + static_cast<int>(col), ty = gy + static_cast<int>(row);
                if (tx < 0 || ty < 0 || tx >= mw || ty >= mh) {
                    continue;
                }
                mask[static_cast<size_t>(ty) * mw + tx] =
                    g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.f;
            }
        }
        paintMask(canvas, mask, mw, mh, cell.x, cell.y, outlinePx, (mh - inkH) * 0.5f, inkH, style);
    }
}

} // namespace artgen

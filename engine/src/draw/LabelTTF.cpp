/*
 * Draws text as textured quads cut from a glyph atlas that all labels share. Setters store their
 * value and call relayout(), which lays the text out in pixels, converts the result to points,
 * updates the content size and caches one quad per visible glyph. draw() then only transforms and
 * submits those quads. They depend on the content scale, so draw() first compares it with the
 * scale of the last layout and rebuilds them if it has changed.
 */
#include "engine/LabelTTF.h"

#include "engine/AffineTransform.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontFile, float fontSizePoints,
                           const Size& dimensionsPoints, TextAlignment hAlignment,
                           VerticalTextAlignment vAlignment) {
    // The new label starts with a reference owned here: a failed init gives it up, while success
    // hands it to the autorelease pool.
    auto* label = new LabelTTF();
    if (!label->initWithString(text, fontFile, fontSizePoints, dimensionsPoints, hAlignment, vAlignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelTTF::~LabelTTF() = default;

GlyphAtlas& LabelTTF::sharedGlyphAtlas() {
    // Built on first use and kept for the whole run. The page numbers stored in each label's quads
    // refer to this one atlas.
    static GlyphAtlas atlas(1024);
    return atlas;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontFile, float fontSizePoints,
                              const Size& dimensionsPoints, TextAlignment hAlignment,
                              VerticalTextAlignment vAlignment) {
    if (!Node::init())
        return false;
    text_ = text;
    fontFile_ = fontFile;
    // A zero or negative size becomes 1 point, so layout always gets a positive pixel size.
    fontSizePoints_ = fontSizePoints > 0.f ? fontSizePoints : 1.f;
    dimensions_ = dimensionsPoints;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    font_.reset(FontCache::getInstance().getFont(fontFile_));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    relayout();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    // Setting the same text again costs only this comparison, so callers may do it every frame.
    if (text == text_)
        return;
    text_ = text;
    relayout();
}

void LabelTTF::setFontName(const std::string& fontFile) {
    if (fontFile == fontFile_)
        return;
    fontFile_ = fontFile;
    font_.reset(FontCache::getInstance().getFont(fontFile_));
    relayout();
}

void LabelTTF::setFontSize(float sizePoints) {
    fontSizePoints_ = sizePoints > 0.f ? sizePoints : 1.f;
    relayout();
}

void LabelTTF::setDimensions(const Size& dimensionsPoints) {
    dimensions_ = dimensionsPoints;
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    hAlignment_ = alignment;
    relayout();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
    vAlignment_ = alignment;
    relayout();
}

void LabelTTF::relayout() {
    // Cleared before the early return below, so a label that loses its text or font stops drawing
    // the old glyphs.
    glyphs_.clear();
    lineCount_ = 0;
    // Glyphs are rasterised at the screen's pixel size so text stays sharp on high-resolution
    // screens; the layout is then scaled back to points.
    const float scale = std::max(0.01f, Director::getInstance().getContentScaleFactor());
    layoutScale_ = scale;
    // A width of 0 or less means no box: layout gets a width of 0 and the label takes the text's
    // own width.
    const bool boxed = dimensions_.width > 0.f;
    Size sizePoints;
    if (!font_ || !font_->isLoaded() || text_.empty()) {
        // With nothing to lay out, a boxed label still keeps its box size, while an unboxed one
        // shrinks to zero.
        setContentSize(boxed ? dimensions_ : Size());
        return;
    }
    const float pixelSize = fontSizePoints_ * scale;
    // Layout works in pixels: at scale 2 a 12-point font is laid out at 24 pixels, and a resulting
    // width of 100 pixels becomes 50 points below.
    TextLayout layout = font_->layout(text_, pixelSize, boxed ? dimensions_.width * scale : 0.f, hAlignment_);
    lineCount_ = layout.lines.size();
    const float textWidth = layout.widthPixels / scale;
    const float textHeight = layout.heightPixels / scale;
    sizePoints = Size(boxed ? dimensions_.width : textWidth,
                      dimensions_.height > 0.f ? dimensions_.height : textHeight);
    setContentSize(sizePoints);

    // Where the block's top edge sits inside the label (points from the label's bottom).
    float blockTop = sizePoints.height;
    if (dimensions_.height > 0.f) {
        // For a box 40 high and text 30 high, spare is 10, so the block's top is at 40 for top
        // alignment, 35 for centre and 30 for bottom. Text taller than the box makes spare
        // negative, and centred text then sticks out equally at both ends.
        const float spare = dimensions_.height - textHeight;
        if (vAlignment_ == VerticalTextAlignment::Center)
            blockTop -= spare * 0.5f;
        else if (vAlignment_ == VerticalTextAlignment::Bottom)
            blockTop -= spare;
    }

    GlyphAtlas& atlas = sharedGlyphAtlas();
    const float side = static_cast<float>(atlas.getPageSidePixels());
    glyphs_.reserve(layout.glyphs.size());
    for (const LaidOutGlyph& g : layout.glyphs) {
        const GlyphAtlas::Glyph* placed = atlas.getGlyph(*font_, g.glyphIndex, pixelSize);
        // Glyphs without a bitmap, such as spaces, need no quad. Skipping them shifts nothing,
        // because each glyph carries its own pen position.
        if (!placed || placed->widthPixels <= 0 || placed->heightPixels <= 0)
            continue;
        GlyphQuad q;
        q.page = placed->page;
        const float leftPx = g.penXPixels + static_cast<float>(placed->bearingXPixels);
        // Layout y runs down from the block's top, while the bearing runs up from the baseline.
        // With baseline 20, bearing 15 and scale 2, the glyph's top is 5 pixels, or 2.5 points,
        // below blockTop.
        const float topPx = g.baselineYPixels - static_cast<float>(placed->bearingYPixels);
        const float x = leftPx / scale;
        const float top = blockTop - topPx / scale;
        const float w = static_cast<float>(placed->widthPixels) / scale;
        const float h = static_cast<float>(placed->heightPixels) / scale;
        // Local y runs upwards and the rectangle starts at its lower left corner, hence top - h.
        q.localPoints = Rect(x, top - h, w, h);
        q.uvTopLeft =
            Vec2(static_cast<float>(placed->xPixels) / side, static_cast<float>(placed->yPixels) / side);
        q.uvBottomRight = Vec2(static_cast<float>(placed->xPixels + placed->widthPixels) / side,
                               static_cast<float>(placed->yPixels + placed->heightPixels) / side);
        glyphs_.push_back(q);
    }
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) {
    if (glyphs_.empty() || displayedOpacity <= 0.f)
        return;
    // Must come before the loop, since relayout() replaces the contents of glyphs_.
    if (layoutScale_ != Director::getInstance().getContentScaleFactor())
        relayout(); // the screen changed under us (first frame after the launch sequence)
    GlyphAtlas& atlas = sharedGlyphAtlas();
    const Color3B tint = getDisplayedColor();
    const Color4B color(tint.r, tint.g, tint.b,
                        static_cast<uint8_t>(std::min(displayedOpacity, 1.f) * 255.f + 0.5f));
    for (const GlyphQuad& q : glyphs_) {
        Texture2D* page = atlas.getPageTexture(static_cast<size_t>(q.page));
        const Rect& r = q.localPoints;
        Vec2 corners[4];
        worldCorners(nodeToWorld, r, corners);
        Vec2 uvs[4];
        // The quad stores two opposite corners; the other two combine their coordinates. The order
        // has to match the one worldCorners() uses.
        uvs[TopLeft] = q.uvTopLeft;
        uvs[TopRight] = Vec2(q.uvBottomRight.x, q.uvTopLeft.y);
        uvs[BottomRight] = q.uvBottomRight;
        uvs[BottomLeft] = Vec2(q.uvTopLeft.x, q.uvBottomRight.y);
        renderer.drawTexturedQuad(page, corners, uvs, color, blend_);
    }
}

} // namespace engine

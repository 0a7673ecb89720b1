// A line or block of text in a TrueType font: the game's labels, prices, messages and popups.
// Its content size comes from the real font metrics (so layout works headless), and its glyphs are
// drawn from one glyph atlas shared by every label, so many labels still batch into few draw calls.
// A missing font is logged once (by the font loader) and the label draws nothing.
#pragma once

#include "engine/Font.h"
#include "engine/Node.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

namespace engine {

enum class VerticalTextAlignment { Top, Center, Bottom };

class LabelTTF : public Node {
public:
    // `dimensionsPoints` zero: the label is as large as its text. Otherwise the text wraps at the
    // dimensions' width and is aligned inside the box.
    static LabelTTF* create(const std::string& text, const std::string& fontFile, float fontSizePoints,
                            const Size& dimensionsPoints = Size(),
                            TextAlignment hAlignment = TextAlignment::Center,
                            VerticalTextAlignment vAlignment = VerticalTextAlignment::Top);
    bool initWithString(const std::string& text, const std::string& fontFile, float fontSizePoints,
                        const Size& dimensionsPoints, TextAlignment hAlignment,
                        VerticalTextAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return fontFile_; }
    void setFontSize(float sizePoints);
    float getFontSize() const { return fontSizePoints_; }
    void setDimensions(const Size& dimensionsPoints);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment getVerticalAlignment() const { return vAlignment_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    // Lines the current text was laid out into.
    size_t getLineCount() const { return lineCount_; }
    // Quads the label submits (glyphs with ink).
    size_t getGlyphQuadCount() const { return glyphs_.size(); }

    // The atlas every label draws from.
    static GlyphAtlas& sharedGlyphAtlas();

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) override;

protected:
    LabelTTF() = default;
    ~LabelTTF() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);
    bool init() override { return Node::init(); }

private:
    struct GlyphQuad {
        int page = 0;
        Rect localPoints; // in the label, y up
        Vec2 uvTopLeft;
        Vec2 uvBottomRight;
    };
    void relayout();

    std::string text_;
    std::string fontFile_;
    float fontSizePoints_ = 12.f;
    Size dimensions_;
    TextAlignment hAlignment_ = TextAlignment::Center;
    VerticalTextAlignment vAlignment_ = VerticalTextAlignment::Top;
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
    RefPtr<Font> font_;
    std::vector<GlyphQuad> glyphs_;
    size_t lineCount_ = 0;
    float layoutScale_ = 0.f; // the content scale the glyphs were made for
};

} // namespace engine

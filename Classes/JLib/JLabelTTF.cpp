#include "JLib/JLabelTTF.h"

using namespace engine;

JLabelTTF* JLabelTTF::create(const std::string& text, const std::string& fontName, float sizePoints) {
    return makeAutoreleased<JLabelTTF>(text, fontName, sizePoints);
}

bool JLabelTTF::init(const std::string& text, const std::string& fontName, float sizePoints) {
    if (!initWithString(text, fontName, sizePoints, Size(), TextAlignment::Center,
                        VerticalTextAlignment::Top))
        return false;
    // Applied once more so a label always ends up on the font it was asked for, whatever the
    // label's own defaults did while it was being set up.
    setFontName(fontName);
    return true;
}

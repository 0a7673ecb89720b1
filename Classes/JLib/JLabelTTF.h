// The game's text label: an engine TTF label that sizes itself to its text, centred horizontally
// and aligned to the top, in the font the scene passes (the game's one label font). Made by scenes
// and popups for prices, names and messages; its text changes through the engine's setString.
#pragma once

#include "engine/LabelTTF.h"

#include <string>

class JLabelTTF : public engine::LabelTTF {
public:
    // Null when the label cannot be set up; a missing font is logged by the font loader and the
    // label then draws nothing.
    static JLabelTTF* create(const std::string& text, const std::string& fontName, float sizePoints);

protected:
    JLabelTTF() = default;
    ~JLabelTTF() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using engine::LabelTTF::init;
    bool init(const std::string& text, const std::string& fontName, float sizePoints);
};

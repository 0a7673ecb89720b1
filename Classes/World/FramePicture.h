// The run world's pictures come from the atlases the run scene has loaded; a frame that is missing
// there is logged once (with its name) and shown as the placeholder, so a gap in the art never
// stops a run. Used by the scenery and the picture pools when they are built.
#pragma once

#include <string>

class JSprite;

class FramePicture {
public:
    // A sprite of the frame `frameName`, or the placeholder; never none.
    static JSprite* create(const std::string& frameName);
};

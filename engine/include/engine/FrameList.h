// Reads the frame lists that sprite-sheet packers write next to an atlas texture (an XML property
// list with "frames" and "metadata"), in every format version they use: 0 (x/y/width/height
// numbers), 1 and 2 (frame/offset/rotated/sourceSize strings) and 3 (textureRect/spriteOffset/
// textureRotated/spriteSourceSize). The sprite-frame cache and the assetinfo tool drive it.
// All geometry is in texture pixels, as the file states it: rectangles have a top-left origin, y down.
#pragma once

#include "engine/Types.h"
#include "engine/Value.h"

#include <string>
#include <vector>

namespace engine {

struct FrameDescriptor {
    std::string name;
    // Where the trimmed frame sits in the texture; `rectPixels.size` is the upright size even when
    // `rotated` (the packer then stored it turned 90 degrees clockwise, height-by-width).
    Rect rectPixels;
    bool rotated = false;
    // Centre of the trimmed frame minus centre of the untrimmed original (y up).
    Vec2 offsetPixels;
    // The untrimmed original size.
    Size sourceSizePixels;
    // Where the trimmed part sits inside the original (top-left origin), when the file says so.
    bool hasSourceColorRect = false;
    Rect sourceColorRectPixels;
    // Other names the packer gave the same picture (format 3).
    std::vector<std::string> aliases;
};

struct FrameListMetadata {
    int format = 0;
    // The texture file to load, relative to the frame list's folder as written in the file (taken
    // from "textureFileName", else "realTextureFileName", else the list's own name with ".png").
    std::string textureFileName;
    bool textureFileNameFromMetadata = false;
    Size textureSizePixels; // {0, 0} when not given
    bool hasPremultiplyAlpha = false;
    bool premultiplyAlpha = false;
    std::string pixelFormat;
};

struct FrameList {
    FrameListMetadata metadata;
    std::vector<FrameDescriptor> frames;
    // "" on success. Frames the reader could not understand are skipped and listed in `warnings`.
    std::string error;
    std::vector<std::string> warnings;
    bool ok() const { return error.empty(); }
};

class FrameListReader {
public:
    // `plistName` only names the fallback texture and the messages; it is not read.
    static FrameList parse(const Value& root, const std::string& plistName);
    static FrameList parseText(const std::string& xml, const std::string& plistName);
    // Reads an asset through FileUtils.
    static FrameList parseFile(const std::string& relPath);

    // The packers' geometry strings: "{x,y}" and "{{x,y},{w,h}}" (spaces allowed). Return false and
    // leave `out` untouched when the text is not of that shape.
    static bool parsePoint(const std::string& text, Vec2& out);
    static bool parseSize(const std::string& text, Size& out);
    static bool parseRect(const std::string& text, Rect& out);
};

} // namespace engine

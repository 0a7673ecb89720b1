// Writes tile maps and tile sets the way Tiled 1.8 saves them (orthogonal, CSV layers, external
// tile sets, string properties), so a designer can open the built files in the editor and the
// engine's reader sees exactly what Tiled would have written.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace levelbuild {

struct TsxTile {
    int id = 0;
    std::map<std::string, std::string> properties; // written in name order, as Tiled does
};

struct TsxFile {
    std::string name;
    int tileWidth = 0, tileHeight = 0, columns = 0, tileCount = 0;
    int margin = 0, spacing = 0; // round the tiles and between them in the picture, map points
    std::string image;           // beside the .tsx
    int imageWidth = 0, imageHeight = 0;
    std::vector<TsxTile> tiles; // only tiles with properties
};

struct TmxLayerOut {
    std::string name;
    std::vector<uint32_t> gids; // row-major from the top
};

struct TmxFile {
    int width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    std::map<std::string, int> intProperties;
    std::string tilesetSource; // one external tile set at firstgid 1
    std::vector<TmxLayerOut> layers;
};

std::string writeTsx(const TsxFile& t);
std::string writeTmx(const TmxFile& m);
// Writes `text` to `path` (creating folders) unless the file already holds it; false on failure.
bool writeIfChanged(const std::string& path, const std::string& text);

} // namespace levelbuild

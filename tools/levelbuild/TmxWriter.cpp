/*
 * Builds the XML text of a tile set or a map in memory and puts such text on disk. writeTsx and
 * writeTmx touch no file and check nothing: a caller fills the struct, takes the string and hands
 * it to writeIfChanged, whose result is where a failure shows.
 */
#include "TmxWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace levelbuild {

namespace {

// Each character is replaced in a single pass, so the '&' of an inserted entity is not escaped
// again.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string writeTsx(const TsxFile& t) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"" << escaped(t.name) << "\" tilewidth=\""
      << t.tileWidth << "\" tileheight=\"" << t.tileHeight << "\"";
    // Tiled leaves out a zero spacing or margin, and so do we.
    if (t.spacing != 0)
        o << " spacing=\"" << t.spacing << "\"";
    if (t.margin != 0)
        o << " margin=\"" << t.margin << "\"";
    o << " tilecount=\"" << t.tileCount << "\" columns=\"" << t.columns << "\">\n"
      << " <image source=\"" << escaped(t.image) << "\" width=\"" << t.imageWidth << "\" height=\""
      << t.imageHeight << "\"/>\n";
    for (const TsxTile& tile : t.tiles) {
        o << " <tile id=\"" << tile.id << "\">\n  <properties>\n";
        for (const auto& [name, value] : tile.properties)
            o << "   <property name=\"" << escaped(name) << "\" value=\"" << escaped(value) << "\"/>\n";
        o << "  </properties>\n </tile>\n";
    }
    o << "</tileset>\n";
    return o.str();
}

// Each layer must hold width * height gids, since the loops below index them unchecked.
std::string writeTmx(const TmxFile& m) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
         "width=\""
      << m.width << "\" height=\"" << m.height << "\" tilewidth=\"" << m.tileWidth << "\" tileheight=\""
      << m.tileHeight << "\" infinite=\"0\" nextlayerid=\"" << m.layers.size() + 1
      << "\" nextobjectid=\"1\">\n";
    if (!m.intProperties.empty()) {
        o << " <properties>\n";
        for (const auto& [name, value] : m.intProperties)
            o << "  <property name=\"" << escaped(name) << "\" type=\"int\" value=\"" << value << "\"/>\n";
        o << " </properties>\n";
    }
    // With firstgid 1 a gid is the local tile id plus 1, and 0 is left to mean an empty cell.
    o << " <tileset firstgid=\"1\" source=\"" << escaped(m.tilesetSource) << "\"/>\n";
    // Layer ids run from 1: with four layers they are 1 to 4, and nextlayerid above is 5.
    int id = 1;
    for (const TmxLayerOut& layer : m.layers) {
        o << " <layer id=\"" << id++ << "\" name=\"" << escaped(layer.name) << "\" width=\"" << m.width
          << "\" height=\"" << m.height << "\">\n  <data encoding=\"csv\">\n";
        for (int r = 0; r < m.height; ++r) {
            for (int c = 0; c < m.width; ++c) {
                o << layer.gids[static_cast<size_t>(r) * static_cast<size_t>(m.width) +
                                static_cast<size_t>(c)];
                // The very last value alone goes without a comma; row ends keep theirs, so a 2 x 2
                // layer reads "1,2," and then "3,4".
                if (c + 1 < m.width || r + 1 < m.height)
                    o << ',';
            }
            o << '\n';
        }
        o << "</data>\n </layer>\n";
    }
    o << "</map>\n";
    return o.str();
}

bool writeIfChanged(const std::string& path, const std::string& text) {
    {
        // Binary mode compares the exact bytes. An equal file is left alone and keeps its
        // modification time. The block closes the reader before the same path is opened for
        // writing.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == text)
                return true;
        }
    }
    std::error_code ec;
    // The error code is not looked at: without the folder the open below fails, the write does
    // nothing and the result is false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

} // namespace levelbuild

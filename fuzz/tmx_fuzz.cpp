// Fuzzes the tile-map reader and its layer decoders. The input is a map; text after a line
// "--tsx--" becomes the external tile set "t.tsx" the map may reference. The same bytes also go
// straight through the base64 and zlib/gzip decoders with a size taken from the first byte.
#include "../engine/src/Base64.h"
#include "../engine/src/Inflate.h"
#include "engine/TmxMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string map = text, tsx;
    size_t split = text.find("\n--tsx--\n");
    if (split != std::string::npos) {
        map = text.substr(0, split);
        tsx = text.substr(split + 9);
    }
    engine::TmxMap::FileReader reader = [&tsx](const std::string& path, std::vector<uint8_t>& out) {
        if (path != "maps/t.tsx")
            return false;
        out.assign(tsx.begin(), tsx.end());
        return true;
    };
    engine::TmxResult r = engine::TmxMap::parse(map, "maps/m.tmx", reader);
    if (r.ok()) {
        size_t sum = 0;
        for (const auto& layer : r.map.getLayers()) {
            if (layer.gids.size() !=
                static_cast<size_t>(layer.widthTiles) * static_cast<size_t>(layer.heightTiles))
                std::abort();
            for (int row = -1; row <= layer.heightTiles; ++row)
                for (int col = -1; col <= layer.widthTiles; col += 7) {
                    uint32_t gid = layer.gidAt(col, row);
                    sum += gid + layer.flipsAt(col, row) + r.map.getPropertiesForGid(gid).size();
                    if (gid != 0 && !r.map.getTilesetForGid(gid))
                        std::abort(); // every stored gid belongs to a tile set
                }
            sum += static_cast<size_t>(layer.nonEmptyCount());
            sum += r.map.getLayer(layer.name) ? 1 : 0;
        }
        volatile size_t sink = sum;
        (void)sink;
    } else if (r.error.empty() || !r.map.getLayers().empty()) {
        std::abort();
    }

    std::vector<uint8_t> decoded;
    engine::base64::decode(text, decoded);
    size_t expected = size > 0 ? static_cast<size_t>(data[0]) * 16 : 0;
    std::vector<uint8_t> inflated;
    engine::InflateStatus st = engine::inflateExact(data, size, expected, inflated);
    if (inflated.size() > expected || (st == engine::InflateStatus::Ok && inflated.size() != expected))
        std::abort();
    return 0;
}

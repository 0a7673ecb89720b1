// Writes tiny PVR (legacy and v3) and CCZ files in memory, so decoder, cache and frame tests can
// make the exact bytes a packer would, including deliberately broken ones.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pvrtest {

inline void putLE32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
inline void putBE32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i)
        v.push_back(uint8_t(x >> (8 * i)));
}
inline void putBE16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

// Legacy 52-byte header with the "PVR!" tag; `formatCode` is e.g. 0x12 for RGBA8888.
inline std::vector<uint8_t> legacyPvr(uint32_t width, uint32_t height, uint32_t formatCode,
                                      const std::vector<uint8_t>& pixels, uint32_t bitsPerPixel = 32) {
    std::vector<uint8_t> v;
    putLE32(v, 52);
    putLE32(v, height);
    putLE32(v, width);
    putLE32(v, 0);                   // mipmaps
    putLE32(v, formatCode | 0x8000); // flags: format plus "has alpha"
    putLE32(v, uint32_t(pixels.size()));
    putLE32(v, bitsPerPixel);
    for (int i = 0; i < 4; ++i)
        putLE32(v, 0); // channel masks
    v.insert(v.end(), {'P', 'V', 'R', '!'});
    putLE32(v, 1); // surfaces
    v.insert(v.end(), pixels.begin(), pixels.end());
    return v;
}

// A v3 uncompressed format: channel letters ("rgba") with their bit counts.
inline uint64_t v3Format(const std::string& channels, std::vector<int> bits) {
    uint64_t f = 0;
    for (size_t i = 0; i < channels.size(); ++i) {
        f |= uint64_t(uint8_t(channels[i])) << (8 * i);
        f |= uint64_t(uint8_t(bits[i])) << (32 + 8 * i);
    }
    return f;
}

inline std::vector<uint8_t> pvr3(uint32_t width, uint32_t height, uint64_t format,
                                 const std::vector<uint8_t>& pixels, bool premultiplied = false,
                                 uint32_t metadataBytes = 0) {
    std::vector<uint8_t> v;
    putLE32(v, 0x03525650);
    putLE32(v, premultiplied ? 0x02 : 0);
    putLE32(v, uint32_t(format));
    putLE32(v, uint32_t(format >> 32));
    putLE32(v, 0); // colour space: linear
    putLE32(v, 0); // channel type: unsigned byte normalised
    putLE32(v, height);
    putLE32(v, width);
    putLE32(v, 1); // depth
    putLE32(v, 1); // surfaces
    putLE32(v, 1); // faces
    putLE32(v, 1); // mipmaps
    putLE32(v, metadataBytes);
    v.insert(v.end(), metadataBytes, uint8_t(0));
    v.insert(v.end(), pixels.begin(), pixels.end());
    return v;
}

// CCZ container: "CCZ!", compression (0 zlib, 3 stored), version 2, reserved, length.
inline std::vector<uint8_t> ccz(const std::vector<uint8_t>& body, uint16_t compression = 0,
                                int64_t claimedLength = -1) {
    std::vector<uint8_t> v = {'C', 'C', 'Z', '!'};
    putBE16(v, compression);
    putBE16(v, 2);
    putBE32(v, 0);
    putBE32(v, claimedLength < 0 ? uint32_t(body.size()) : uint32_t(claimedLength));
    if (compression == 0) {
        uLongf packedBytes = compressBound(uLong(body.size()));
        std::vector<uint8_t> packed(packedBytes);
        compress2(packed.data(), &packedBytes, body.data(), uLong(body.size()), 9);
        v.insert(v.end(), packed.begin(), packed.begin() + long(packedBytes));
    } else {
        v.insert(v.end(), body.begin(), body.end());
    }
    return v;
}

} // namespace pvrtest

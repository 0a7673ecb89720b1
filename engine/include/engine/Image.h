// Decodes picture files into RGBA8 pixels: PNG, plain PVR (legacy v2 and v3 headers) and the
// zlib-compressed ".pvr.ccz" container that sprite-sheet packers write. The texture cache drives it;
// the fuzzer feeds it arbitrary bytes. Sizes in a header are checked against hard limits and the
// data actually present before anything is allocated, so a lying header cannot ask for gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int widthPixels = 0;
    int heightPixels = 0;
    // Rows top first, 4 bytes per pixel (R, G, B, A), no padding.
    std::vector<uint8_t> rgba;
    bool premultipliedAlpha = false;

    bool empty() const { return rgba.empty(); }
    // A solid-colour picture (placeholders, tests).
    static Image solid(int widthPixels, int heightPixels, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
};

enum class ImageFormat { Unknown, Png, Pvr, Ccz };

struct ImageDecodeOptions {
    // Legacy PVR headers carry no premultiplied flag; this says what to assume (v3 headers that
    // set their flag are premultiplied either way).
    bool pvrHavePremultipliedAlpha = false;
};

// Upper bounds for decoded pictures; anything larger is refused as malformed.
constexpr int kMaxImageSidePixels = 8192;
constexpr size_t kMaxImagePixels = size_t(4096) * 4096;

class ImageDecoder {
public:
    // Recognises the format from the first bytes.
    static ImageFormat detect(const uint8_t* data, size_t size);
    // Decodes any supported format. On failure `out` is left empty and `error` says why.
    static bool decode(const uint8_t* data, size_t size, Image& out, std::string& error,
                       const ImageDecodeOptions& options = {});
    static bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& error);
    static bool decodePvr(const uint8_t* data, size_t size, Image& out, std::string& error,
                          const ImageDecodeOptions& options = {});
    // Unwraps a CCZ container (zlib or stored body) into `body`.
    static bool inflateCcz(const uint8_t* data, size_t size, std::vector<uint8_t>& body, std::string& error);

    // Writes an 8-bit RGBA PNG, unfiltered and zlib-compressed (screenshots, tests, tools).
    static std::vector<uint8_t> encodePng(const Image& image);
};

} // namespace engine

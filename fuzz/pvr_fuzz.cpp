// Feeds arbitrary bytes to the picture decoders (PNG, PVR v2/v3, CCZ). Each must return an error
// or a picture whose size matches its pixel buffer, never crash or allocate past the limits.
#include "engine/Image.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::Image;
    using engine::ImageDecoder;
    auto check = [](bool ok, const Image& img) {
        if (ok && (img.widthPixels <= 0 || img.heightPixels <= 0 ||
                   img.rgba.size() != size_t(img.widthPixels) * size_t(img.heightPixels) * 4))
            std::abort();
        if (!ok && !img.empty())
            std::abort();
    };
    engine::ImageDecodeOptions options;
    options.pvrHavePremultipliedAlpha = size > 0 && (data[size - 1] & 1);
    Image img;
    std::string error;
    check(ImageDecoder::decode(data, size, img, error, options), img);
    // The PVR reader also sees every input directly, not only those with a valid magic.
    check(ImageDecoder::decodePvr(data, size, img, error, options), img);
    std::vector<uint8_t> body;
    if (ImageDecoder::inflateCcz(data, size, body, error))
        check(ImageDecoder::decodePvr(body.data(), body.size(), img, error, options), img);
    return 0;
}

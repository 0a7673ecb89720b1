/*
 * Decodes PNG, PVR and CCZ-wrapped PVR bytes into 8-bit RGBA pictures, and encodes such pictures
 * as PNG. The decoder picks a route by signature; for a CCZ it first tries to inflate straight
 * into the picture and, if that declines, inflates the whole body and decodes the result as a PVR.
 * Both PVR header generations are reduced to one layout description that drives the pixel
 * conversion. Dimensions claimed by a header are checked against limits and against the data at
 * hand before the picture's buffer is allocated. A failed decode leaves an empty Image and an
 * error text.
 */
#include "engine/Image.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace engine {

namespace {

// Deflate cannot expand data by more than about 1032:1; anything claiming more is a lie, and
// checking first keeps a 30-byte file from reserving a gigabyte.
constexpr uint64_t kMaxDeflateRatio = 1100;
// Added on top of the ratio so that tiny inputs are not refused by a narrow margin: 30 bytes may
// claim up to 30 * 1100 + 65536 = 98536.
constexpr uint64_t kDeflateSlackBytes = 64 * 1024;

// Assembled byte by byte, so neither the pointer's alignment nor the host's byte order matters.
uint32_t readLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint32_t readBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t readBE16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

// Resets the picture so that callers cannot see a half-filled one. Some callers pass error itself
// as why, which makes the first assignment a harmless self-assignment.
bool fail(std::string& error, Image& out, const std::string& why) {
    error = why;
    out = Image();
    return false;
}

// The 64-bit parameters matter: two 32-bit sides multiplied at this width cannot wrap round and
// slip under the pixel limit.
bool dimensionsOk(uint64_t w, uint64_t h, std::string& error) {
    if (w == 0 || h == 0) {
        error = "image has zero size";
        return false;
    }
    if (w > uint64_t(kMaxImageSidePixels) || h > uint64_t(kMaxImageSidePixels) || w * h > kMaxImagePixels) {
        error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " exceeds the limit";
        return false;
    }
    return true;
}

// ---- PVR ---------------------------------------------------------------------------------------

// One uncompressed pixel layout: channel letters in storage order with their bit counts.
struct PixelLayout {
    // Entries from count onward are unused and stay zero.
    char channels[4] = {0, 0, 0, 0};
    uint8_t bits[4] = {0, 0, 0, 0};
    int count = 0;
    // Relies on the bit total being a multiple of 8, which both layout sources ensure: 5 + 6 + 5 =
    // 16 bits gives 2.
    int bytesPerPixel() const {
        int total = 0;
        for (int i = 0; i < count; ++i)
            total += bits[i];
        return total / 8;
    }
};

// Takes at most four bit counts, the size of the arrays, with at least as many letters in names.
PixelLayout makeLayout(const char* names, std::initializer_list<int> bitCounts) {
    PixelLayout l;
    int i = 0;
    for (int b : bitCounts) {
        l.channels[i] = names[i];
        l.bits[i] = uint8_t(b);
        ++i;
    }
    l.count = i;
    return l;
}

// Legacy header pixel-format codes (low byte of the flags word).
bool legacyLayout(uint32_t code, PixelLayout& layout) {
    switch (code) {
    case 0x10:
        layout = makeLayout("rgba", {4, 4, 4, 4});
        return true;
    case 0x11:
        layout = makeLayout("rgba", {5, 5, 5, 1});
        return true;
    case 0x12:
        layout = makeLayout("rgba", {8, 8, 8, 8});
        return true;
    case 0x13:
        layout = makeLayout("rgb", {5, 6, 5});
        return true;
    case 0x15:
        layout = makeLayout("rgb", {8, 8, 8});
        return true;
    case 0x16:
        layout = makeLayout("l", {8});
        return true;
    case 0x17:
        layout = makeLayout("la", {8, 8});
        return true;
    case 0x1A:
        // Blue is the first byte in memory. The converter places values by letter, so the bytes 10
        // 20 30 ff come out as red 30, green 20, blue 10.
        layout = makeLayout("bgra", {8, 8, 8, 8});
        return true;
    case 0x1B:
        layout = makeLayout("a", {8});
        return true;
    default:
        return false;
    }
}

// v3 headers spell uncompressed formats as up to four channel letters plus their bit counts.
bool v3Layout(uint64_t format, PixelLayout& layout) {
    if ((format >> 32) == 0)
        return false; // a compressed format (PVRTC, ETC, ...): not supported
    PixelLayout l;
    int total = 0;
    // Letters fill the low four bytes and their bit counts the high four, in the same order. A
    // 5-6-5 picture thus reads r, g, b, 0, 5, 6, 5, 0 from the lowest byte up, and the zero pair
    // ends the loop.
    for (int i = 0; i < 4; ++i) {
        const char c = char((format >> (8 * i)) & 0xff);
        const int b = int((format >> (32 + 8 * i)) & 0xff);
        if (c == 0 && b == 0)
            break;
        // strchr also finds the terminating zero of its string, hence the separate test for c ==
        // 0. Refusing b == 0 keeps expandBits from dividing by zero.
        if (std::strchr("rgbal", c) == nullptr || c == 0 || b == 0 || b > 8)
            return false;
        l.channels[i] = c;
        l.bits[i] = uint8_t(b);
        l.count = i + 1;
        total += b;
    }
    if (l.count == 0 || total % 8 != 0 || total > 32)
        return false;
    bool all8 = true;
    for (int i = 0; i < l.count; ++i)
        all8 = all8 && l.bits[i] == 8;
    // The converter unpacks mixed widths from a single 16-bit word, so other totals have to be
    // turned away here.
    if (!all8 && total != 16)
        return false;
    layout = l;
    return true;
}

// Scales to 0..255 with rounding, so that full intensity stays full. For 5 bits, 31 gives (7905 +
// 15) / 31 = 255 and 16 gives (4080 + 15) / 31 = 132. The bit count must be at least 1.
uint8_t expandBits(uint32_t v, int bits) {
    if (bits >= 8)
        return uint8_t(v);
    const uint32_t maxV = (1u << bits) - 1;
    return uint8_t((v * 255 + maxV / 2) / maxV);
}

// Checks no bounds itself: src must hold w * h whole pixels in the given layout, and dst four
// bytes for each of them.
void convertPixels(const uint8_t* src, const PixelLayout& layout, int w, int h, uint8_t* dst) {
    const int bpp = layout.bytesPerPixel();
    bool all8 = true;
    for (int i = 0; i < layout.count; ++i)
        all8 = all8 && layout.bits[i] == 8;
    const size_t n = size_t(w) * size_t(h);
    // The packers' usual layout is already the decoded one: copy it whole (a run loads a dozen
    // large atlases, and the channel loop below dominated its loading time).
    if (all8 && layout.count == 4 && std::memcmp(layout.channels, "rgba", 4) == 0) {
        std::memcpy(dst, src, n * 4);
        return;
    }
    for (size_t p = 0; p < n; ++p, src += bpp, dst += 4) {
        uint8_t r = 0, g = 0, b = 0, a = 255;
        bool hasColour = false;
        // The word is stored low byte first. With 5-6-5, the bytes 00 f8 make 0xf800; shift drops
        // from 16 to 11 for red, which reads 31 and expands to 255, while green at shift 5 and
        // blue at shift 0 read 0.
        uint32_t packed = all8 ? 0 : uint32_t(src[0]) | (uint32_t(src[1]) << 8);
        int shift = 16;
        for (int i = 0; i < layout.count; ++i) {
            uint8_t v;
            if (all8) {
                v = src[i];
            } else {
                // Packed 16-bit words: the first channel sits in the highest bits.
                shift -= layout.bits[i];
                v = expandBits((packed >> shift) & ((1u << layout.bits[i]) - 1), layout.bits[i]);
            }
            switch (layout.channels[i]) {
            case 'r':
                r = v;
                hasColour = true;
                break;
            case 'g':
                g = v;
                hasColour = true;
                break;
            case 'b':
                b = v;
                hasColour = true;
                break;
            case 'l':
                // A grey value fills all three colour channels; a separate alpha channel, if the
                // layout has one, still applies.
                r = g = b = v;
                hasColour = true;
                break;
            case 'a':
                a = v;
                break;
            default:
                break;
            }
        }
        if (!hasColour)
            r = g = b = 255; // alpha-only pictures are white masks
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        dst[3] = a;
    }
}

// Here available counts from the first pixel, not from the start of the file. Bytes beyond the
// first picture are ignored.
bool decodePixels(const uint8_t* pixels, size_t available, const PixelLayout& layout, uint32_t w, uint32_t h,
                  bool premultiplied, Image& out, std::string& error) {
    if (!dimensionsOk(w, h, error))
        return fail(error, out, error);
    // Worked out in 64 bits and compared before any allocation, so a short file is refused before
    // memory is reserved for its claimed size.
    const uint64_t need = uint64_t(w) * h * uint64_t(layout.bytesPerPixel());
    if (need > available)
        return fail(error, out,
                    "PVR pixel data truncated: need " + std::to_string(need) + " bytes, have " +
                        std::to_string(available));
    out.widthPixels = int(w);
    out.heightPixels = int(h);
    out.rgba.assign(size_t(w) * h * 4, 0);
    out.premultipliedAlpha = premultiplied;
    convertPixels(pixels, layout, int(w), int(h), out.rgba.data());
    error.clear();
    return true;
}

constexpr size_t kPvrHeaderBytes = 52;
constexpr uint32_t kPvr3Magic = 0x03525650;
constexpr uint32_t kPvr3FlagPremultiplied = 0x02;

// The legacy tag sits near the end of the header, so the length has to be tested before the
// comparison.
bool isLegacyPvr(const uint8_t* d, size_t n) {
    return n >= kPvrHeaderBytes && std::memcmp(d + 44, "PVR!", 4) == 0;
}
bool isPvr3(const uint8_t* d, size_t n) {
    return n >= kPvrHeaderBytes && readLE32(d) == kPvr3Magic;
}

// What a PVR header says about the pixels that follow it.
struct PvrPixels {
    PixelLayout layout;
    uint32_t width = 0;
    uint32_t height = 0;
    size_t offset = 0; // where the pixels start, header and metadata included
    bool premultiplied = false;
};

// Reads the 52-byte header of a PVR file of `n` bytes (only the header itself is looked at, so a
// file still being inflated can be checked before its pixels arrive).
bool readLegacyPvrHeader(const uint8_t* d, size_t n, PvrPixels& px, std::string& error,
                         const ImageDecodeOptions& opt) {
    (void)n;
    const uint32_t headerLength = readLE32(d);
    // Height is stored before width in both header generations; reading them the other way round
    // would swap the sides of the picture.
    px.height = readLE32(d + 4);
    px.width = readLE32(d + 8);
    const uint32_t flags = readLE32(d + 16);
    if (headerLength != kPvrHeaderBytes) {
        error = "PVR header length " + std::to_string(headerLength) + " is not 52";
        return false;
    }
    // Only the low byte names the pixel format; the other flag bits are not looked at.
    if (!legacyLayout(flags & 0xff, px.layout)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02x", flags & 0xff);
        error = "unsupported PVR pixel format 0x" + std::string(buf);
        return false;
    }
    px.offset = kPvrHeaderBytes;
    // Nothing in the legacy header is consulted for this, so the caller's option alone decides.
    px.premultiplied = opt.pvrHavePremultipliedAlpha;
    return true;
}

// Needs 52 readable bytes at d, while n is the length of the whole PVR and may exceed what d holds
// so far. It is used only to check the metadata length.
bool readPvr3Header(const uint8_t* d, size_t n, PvrPixels& px, std::string& error,
                    const ImageDecodeOptions& opt) {
    const uint32_t flags = readLE32(d + 4);
    const uint64_t format = uint64_t(readLE32(d + 8)) | (uint64_t(readLE32(d + 12)) << 32);
    const uint32_t channelType = readLE32(d + 20);
    px.height = readLE32(d + 24);
    px.width = readLE32(d + 28);
    const uint32_t depth = readLE32(d + 32);
    const uint32_t metaDataBytes = readLE32(d + 48);
    if (!v3Layout(format, px.layout)) {
        error = "unsupported PVR v3 pixel format (compressed or unknown layout)";
        return false;
    }
    // Channel types 0 and 1 are normalised unsigned bytes; 6..9 are wider types we do not read.
    if (channelType > 5) {
        error = "unsupported PVR v3 channel type " + std::to_string(channelType);
        return false;
    }
    // A depth of 0 is accepted as a flat picture, just like 1.
    if (depth > 1) {
        error = "3D PVR textures are not supported";
        return false;
    }
    // Written as a subtraction so that a huge metadata length cannot overflow a sum. n is at least
    // 52 here because the signature test demanded it.
    if (metaDataBytes > n - kPvrHeaderBytes) {
        error = "PVR metadata runs past the end of the file";
        return false;
    }
    px.offset = kPvrHeaderBytes + metaDataBytes;
    // The option can turn premultiplication on for a file that does not flag it, but cannot turn a
    // set flag off.
    px.premultiplied = (flags & kPvr3FlagPremultiplied) != 0 || opt.pvrHavePremultipliedAlpha;
    return true;
}

bool readPvrHeader(const uint8_t* d, size_t n, PvrPixels& px, std::string& error,
                   const ImageDecodeOptions& opt) {
    if (isPvr3(d, n))
        return readPvr3Header(d, n, px, error, opt);
    if (isLegacyPvr(d, n))
        return readLegacyPvrHeader(d, n, px, error, opt);
    error = n < kPvrHeaderBytes ? "PVR file too short for its header" : "not a PVR file";
    return false;
}

// True for the one layout whose stored bytes are already the decoded ones, which is what allows
// inflating straight into the picture.
bool isPlainRgba8(const PixelLayout& layout) {
    return layout.count == 4 && std::memcmp(layout.channels, "rgba", 4) == 0 && layout.bits[0] == 8 &&
           layout.bits[1] == 8 && layout.bits[2] == 8 && layout.bits[3] == 8;
}

// The CCZ container's 16-byte header: what the body is and how long it is once inflated.
struct CczHeader {
    uint16_t compression = 0; // 0 zlib, 3 stored
    uint32_t bodyBytes = 0;
    // Points into the caller's buffer and owns nothing, so that buffer must outlive this struct.
    const uint8_t* src = nullptr;
    size_t srcBytes = 0;
};

// Success means that the body length is non-zero and within the limit, and that the source is long
// enough for a stored body or at least plausible for a deflated one. On failure the struct may be
// partly filled and must not be used.
bool readCczHeader(const uint8_t* data, size_t size, CczHeader& ccz, std::string& error) {
    constexpr size_t kHeaderBytes = 16;
    if (!data || size < kHeaderBytes ||
        (std::memcmp(data, "CCZ!", 4) != 0 && std::memcmp(data, "CCZp", 4) != 0)) {
        error = "not a CCZ file";
        return false;
    }
    // This variant passes the signature test above so that it gets a message of its own rather
    // than "not a CCZ file".
    if (std::memcmp(data, "CCZp", 4) == 0) {
        error = "encrypted CCZ files are not supported";
        return false;
    }
    ccz.compression = readBE16(data + 4);
    const uint16_t version = readBE16(data + 6);
    // The container's numbers are big-endian, unlike those of the PVR inside it.
    ccz.bodyBytes = readBE32(data + 12);
    if (version > 2) {
        error = "unsupported CCZ version " + std::to_string(version);
        return false;
    }
    ccz.src = data + kHeaderBytes;
    ccz.srcBytes = size - kHeaderBytes;
    // Leaves room for the largest allowed picture at four bytes per pixel, plus 4096 bytes for the
    // PVR header and metadata.
    const uint64_t maxBody = uint64_t(kMaxImagePixels) * 4 + 4096;
    if (ccz.bodyBytes == 0 || ccz.bodyBytes > maxBody) {
        error = "CCZ uncompressed length " + std::to_string(ccz.bodyBytes) + " is out of range";
        return false;
    }
    if (ccz.compression == 3) {
        if (ccz.srcBytes < ccz.bodyBytes) {
            error = "CCZ stored body is truncated";
            return false;
        }
        return true;
    }
    if (ccz.compression != 0) {
        error = "unsupported CCZ compression type " + std::to_string(ccz.compression);
        return false;
    }
    // For example, 100 compressed bytes may claim at most 110000 + 65536 = 175536. The product is
    // taken in 64 bits to keep it from wrapping.
    if (uint64_t(ccz.bodyBytes) > uint64_t(ccz.srcBytes) * kMaxDeflateRatio + kDeflateSlackBytes) {
        error = "CCZ uncompressed length " + std::to_string(ccz.bodyBytes) + " cannot come from " +
                std::to_string(ccz.srcBytes) + " compressed bytes";
        return false;
    }
    return true;
}

// Inflates until `out` is full; false when the stream ends early or is damaged.
bool inflateInto(z_stream& zs, uint8_t* out, size_t bytes, int flush) {
    // Only the output side is set. The input position stays in the stream, so consecutive calls
    // read on where the last one stopped: header, then metadata, then pixels.
    zs.next_out = out;
    zs.avail_out = uInt(bytes);
    while (zs.avail_out > 0) {
        const uInt before = zs.avail_out;
        const int rc = inflate(&zs, flush);
        if (rc == Z_STREAM_END)
            return zs.avail_out == 0;
        // A round that yields no bytes means the input has run dry, so the loop gives up instead
        // of spinning.
        if (rc != Z_OK || zs.avail_out == before)
            return false;
    }
    return true;
}

// The packers' usual texture (zlib-wrapped PVR with RGBA8888 pixels) inflated straight into the
// picture: no whole-body buffer, no second copy. A run loads a dozen such atlases of up to 8 MiB,
// and the body buffer and copy were a third of their loading time. Anything else, damaged files
// included, answers false and goes the general way, which also says what is wrong.
bool decodeCczDirect(const uint8_t* data, size_t size, Image& out, const ImageDecodeOptions& opt) {
    CczHeader ccz;
    std::string ignored;
    // Error texts are dropped on this route, because the general one reads the same header again
    // and reports them.
    if (!readCczHeader(data, size, ccz, ignored) || ccz.compression != 0 || ccz.bodyBytes < kPvrHeaderBytes)
        return false;
    z_stream zs;
    // Zeroed allocator fields make zlib use its default allocation functions, and they must be set
    // before inflateInit.
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef*>(ccz.src);
    zs.avail_in = uInt(ccz.srcBytes);
    uint8_t head[kPvrHeaderBytes];
    PvrPixels px;
    // Only the 52 header bytes are inflated at first, so the claims are checked before the picture
    // is allocated. The body length must match exactly: a 2x2 picture without metadata needs 52 +
    // 16 = 68 bytes. A body with anything after its first picture therefore goes the general way.
    bool ok = inflateInto(zs, head, sizeof head, Z_NO_FLUSH) &&
              readPvrHeader(head, ccz.bodyBytes, px, ignored, opt) && isPlainRgba8(px.layout) &&
              dimensionsOk(px.width, px.height, ignored) &&
              uint64_t(px.offset) + uint64_t(px.width) * px.height * 4 == ccz.bodyBytes;
    // A deflate stream cannot be skipped over, so the metadata is inflated into a scratch buffer
    // and discarded to reach the pixels.
    if (ok && px.offset > kPvrHeaderBytes) {
        std::vector<uint8_t> metadata(px.offset - kPvrHeaderBytes);
        ok = inflateInto(zs, metadata.data(), metadata.size(), Z_NO_FLUSH);
    }
    if (ok) {
        out.widthPixels = int(px.width);
        out.heightPixels = int(px.height);
        out.premultipliedAlpha = px.premultiplied;
        out.rgba.resize(size_t(px.width) * px.height * 4);
        // The stream must end exactly with the last pixel.
        ok = inflateInto(zs, out.rgba.data(), out.rgba.size(), Z_FINISH) &&
             inflate(&zs, Z_FINISH) == Z_STREAM_END;
    }
    // Failures after inflateInit are carried in ok rather than returned at once, so the stream's
    // memory is released on each of those paths.
    inflateEnd(&zs);
    if (!ok)
        out = Image();
    return ok;
}

bool decodePvrFile(const uint8_t* d, size_t n, Image& out, std::string& error,
                   const ImageDecodeOptions& opt) {
    PvrPixels px;
    if (!readPvrHeader(d, n, px, error, opt))
        return fail(error, out, error);
    // The subtraction cannot wrap, since the header readers accept only offsets that lie within n.
    return decodePixels(d + px.offset, n - px.offset, px.layout, px.width, px.height, px.premultiplied, out,
                        error);
}

// ---- PNG ---------------------------------------------------------------------------------------

bool isPng(const uint8_t* d, size_t n) {
    return n >= 8 && png_sig_cmp(d, 0, 8) == 0;
}

} // namespace

// A zero or negative side gives an empty Image rather than an error.
Image Image::solid(int widthPixels, int heightPixels, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image img;
    if (widthPixels <= 0 || heightPixels <= 0)
        return img;
    img.widthPixels = widthPixels;
    img.heightPixels = heightPixels;
    img.rgba.resize(size_t(widthPixels) * size_t(heightPixels) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return img;
}

// Looks at signatures only, so a recognised file can still fail to decode. Encrypted CCZ files
// count as Ccz here, which lets the CCZ reader name the real reason.
ImageFormat ImageDecoder::detect(const uint8_t* data, size_t size) {
    if (!data)
        return ImageFormat::Unknown;
    if (isPng(data, size))
        return ImageFormat::Png;
    if (size >= 4 && (std::memcmp(data, "CCZ!", 4) == 0 || std::memcmp(data, "CCZp", 4) == 0))
        return ImageFormat::Ccz;
    if (isPvr3(data, size) || isLegacyPvr(data, size))
        return ImageFormat::Pvr;
    return ImageFormat::Unknown;
}

bool ImageDecoder::decode(const uint8_t* data, size_t size, Image& out, std::string& error,
                          const ImageDecodeOptions& options) {
    switch (detect(data, size)) {
    case ImageFormat::Png:
        return decodePng(data, size, out, error);
    case ImageFormat::Pvr:
        return decodePvr(data, size, out, error, options);
    case ImageFormat::Ccz: {
        // A refusal here does not mean that the file is bad; the steps below start again from the
        // original bytes.
        if (decodeCczDirect(data, size, out, options)) {
            error.clear();
            return true;
        }
        std::vector<uint8_t> body;
        // inflateCcz knows nothing of the picture, so out has to be reset here by hand.
        if (!inflateCcz(data, size, body, error)) {
            out = Image();
            return false;
        }
        // Only a PVR may sit inside the container. A PNG or a further CCZ is refused, so nesting
        // cannot recurse.
        if (detect(body.data(), body.size()) != ImageFormat::Pvr)
            return fail(error, out, "CCZ body is not a PVR texture");
        return decodePvr(body.data(), body.size(), out, error, options);
    }
    case ImageFormat::Unknown:
        break;
    }
    return fail(error, out, size == 0 ? "empty image file" : "unrecognised image format");
}

bool ImageDecoder::decodePvr(const uint8_t* data, size_t size, Image& out, std::string& error,
                             const ImageDecodeOptions& options) {
    // The header functions test the length but not the pointer, so null has to be stopped here.
    if (!data)
        return fail(error, out, "PVR file too short for its header");
    return decodePvrFile(data, size, out, error, options);
}

// On success body holds exactly the length stated in the header; on failure it is empty.
bool ImageDecoder::inflateCcz(const uint8_t* data, size_t size, std::vector<uint8_t>& body,
                              std::string& error) {
    body.clear();
    CczHeader ccz;
    if (!readCczHeader(data, size, ccz, error))
        return false;
    const uint32_t length = ccz.bodyBytes;
    const uint8_t* src = ccz.src;
    const size_t srcBytes = ccz.srcBytes;
    if (ccz.compression == 3) { // stored
        // Stored data longer than the stated length is accepted and its tail ignored.
        body.assign(src, src + length);
        return true;
    }
    body.resize(length);
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) {
        error = "zlib initialisation failed";
        body.clear();
        return false;
    }
    // zlib counts in uInt; the limits above keep both sizes far below 4 GiB.
    zs.next_in = const_cast<Bytef*>(src);
    zs.avail_in = uInt(srcBytes);
    zs.next_out = body.data();
    zs.avail_out = uInt(length);
    int rc = inflate(&zs, Z_FINISH);
    // Must be taken before the probe below, which overwrites avail_out with its own count.
    const size_t produced = length - zs.avail_out;
    // A full buffer without the stream's end: one more byte tells a longer body from a cut one.
    bool longer = false;
    // If the header says 100 bytes and the stream holds 101, the probe byte gets filled and longer
    // becomes true. If only the stream's trailer was still to be read, the probe stays empty and
    // rc turns into Z_STREAM_END.
    if (produced == length && rc != Z_STREAM_END && (rc == Z_OK || rc == Z_BUF_ERROR)) {
        uint8_t probe = 0;
        zs.next_out = &probe;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        longer = zs.avail_out == 0;
    }
    inflateEnd(&zs);
    // Reaching the end is not enough: a stream that finishes early has the right code but too few
    // bytes.
    if (rc != Z_STREAM_END || produced != length || longer) {
        error =
            longer ? "CCZ body inflates to more than the " + std::to_string(length) + " bytes its header says"
            : rc == Z_STREAM_END || rc == Z_BUF_ERROR
                ? "CCZ body inflates to " + std::to_string(produced) + " bytes, header says " +
                      std::to_string(length)
                : std::string("CCZ body is corrupt (zlib: ") + (zs.msg ? zs.msg : "error") + ")";
        body.clear();
        return false;
    }
    return true;
}

bool ImageDecoder::decodePng(const uint8_t* data, size_t size, Image& out, std::string& error) {
    if (!data || !isPng(data, size))
        return fail(error, out, "not a PNG file");
    png_image png;
    std::memset(&png, 0, sizeof png);
    // libpng checks this field against its own version, so it must be set before the read begins.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        // The message lives inside png, so it is copied before the structure is released.
        std::string why = std::string("PNG header is malformed: ") + png.message;
        png_image_free(&png);
        return fail(error, out, why);
    }
    // Only the header has been read at this point, which is why an oversized picture can be
    // refused before its pixels cost any memory.
    if (!dimensionsOk(png.width, png.height, error)) {
        png_image_free(&png);
        return fail(error, out, error);
    }
    // The filtered rows of the file must fit in what its compressed data could expand to.
    // (A one-bit image needs the fewest: a filter byte plus width/8 bytes per row.)
    const uint64_t minRawBytes = uint64_t(png.height) * (1 + (uint64_t(png.width) + 7) / 8);
    // A 1000x1000 picture needs at least 1000 * (1 + 125) = 126000 raw bytes, so a file of 54
    // bytes, with a ceiling of 124936, is refused, and one of 55 gets through to the real
    // decoding.
    if (minRawBytes > uint64_t(size) * kMaxDeflateRatio + kDeflateSlackBytes) {
        png_image_free(&png);
        return fail(error, out,
                    "PNG claims " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                        " pixels, more than its data can hold");
    }
    // Asks libpng to convert palette, grey and 16-bit files to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which works out the buffer size from it.
    png.format = PNG_FORMAT_RGBA;
    Image img;
    img.widthPixels = int(png.width);
    img.heightPixels = int(png.height);
    img.rgba.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows. No background colour is needed because the
    // output keeps its alpha.
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        std::string why = std::string("PNG data is corrupt: ") + png.message;
        png_image_free(&png);
        return fail(error, out, why);
    }
    png_image_free(&png);
    // The PNG format defines its colours as not multiplied by alpha.
    img.premultipliedAlpha = false;
    // The picture is built in a local and moved over only now, once nothing can fail any more.
    out = std::move(img);
    error.clear();
    return true;
}

namespace {
void appendBE32(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x >> 24));
    v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
void appendChunk(std::vector<uint8_t>& v, const char* type, const std::vector<uint8_t>& payload) {
    appendBE32(v, uint32_t(payload.size()));
    // Marks the start of the type letters. A PNG checksum covers type and payload but not the
    // length field, and the length counts the payload alone. An empty IEND thus has length 0 and a
    // checksum over four letters.
    const size_t start = v.size();
    v.insert(v.end(), type, type + 4);
    v.insert(v.end(), payload.begin(), payload.end());
    const uLong crc = crc32(0, v.data() + start, uInt(v.size() - start));
    appendBE32(v, uint32_t(crc));
}
} // namespace

// An empty image yields an empty vector. The pixels must fill width * height * 4 bytes, and they
// are written as they stand, so a premultiplied picture is not converted back.
std::vector<uint8_t> ImageDecoder::encodePng(const Image& image) {
    std::vector<uint8_t> out;
    if (image.empty())
        return out;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    out.insert(out.end(), sig, sig + 8);
    std::vector<uint8_t> ihdr;
    appendBE32(ihdr, uint32_t(image.widthPixels));
    appendBE32(ihdr, uint32_t(image.heightPixels));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, deflate, no filter method, no interlace
    appendChunk(out, "IHDR", ihdr);
    const size_t rowBytes = size_t(image.widthPixels) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * size_t(image.heightPixels));
    for (int y = 0; y < image.heightPixels; ++y) {
        // Every PNG row starts with a filter byte, where 0 means unfiltered. A 2x2 picture thus
        // makes 2 * (1 + 8) = 18 raw bytes.
        raw.push_back(0);
        const uint8_t* row = image.rgba.data() + size_t(y) * rowBytes;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // compressBound gives the worst-case size, so one call has enough room. compress2 then
    // replaces packedBytes with the length really used, and the buffer is cut to it.
    uLongf packedBytes = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedBytes);
    compress2(packed.data(), &packedBytes, raw.data(), uLong(raw.size()), 6);
    packed.resize(packedBytes);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}

} // namespace engine

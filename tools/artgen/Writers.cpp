/*
 * Turns a finished canvas into bytes and puts those bytes on disk. toBitmap quantises the float
 * pixels to premultiplied 8-bit RGBA, and both encoders start from that Bitmap: encodePng divides
 * the alpha back out, while encodePvrCcz stores the pixels as they are. The encoders work in
 * memory and return an empty vector on failure. writeFile is a separate step that takes whatever
 * bytes it is given.
 */
#include "Writers.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace artgen {

Bitmap toBitmap(const Canvas& canvas) {
    Bitmap b;
    b.width = canvas.widthPixels();
    b.height = canvas.heightPixels();
    const auto& px = canvas.pixels();
    b.rgba.resize(px.size());
    for (size_t i = 0; i < px.size(); i += 4) {
        const float a = std::clamp(px[i + 3], 0.f, 1.f);
        // Alpha is rounded first because it caps the colours below. An alpha of 0.5 becomes 128,
        // and a colour that rounds higher is pulled down to 128.
        const auto a8 = static_cast<uint8_t>(std::lround(a * 255.f));
        for (int c = 0; c < 3; ++c) {
            // Premultiplied colour can never exceed its alpha.
            long v = std::lround(std::clamp(px[i + c], 0.f, 1.f) * 255.f);
            b.rgba[i + c] = static_cast<uint8_t>(std::min<long>(v, a8));
        }
        b.rgba[i + 3] = a8;
    }
    return b;
}

namespace {

// libpng hands over its output in pieces; the io pointer set by png_set_write_fn is the vector
// that collects them.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Has to exist although there is nothing to flush: given a null flush function, libpng may fall
// back to one that treats the io pointer as a FILE.
void pngFlush(png_structp) {}

// Lowest byte first: 0x03525650 is stored as 50 56 52 03.
void putLE32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    }
}

void putBE16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}

void putBE32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i) {
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    }
}

} // namespace

std::vector<uint8_t> encodePng(const Bitmap& bmp) {
    std::vector<uint8_t> straight(bmp.rgba.size());
    for (size_t i = 0; i < bmp.rgba.size(); i += 4) {
        const int a = bmp.rgba[i + 3];
        for (int c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest. Colour 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. Alpha 0 has no colour to recover and would divide by zero.
            straight[i + c] =
                a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (bmp.rgba[i + c] * 255 + a / 2) / a));
        }
        straight[i + 3] = static_cast<uint8_t>(a);
    }
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // libpng reports errors by jumping back here. Both vectors are created before this point, so
    // the jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bmp.width), static_cast<png_uint_32>(bmp.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < bmp.height; ++y) {
        png_write_row(png, straight.data() + static_cast<size_t>(y) * bmp.width * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> encodePvrCcz(const Bitmap& bmp) {
    // PVR v3: 52-byte header, little endian, then the pixels (one surface, one face, one mip level).
    std::vector<uint8_t> pvr;
    // The header is 13 fields of 4 bytes, and readers find them by position, so the order of the
    // calls below is fixed.
    pvr.reserve(52 + bmp.rgba.size());
    putLE32(pvr, 0x03525650u); // version / magic
    putLE32(pvr, 0x02u);       // flags: colour values are premultiplied by alpha
    putLE32(pvr, 0x61626772u); // pixel format, low word: channel order 'r','g','b','a'
    putLE32(pvr, 0x08080808u); // pixel format, high word: 8 bits per channel
    putLE32(pvr, 0u);          // colour space: linear RGB
    putLE32(pvr, 0u);          // channel type: unsigned byte, normalised
    putLE32(pvr, static_cast<uint32_t>(bmp.height));
    putLE32(pvr, static_cast<uint32_t>(bmp.width));
    putLE32(pvr, 1u); // depth
    putLE32(pvr, 1u); // surfaces
    putLE32(pvr, 1u); // faces
    putLE32(pvr, 1u); // mip-map levels
    putLE32(pvr, 0u); // metadata size
    pvr.insert(pvr.end(), bmp.rgba.begin(), bmp.rgba.end());

    // compressBound gives the worst case, so the buffer is large enough for any input. compress2
    // then replaces packedSize with the real length, and the resize drops the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(pvr.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, pvr.data(), static_cast<uLong>(pvr.size()), 6) != Z_OK) {
        return {};
    }
    packed.resize(packedSize);

    // CCZ header: magic, compression type (0 = zlib), version 2, reserved, uncompressed length; big endian.
    std::vector<uint8_t> out{'C', 'C', 'Z', '!'};
    putBE16(out, 0);
    putBE16(out, 2);
    putBE32(out, 0);
    // Counts the PVR header as well as the pixels: a 256 x 256 texture gives 262144 + 52 = 262196.
    putBE32(out, static_cast<uint32_t>(pvr.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    // The result is not checked here: a bare file name has no folder to create, and a folder that
    // could not be made shows up when the file is opened.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Write beside the target and rename, so a reader never sees half a file.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
    }
    // The stream is closed by the end of the block above, so its buffered bytes are written out
    // before the file gets its final name. Calls running at the same time need different paths, as
    // the temporary name derives from the path alone.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "cannot rename " + tmp + ": " + ec.message();
        return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& text, std::string& error) {
    return writeFile(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

} // namespace artgen

/*
 * Runs zlib's inflate() in a loop that fills the output in steps of up to 64 KiB and switches to a
 * one-byte probe once the expected size is reached. Each pass judges the stream by the return
 * code, the bytes consumed and the bytes written. describe() turns the resulting status into text
 * for messages.
 */
#include "Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace engine {

InflateStatus inflateExact(const uint8_t* data, size_t size, size_t expectedBytes,
                           std::vector<uint8_t>& out) {
    out.clear();
    z_stream zs{};
    // 15 + 32: the largest window, with zlib and gzip headers both recognised.
    if (inflateInit2(&zs, 15 + 32) != Z_OK)
        return InflateStatus::Corrupt;
    // Grow the output as data actually arrives: a tiny stream that claims a huge map costs nothing.
    constexpr size_t kStep = 64 * 1024;
    size_t inputLeft = size;
    zs.next_in = const_cast<Bytef*>(data);
    InflateStatus status = InflateStatus::Truncated;
    uint8_t probe = 0;
    for (;;) {
        size_t produced = out.size();
        bool probing = produced >= expectedBytes;
        if (!probing)
            out.resize(std::min(expectedBytes, produced + kStep));
        // avail_in is a uInt, so input longer than UINT_MAX is handed over in pieces; next_in
        // needs no reset because inflate() advances it.
        uInt avail_in_chunk = static_cast<uInt>(std::min<size_t>(inputLeft, UINT_MAX));
        zs.avail_in = avail_in_chunk;
        // Once the expected bytes are in, a one-byte probe tells whether the stream holds more.
        zs.next_out = probing ? &probe : out.data() + produced;
        zs.avail_out = probing ? 1u : static_cast<uInt>(out.size() - produced);
        uInt outBefore = zs.avail_out;
        int rc = inflate(&zs, Z_NO_FLUSH);
        size_t consumed = avail_in_chunk - zs.avail_in;
        inputLeft -= consumed;
        size_t wrote = outBefore - zs.avail_out;
        // A byte that lands in the probe lies past expectedBytes; it is not added to out.
        if (probing && wrote > 0) {
            status = InflateStatus::TooLong;
            break;
        }
        // out.size() is the next write position, so the step is cut back to what really arrived.
        // 100000 expected bytes are offered as 65536, then 34464.
        if (!probing)
            out.resize(produced + wrote);
        // The end of the stream may show up only during the probe pass, so Ok can come from either
        // mode.
        if (rc == Z_STREAM_END) {
            status = out.size() == expectedBytes ? InflateStatus::Ok : InflateStatus::Truncated;
            break;
        }
        if (rc == Z_BUF_ERROR && inputLeft == 0 && zs.avail_in == 0) {
            status = InflateStatus::Truncated;
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            status = InflateStatus::Corrupt;
            break;
        }
        // Without progress in either direction the same call would repeat forever.
        if (wrote == 0 && consumed == 0) {
            status = inputLeft == 0 ? InflateStatus::Truncated : InflateStatus::Corrupt;
            break;
        }
    }
    inflateEnd(&zs);
    return status;
}

const char* describe(InflateStatus status) {
    switch (status) {
    case InflateStatus::Ok:
        return "ok";
    case InflateStatus::Truncated:
        return "compressed data ends early";
    case InflateStatus::TooLong:
        return "compressed data holds more than expected";
    case InflateStatus::Corrupt:
        return "compressed data is corrupt";
    }
    return "?";
}

} // namespace engine

// zlib and gzip decompression for tile-layer data (and any other zlib-wrapped asset payload).
// The caller says how many bytes it expects, so a forged stream can neither make us allocate
// more than that nor hide a short payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class InflateStatus { Ok, Truncated, TooLong, Corrupt };

// Inflates a zlib or gzip stream (detected from its header) into `out`, which ends up holding
// at most `expectedBytes`. Ok only when the stream ends exactly at `expectedBytes`.
InflateStatus inflateExact(const uint8_t* data, size_t size, size_t expectedBytes, std::vector<uint8_t>& out);

const char* describe(InflateStatus status);

} // namespace engine

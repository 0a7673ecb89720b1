// Base64 decoding shared by the property-list <data> element and base64 tile-layer data.
// Whitespace anywhere in the text is skipped, as both formats wrap and indent their base64.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
namespace base64 {

// Decodes `text` into `out` (replacing its contents). Returns false on a character outside the
// alphabet, padding in the middle, or a length that is not a whole number of 4-character groups.
bool decode(std::string_view text, std::vector<uint8_t>& out);

} // namespace base64
} // namespace engine

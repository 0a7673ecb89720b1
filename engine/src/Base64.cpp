/*
 * Turns base64 text into bytes with a 256-entry lookup table built at compile time. The decoder
 * shifts six bits per character into a 24-bit group and writes up to three bytes once four
 * characters are in.
 */
#include "Base64.h"

#include <array>

namespace engine {
namespace base64 {
namespace {

constexpr int8_t kSkip = -2;
constexpr int8_t kBad = -1;

constexpr std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t)
        v = kBad;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    t[static_cast<unsigned char>(' ')] = kSkip;
    t[static_cast<unsigned char>('\t')] = kSkip;
    t[static_cast<unsigned char>('\n')] = kSkip;
    t[static_cast<unsigned char>('\r')] = kSkip;
    t[static_cast<unsigned char>('\f')] = kSkip;
    t[static_cast<unsigned char>('\v')] = kSkip;
    return t;
}

constexpr std::array<int8_t, 256> kTable = makeTable();

} // namespace

bool decode(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int inGroup = 0;
    int padding = 0;
    for (char ch : text) {
        if (ch == '=') {
            // Padding may only fill the last one or two places of the final group.
            if (inGroup < 2)
                return false;
            ++padding;
            ++inGroup;
            group <<= 6;
        } else {
            int8_t v = kTable[static_cast<unsigned char>(ch)];
            if (v == kSkip)
                continue;
            // A false return leaves the bytes of earlier groups in out, so callers must go by the
            // result.
            if (v == kBad || padding > 0)
                return false;
            group = (group << 6) | static_cast<uint32_t>(v);
            ++inGroup;
        }
        if (inGroup == 4) {
            // Example: "TWE=" collects 19, 22, 4 and a zero for the padding, so group is 0x4D6100;
            // with padding at 1, the bytes 0x4D and 0x61 are written and the third is dropped.
            out.push_back(static_cast<uint8_t>(group >> 16));
            if (padding < 2)
                out.push_back(static_cast<uint8_t>(group >> 8));
            if (padding < 1)
                out.push_back(static_cast<uint8_t>(group));
            group = 0;
            inGroup = 0;
            if (padding > 0)
                padding = 3; // nothing but whitespace may follow a padded group
        }
    }
    return inGroup == 0;
}

} // namespace base64
} // namespace engine

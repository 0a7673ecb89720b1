#include "engine/RealText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace engine {
namespace {

// Switches this thread to the "C" numeric rules for its lifetime, so '.' is the decimal point
// whatever locale the host or a library set.
class CNumericLocale {
public:
    CNumericLocale() {
        static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        previous_ = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    }
    ~CNumericLocale() {
        if (previous_)
            uselocale(previous_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t previous_;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithWord(std::string_view text, size_t at, const char* word) {
    const size_t n = std::strlen(word);
    if (text.size() - at < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// The length of the number token at the start of `text`, by the grammar above (0: none).
size_t tokenLength(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    if (startsWithWord(text, i, "infinity"))
        return i + 8;
    if (startsWithWord(text, i, "inf"))
        return i + 3;
    if (startsWithWord(text, i, "nan"))
        return i + 3;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

size_t parseRealPrefix(std::string_view text, double& out) {
    const size_t n = tokenLength(text);
    if (n == 0)
        return 0;
    // strtod needs a terminated string; a token longer than any real writer's is cut to its start.
    char buffer[128];
    std::string longToken;
    const char* start = buffer;
    if (n < sizeof buffer) {
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    } else {
        longToken.assign(text.data(), n);
        start = longToken.c_str();
    }
    CNumericLocale cLocale;
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end != start + n)
        return 0;
    out = v;
    return n;
}

bool parseReal(std::string_view text, double& out) {
    double v = 0;
    if (text.empty() || parseRealPrefix(text, v) != text.size())
        return false;
    out = v;
    return true;
}

std::string formatReal(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    CNumericLocale cLocale;
    // The fewest significant digits that read back exactly, then that number in fixed or
    // scientific notation, whichever is shorter (fixed on a tie: "100", not "1e+02").
    char scientific[40];
    int digits = 1;
    for (; digits <= 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
        double back = 0;
        if (parseReal(scientific, back) && back == value && std::signbit(back) == std::signbit(value))
            break;
    }
    const char* e = std::strchr(scientific, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    const int decimals = digits - 1 - exponent;
    char fixed[400];
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals > 0 ? decimals : 0, value);
    const bool fixedShorter = std::strlen(fixed) <= std::strlen(scientific);
    return fixedShorter ? fixed : scientific;
}

} // namespace engine

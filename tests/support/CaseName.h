// Names for the cases of parameterised tests, from the cases' own words and numbers, so a ctest name
// says which case it is and stays the same in every build: "first page, half margin" gives
// "FirstPageHalfMargin", -239 gives "Minus239", 127.9 gives "127_9".
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace testsupport {

// Letters and digits of `text` in CamelCase; a minus before a digit reads "Minus", a decimal point
// between digits "_". Never empty.
inline std::string caseName(const std::string& text) {
    std::string out;
    bool upper = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool digitNext = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (std::isalnum(c)) {
            out += upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
            upper = false;
        } else if (c == '-' && digitNext) {
            out += "Minus";
            upper = false;
        } else if (c == '.' && digitNext && !out.empty() &&
                   std::isdigit(static_cast<unsigned char>(out.back()))) {
            out += '_';
        } else {
            upper = true;
        }
    }
    return out.empty() ? std::string("Case") : out;
}

// A number as a case name takes it (shortest form: 0.5, -239, 1e+03).
inline std::string caseNumber(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

// Name generator for case structs with a `what` description.
struct NameFromWhat {
    template <class P> std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return caseName(info.param.what);
    }
};

} // namespace testsupport

// Real numbers as text, the same on every platform and under every C locale: the one place the
// engine turns text into doubles and back (property lists, frame lists, values, the desktop's
// command line and scripts). Formatting gives the shortest text that reads back to the same double.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Reads one real at the start of `text` ("-1.5", ".5", "2e-3", "inf", "nan"; no leading spaces or
// '+'). Returns how many characters it used, 0 when `text` does not start with a number. Values
// beyond the double range read as infinity, tiny ones as 0 or the nearest subnormal.
size_t parseRealPrefix(std::string_view text, double& out);
// True when all of `text` is one real number; `out` is untouched otherwise.
bool parseReal(std::string_view text, double& out);

// The shortest text that parseReal turns back into exactly `value` ("0.5", "100", "1e+300", "-0",
// "inf", "-inf", "nan").
std::string formatReal(double value);

} // namespace engine

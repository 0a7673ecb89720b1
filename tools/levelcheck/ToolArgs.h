// The small command-line helpers the levelcheck and skilltable programs share: bounded numbers
// read whole from an argument, and the report written to the file --report names.
#pragma once

#include <string>

namespace levelcheck {

// The whole of `text` as a number in [low, high]; false (and `out` untouched) otherwise.
bool readLong(const char* text, long low, long high, long& out);
bool readFloat(const char* text, float low, float high, float& out);

// Writes `text` to `path`; false after saying on stderr, as `tool`, that it cannot.
bool writeReport(const char* tool, const std::string& path, const std::string& text);

} // namespace levelcheck

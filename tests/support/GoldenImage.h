// Compares a rendered picture with its golden under tests/golden/<renderer>/, with a small
// per-pixel tolerance. On a mismatch (or a missing golden) the candidate and a diff picture go to
// <build>/golden-candidates/; with VARNETIDE_UPDATE_GOLDEN=1 the golden is (re)written instead.
#pragma once

#include "engine/Image.h"

#include <string>

namespace testsupport {

// A differing pixel is one whose largest colour-channel difference exceeds this; a few may differ.
constexpr int kGoldenChannelTolerance = 12;
constexpr double kGoldenMaxDifferingFraction = 0.002;

bool loadPngFile(const std::string& path, engine::Image& out);

// Records a failure (or a skip when updating) in the current test; `name` is the file name
// without ".png", `renderer` the folder below tests/golden/.
void expectMatchesGolden(const engine::Image& got, const std::string& name,
                         const std::string& renderer = "gles2");

} // namespace testsupport

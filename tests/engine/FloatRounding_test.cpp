// The build rounds every float product before it is added (-ffp-contract=off in
// cmake/Varnetide.cmake). On a CPU with a fused multiply-add (every arm64 phone) the compiler would
// otherwise fuse a*b+c into one rounding, and the same run would come out differently there.
#include <gtest/gtest.h>

namespace {

// Read through volatile so the compiler cannot fold the sums at compile time: the arithmetic must
// happen in generated code, the way the game's own does.
template <typename T> T productPlusSum(T a, T b, T c) {
    volatile T va = a, vb = b, vc = c;
    T x = va, y = vb, z = vc;
    return x * y + z;
}

// (1 + e)^2 = 1 + 2e + e^2. Rounded on its own, the product drops e^2 (half an ulp, ties to even),
// so adding -(1 + 2e) gives exactly 0; a fused multiply-add keeps e^2.
TEST(FloatRoundingTest, ProductIsRoundedBeforeTheSum) {
    const float ef = 0x1p-12f;
    EXPECT_EQ(productPlusSum(1.0f + ef, 1.0f + ef, -(1.0f + 2 * ef)), 0.0f)
        << "float a*b+c was fused into one rounding: is -ffp-contract=off missing from the build?";
    const double ed = 0x1p-27;
    EXPECT_EQ(productPlusSum(1.0 + ed, 1.0 + ed, -(1.0 + 2 * ed)), 0.0)
        << "double a*b+c was fused into one rounding: is -ffp-contract=off missing from the build?";
}

} // namespace

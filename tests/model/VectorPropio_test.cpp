/*
 * Checks the vector arithmetic on cases small enough to work out by hand. Methods such as
 * addVector and normalize change the vector they are called on, while free functions such as
 * addVectors and convolve return a new one. Element-wise sums take their length from the first
 * operand; addCentered takes it from the longer one. An empty vector is valid input and gives 0 as
 * its mean and maximum.
 */
#include "model/VectorPropio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using ::testing::DoubleEq;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The local vector is gone on return, so the result must hold its own copy of the elements.
VectorPropio vec(std::initializer_list<double> values) {
    const std::vector<double> v(values);
    return VectorPropio(static_cast<int>(v.size()), v.data());
}

std::vector<double> vectorElements(const VectorPropio& v) {
    return std::vector<double>(v.data(), v.data() + v.count());
}

}  // namespace

TEST(VectorPropio, DefaultHoldsTenZeros) {
    EXPECT_THAT(vectorElements(VectorPropio()), ElementsAreArray(std::vector<double>(10, 0.0)));
    EXPECT_EQ(VectorPropio(3).count(), 3);
    // A negative count is taken as 0.
    EXPECT_EQ(VectorPropio(-2).count(), 0);
}

TEST(VectorPropio, CopiesOwnTheirElements) {
    VectorPropio a = vec({1, 2});
    VectorPropio b;
    b = a;
    VectorPropio c(a);
    // Written after both copies were made: shared storage would show the 9 in them.
    a[0] = 9;
    EXPECT_THAT(vectorElements(b), ElementsAre(1, 2));
    EXPECT_THAT(vectorElements(c), ElementsAre(1, 2));
}

TEST(VectorPropio, MeanCentringAndNorm) {
    VectorPropio v = vec({1, 2, 6});
    EXPECT_DOUBLE_EQ(v.mean(), 3.0);
    v.subtractScalar(v.mean());
    EXPECT_THAT(vectorElements(v), ElementsAre(-2, -1, 3));
    // 4 + 1 + 9 = 14, the sum of squares without a root.
    EXPECT_DOUBLE_EQ(v.squaredNorm(), 14.0);
    EXPECT_EQ(VectorPropio(0).mean(), 0.0);
}

TEST(VectorPropio, NormalizeScalesToUnitLength) {
    VectorPropio v = vec({3, 4});
    v.normalize();
    EXPECT_THAT(vectorElements(v), ElementsAre(DoubleEq(0.6), DoubleEq(0.8)));
}

TEST(VectorPropio, NormalizeLeavesNearlyFlatVectorsAlone) {
    VectorPropio zero(5);
    zero.normalize();
    EXPECT_THAT(vectorElements(zero), ElementsAre(0, 0, 0, 0, 0));

    // Just below the threshold the vector stays as it is; scaling would blow a nearly flat one up
    // to unit length.
    VectorPropio tiny = vec({0.0000009});
    tiny.normalize();
    EXPECT_EQ(tiny[0], 0.0000009);

    // A norm of exactly the threshold is scaled.
    VectorPropio edge = vec({0.000001});
    edge.normalize();
    EXPECT_DOUBLE_EQ(edge[0], 1.0);
}

TEST(VectorPropio, MaxValue) {
    // With negative elements only, a search that started from 0 would wrongly answer 0.
    EXPECT_EQ(vec({-5, -2, -7}).maxValue(), -2);
    EXPECT_EQ(vec({2, 2}).maxValue(), 2);
    EXPECT_EQ(VectorPropio(0).maxValue(), 0.0);
}

TEST(VectorPropio, ElementWiseArithmeticFollowsTheFirstCount) {
    VectorPropio a = vec({1, 2});
    a.addVector(vec({3, 4, 5}));
    EXPECT_THAT(vectorElements(a), ElementsAre(4, 6));
    a.subtractVector(vec({1, 1, 1}));
    EXPECT_THAT(vectorElements(a), ElementsAre(3, 5));
    EXPECT_THAT(vectorElements(addVectors(vec({1, 2}), vec({3, 4, 5}))), ElementsAre(4, 6));
    EXPECT_THAT(vectorElements(scaleVector(0.5, vec({2, 4}))), ElementsAre(1, 2));
}

TEST(VectorPropio, ShorterSecondOperandReadsNothingPastItsEnd) {
    VectorPropio a = vec({1, 2, 3});
    // Only the first element has a partner; the other two stay as they are.
    a.addVector(vec({10}));
    EXPECT_THAT(vectorElements(a), ElementsAre(11, 2, 3));
    EXPECT_THAT(vectorElements(addVectors(vec({1, 2}), vec({5}))), ElementsAre(6, 2));
}

TEST(VectorPropio, ReversedAndConvolution) {
    EXPECT_THAT(vectorElements(vec({1, 2, 3}).reversed()), ElementsAre(3, 2, 1));
    // The full convolution has 2 + 3 - 1 = 4 elements: 1, 1 + 2, 1 + 2 and 2.
    EXPECT_THAT(vectorElements(convolve(vec({1, 2}), vec({1, 1, 1}))), ElementsAre(1, 3, 3, 2));
    EXPECT_THAT(vectorElements(convolve(vec({3}), vec({4}))), ElementsAre(12));
    // Cross-correlation: the zero-shift term sits at index count - 1.
    const VectorPropio r = convolve(vec({1, 2, 3}).reversed(), vec({1, 2, 3}));
    // 1 + 4 + 9 = 14 without a shift, 2 + 6 = 8 shifted by one, and 3 shifted by two.
    EXPECT_THAT(vectorElements(r), ElementsAre(3, 8, 14, 8, 3));
    EXPECT_EQ(r.maxValue(), 14);
}

TEST(VectorPropio, UpsampleAndDownsample) {
    // Zeros go between elements but not after the last, so n elements become 2n - 1; an empty
    // vector must stay empty.
    EXPECT_THAT(vectorElements(upsample(vec({1, 2, 3}))), ElementsAre(1, 0, 2, 0, 3));
    EXPECT_THAT(vectorElements(upsample(vec({7}))), ElementsAre(7));
    EXPECT_EQ(upsample(VectorPropio(0)).count(), 0);
    // Even indexes are kept, so an odd count is rounded up: 3 elements give 2.
    EXPECT_THAT(vectorElements(downsample(vec({1, 2, 3}))), ElementsAre(1, 3));
    EXPECT_THAT(vectorElements(downsample(vec({1, 2, 3, 4}))), ElementsAre(1, 3));
    EXPECT_THAT(vectorElements(downsample(vec({7}))), ElementsAre(7));
}

TEST(VectorPropio, AddCenteredAlignsTheCentres) {
    const VectorPropio five = vec({1, 1, 1, 1, 1});
    // The centre of n elements is index n / 2, rounded down. The short vector thus starts at 2 - 1
    // = 1 here, and at 2 - 0 = 2 for the lengths 4 and 1 below.
    EXPECT_THAT(vectorElements(addCentered(five, vec({1, 2, 3}))), ElementsAre(1, 2, 3, 4, 1));
    EXPECT_THAT(vectorElements(addCentered(vec({1, 2, 3}), five)), ElementsAre(1, 2, 3, 4, 1));
    EXPECT_THAT(vectorElements(addCentered(vec({1, 1, 1, 1}), vec({5}))), ElementsAre(1, 1, 6, 1));
    EXPECT_THAT(vectorElements(addCentered(vec({1, 2}), vec({3, 4}))), ElementsAre(4, 6));
}

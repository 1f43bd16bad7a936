/*
 * Pins the number-to-text rules of the upload form and the cache buster. A score is rounded to a
 * 32-bit integer and then written in decimal, and it throws when the rounded value does not fit.
 * Clock values are clamped instead, and the sum built from them may wrap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "backend/backend_text.h"

namespace pourly::backend_text {
namespace {

TEST(UploadScoreTest, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    double in;
    std::int32_t out;
  };
  // An exact half goes to the even integer: 41.5 and 42.5 both give 42. At the lower end
  // -2147483648.5 therefore rounds to -2147483648 and still fits.
  const Case cases[] = {
      {41.5, 42},
      {42.5, 42},
      {43.5, 44},
      {-41.5, -42},
      {-42.5, -42},
      {-43.5, -44},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {2.4999, 2},
      {2.5001, 3},
      {-2.6, -3},
      {7.0, 7},
      {2147483647.4, 2147483647},
      {-2147483648.5, std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundUploadScore(c.in), c.out) << c.in;
}

TEST(UploadScoreTest, RejectsWhatDoesNotFitIn32BitsAfterRounding) {
  // The range applies to the rounded value: 2147483647.5 rounds to the even 2147483648, one too
  // many, while 2147483647.4 above is accepted.
  const double bad[] = {2147483647.5,
                        2147483648.0,
                        -2147483649.0,
                        -2147483649.5,
                        1e300,
                        std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (const double v : bad) EXPECT_THROW(RoundUploadScore(v), std::runtime_error) << v;
}

TEST(UploadScoreTest, FormValueIsDecimal) {
  EXPECT_EQ(FormatUploadScore(41.5), "42");
  EXPECT_EQ(FormatUploadScore(-3.0), "-3");
  EXPECT_EQ(FormatUploadScore(0.0), "0");
}

TEST(CacheBusterTest, MillisecondsSaturateToThe32BitRange) {
  EXPECT_EQ(SaturateMs(1'000), 1'000);
  EXPECT_EQ(SaturateMs(2147483647), 2147483647);
  EXPECT_EQ(SaturateMs(2147483648), 2147483647);
  EXPECT_EQ(SaturateMs(1'700'000'000'000), 2147483647);  // a present-day clock
  EXPECT_EQ(SaturateMs(-1'700'000'000'000), std::numeric_limits<std::int32_t>::min());
}

TEST(CacheBusterTest, SumWrapsAroundIn32Bits) {
  constexpr std::int32_t kMax = 2147483647;
  EXPECT_EQ(CacheBusterValue(kMax, 0, 0), "2147483647");
  EXPECT_EQ(CacheBusterValue(kMax, 1, 0), "-2147483648");
  EXPECT_EQ(CacheBusterValue(kMax, 0, 1), "-2147483648");
  // 2147483647 + 1073741824 = 3221225471, and taking off 2^32 leaves -1073741825. The next sum,
  // 6442450939, wraps back to a positive number in the same way.
  EXPECT_EQ(CacheBusterValue(kMax, 1073741824, 0), "-1073741825");
  EXPECT_EQ(CacheBusterValue(kMax, 2147483646, 2147483646), "2147483643");
  EXPECT_EQ(CacheBusterValue(0, 5, 6), "11");
}

}  // namespace
}  // namespace pourly::backend_text

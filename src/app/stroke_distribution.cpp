/*
 * Draws repeatable random strokes and turns strokes into replay frames. A text seed becomes a key
 * of 32-bit words, the key fills the twister's state, and RandomStroke takes its numbers from
 * there. StrokeFrames and ReplayOf then build the JSON. The order of the draws is part of the
 * result, so changing it changes the strokes.
 */
#include "app/stroke_distribution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "app/sha512.h"

namespace pourly {
namespace {

constexpr int kN = 624;

// The twister's state from a key of 32-bit words (its reference seeding).
void SeedByArray(uint32_t mt[kN], const std::vector<uint32_t>& key) {
  mt[0] = 19650218u;
  for (int i = 1; i < kN; ++i) mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + i;
  int i = 1;
  size_t j = 0;
  // Runs at least 624 rounds, and more for a longer key, so each key word is mixed in. A shorter
  // key is repeated through j. The key must not be empty, which the constructor ensures by
  // appending 64 digest bytes.
  for (size_t k = std::max<size_t>(kN, key.size()); k; --k) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + key[j] + uint32_t(j);
    ++i;
    ++j;
    if (i >= kN) {
      mt[0] = mt[kN - 1];
      i = 1;
    }
    if (j >= key.size()) j = 0;
  }
  for (int k = kN - 1; k; --k) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - i;
    if (++i >= kN) {
      mt[0] = mt[kN - 1];
      i = 1;
    }
  }
  // The set top bit keeps the state from being all zero, from which the twister would yield only
  // zeros.
  mt[0] = 0x80000000u;
}

}  // namespace

// A text seed is the number whose big-endian bytes are the text and then its SHA-512, taken
// as 32-bit words from the least significant.
ToolRandom::ToolRandom(const std::string& seed) {
  std::vector<uint8_t> bytes(seed.begin(), seed.end());
  const auto digest = Sha512(seed);
  bytes.insert(bytes.end(), digest.begin(), digest.end());
  // Rounds up to whole words: the seed "7:3" has 3 + 64 = 67 bytes and gives 17 words. Its first
  // byte has fromLow 66, so it lands in word 16, shifted by 16 bits.
  std::vector<uint32_t> key((bytes.size() + 3) / 4, 0);
  for (size_t k = 0; k < bytes.size(); ++k) {
    const size_t fromLow = bytes.size() - 1 - k;  // byte k counted from the least significant
    key[fromLow / 4] |= uint32_t(bytes[k]) << (8 * (fromLow % 4));
  }
  while (key.size() > 1 && key.back() == 0) key.pop_back();
  SeedByArray(mt_, key);
}

uint32_t ToolRandom::Next() {
  if (index_ >= kN) {
    for (int k = 0; k < kN; ++k) {
      const uint32_t y = (mt_[k] & 0x80000000u) | (mt_[(k + 1) % kN] & 0x7fffffffu);
      // The state is renewed in place, and from k = 227 on the index wraps to words already
      // renewed in this pass, so k must run upwards.
      mt_[k] = mt_[(k + 397) % kN] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
    index_ = 0;
  }
  uint32_t y = mt_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

double ToolRandom::Random() {
  // Takes 27 and 26 bits from two draws, a first. The sum a * 2^26 + b, divided by 2^53, stays
  // below 1.
  const uint32_t a = Next() >> 5, b = Next() >> 6;
  return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

WorldStroke RandomStroke(int seed, int i) {
  const double fx0 = -kFieldHalfWidth + 0.3, fx1 = kFieldHalfWidth - 0.3;
  const double fy0 = kGroundTop + 0.2, fy1 = kTopOfField - 0.2;
  auto inside = [&](double x, double y) { return fx0 <= x && x <= fx1 && fy0 <= y && y <= fy1; };
  ToolRandom rng(std::to_string(seed) + ":" + std::to_string(i));
  // Each try draws start, angle and length anew from the same generator until the end point is
  // inside too. The start is within the bounds by its draw: x from -4.2 to 4.2, y from -6.8 to
  // 5.0.
  while (true) {
    const double x0 = rng.Uniform(fx0, fx1), y0 = rng.Uniform(fy0, fy1);
    const double a = rng.Uniform(0, 2 * std::numbers::pi);
    const double n = rng.Uniform(0.8, 7.0);
    const double x1 = x0 + n * std::cos(a), y1 = y0 + n * std::sin(a);
    if (inside(x1, y1)) return {x0, y0, x1, y1};
  }
}

namespace {

// To the nearest tenth of the exact value, as the tools round the pixels they write.
double Tenth(double v) {
  char text[64];
  // Printing rounds the exact binary value: 0.15 is stored slightly below and gives 0.1, where
  // rounding 0.15 * 10 would give 0.2.
  std::snprintf(text, sizeof text, "%.1f", v);
  return std::strtod(text, nullptr);
}

nlohmann::json Frame(double x, double y, bool pressed, bool held, bool released) {
  // The camera: orthographic size 8 at the origin, on the 1080x1920 screen.
  const double sx = ((x - 0.0) / (2 * 8.0 * (1080.0 / 1920)) + 0.5) * 1080;
  // Screen y grows downwards, so y is subtracted: the world point (2.25, 4) becomes pixel (810,
  // 480).
  const double sy = (0.5 - (y - 0.0) / (2 * 8.0)) * 1920;
  nlohmann::json f = nlohmann::json::object();
  if (pressed) f["pressed"] = true;
  if (held) f["held"] = true;
  if (released) f["released"] = true;
  f["x"] = Tenth(sx);
  f["y"] = Tenth(sy);
  return f;
}

}  // namespace

std::vector<nlohmann::json> StrokeFrames(const std::vector<std::pair<double, double>>& points) {
  std::vector<std::pair<double, double>> pts{points.front()};
  for (size_t k = 1; k < points.size(); ++k) {
    const auto [ax, ay] = points[k - 1];
    const auto [bx, by] = points[k];
    // A leg of length 1.1 gives 5.5, so 6 steps. A leg of length zero still gives one step, which
    // repeats its point. The list of points must not be empty, as front() is read above.
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay) / 0.2)));
    for (int s = 1; s <= n; ++s) pts.emplace_back(ax + (bx - ax) * s / n, ay + (by - ay) * s / n);
  }
  std::vector<nlohmann::json> frames;
  frames.push_back(Frame(pts[0].first, pts[0].second, true, true, false));
  frames.push_back(Frame(pts[0].first, pts[0].second, false, true, false));
  for (size_t k = 1; k < pts.size(); ++k)
    frames.push_back(Frame(pts[k].first, pts[k].second, false, true, false));
  frames.push_back(Frame(pts.back().first, pts.back().second, false, false, true));
  return frames;
}

nlohmann::json ReplayOf(std::vector<nlohmann::json> frames) {
  return {{"screen", {{"width", 1080}, {"height", 1920}}}, {"frames", std::move(frames)}};
}

}  // namespace pourly

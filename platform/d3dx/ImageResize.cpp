/*
 * Keys and scales the 32-bit picture in floating point on the CPU. ResizeImage gets one weight
 * list per target column and row from TapsFor, filters across into a float buffer, then filters
 * that buffer down. Rounding to bytes happens once, after the second pass, so the two passes do
 * not add up rounding errors. NextMipLevel is the same resize with the sides taken from MipSide.
 */
#include "platform/d3dx/ImageResize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace d3dx {
namespace {

struct Tap {
  uint32_t index;
  float weight;
};

// For each target position along one side, the source texels it reads and
// their weights (summing to 1).
std::vector<std::vector<Tap>> TapsFor(uint32_t from, uint32_t to, ImageFilter filter) {
  std::vector<std::vector<Tap>> taps(to);
  const double scale = double(from) / double(to);
  for (uint32_t i = 0; i < to; ++i) {
    std::vector<Tap>& t = taps[i];
    if (from == to) {
      t.push_back({i, 1.0f});
    } else if (filter == ImageFilter::Point) {
      // The target texel's centre picks the source texel: from 4 to 2, positions 0 and 1 read
      // texels 1 and 3.
      uint32_t k = uint32_t((i + 0.5) * scale);
      t.push_back({k < from ? k : from - 1, 1.0f});
    } else if (to < from) {
      // Weights are the covered share of each source texel. From 5 to 2 the scale is 2.5, so
      // target 0 takes texels 0 and 1 at 0.4 each and half of texel 2 at 0.2.
      const double start = i * scale, end = (i + 1) * scale;
      uint32_t k = uint32_t(start);
      for (; k < from && k < end; ++k) {
        double lo = k < start ? start : double(k);
        double hi = k + 1 > end ? end : double(k + 1);
        if (hi > lo) t.push_back({k, float((hi - lo) / scale)});
      }
    } else {
      // Texel centres lie at half positions, hence the two shifts by 0.5. From 2 to 4, target 1
      // gives x = 0.25, so texels 0 and 1 weigh 0.75 and 0.25.
      double x = (i + 0.5) * scale - 0.5;
      if (x < 0) x = 0;
      uint32_t k0 = uint32_t(std::floor(x));
      if (k0 >= from - 1) {
        t.push_back({from - 1, 1.0f});
      } else {
        float f = float(x - k0);
        t.push_back({k0, 1.0f - f});
        if (f > 0) t.push_back({k0 + 1, f});
      }
    }
  }
  return taps;
}

uint8_t ToByte(float v) {
  float r = std::floor(v + 0.5f);
  if (r < 0) return 0;
  if (r > 255) return 255;
  return uint8_t(r);
}

}  // namespace

void ApplyColorKey(ArgbImage& picture, uint32_t key) {
  if (key == 0) return;
  const size_t count = size_t(picture.width) * picture.height;
  uint8_t* p = picture.bytes.data();
  for (size_t i = 0; i < count; ++i, p += 4) {
    // Bytes lie blue, green, red, alpha, so this order rebuilds 0xAARRGGBB.
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    if (v == key) p[0] = p[1] = p[2] = p[3] = 0;
  }
}

ArgbImage ResizeImage(const ArgbImage& source, uint32_t width, uint32_t height, ImageFilter filter) {
  // Leaving here keeps a zero side out of TapsFor, which divides by `to` and computes `from - 1`.
  if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return ArgbImage(width, height);
  if (width == source.width && height == source.height) return source;
  const auto tapsX = TapsFor(source.width, width, filter);
  const auto tapsY = TapsFor(source.height, height, filter);

  // Across first (source rows, target columns), then down.
  std::vector<float> across(size_t(width) * source.height * 4, 0.0f);
  for (uint32_t y = 0; y < source.height; ++y) {
    const uint8_t* row = &source.bytes[size_t(y) * source.width * 4];
    float* out = &across[size_t(y) * width * 4];
    for (uint32_t x = 0; x < width; ++x) {
      for (const Tap& t : tapsX[x])
        for (int c = 0; c < 4; ++c) out[x * 4 + c] += t.weight * row[size_t(t.index) * 4 + c];
    }
  }
  ArgbImage result(width, height);
  std::vector<float> sum(size_t(width) * 4);
  for (uint32_t y = 0; y < height; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (const Tap& t : tapsY[y]) {
      const float* in = &across[size_t(t.index) * width * 4];
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += t.weight * in[i];
    }
    uint8_t* out = &result.bytes[size_t(y) * width * 4];
    for (size_t i = 0; i < sum.size(); ++i) out[i] = ToByte(sum[i]);
  }
  return result;
}

ArgbImage NextMipLevel(const ArgbImage& level, ImageFilter filter) {
  return ResizeImage(level, MipSide(level.width, 1), MipSide(level.height, 1), filter);
}

}  // namespace d3dx

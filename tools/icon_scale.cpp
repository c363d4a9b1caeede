/*
 * Resamples a square, row-major ARGB icon to another side length. ScaleIcon picks the method: an
 * equal or larger size copies one source pixel per output pixel, a smaller one takes a mean over
 * the area covered. The sizes are not checked, so both must be positive and the icon must hold
 * size * size pixels.
 */
#include "tools/icon_scale.h"

#include <algorithm>
#include <cmath>

namespace kelmo {

namespace {

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xffu; }

std::vector<std::uint32_t> Nearest(const std::vector<std::uint32_t>& icon, int size, int to) {
  std::vector<std::uint32_t> out(to * to);
  for (int y = 0; y < to; ++y)
    for (int x = 0; x < to; ++x) {
      // The source pixel under the centre of this one.
      const int sx = (2 * x + 1) * size / (2 * to), sy = (2 * y + 1) * size / (2 * to);
      // Both indexes stay below size; going from 2 to 3, x of 0, 1, 2 reads columns 0, 1, 1.
      out[y * to + x] = icon[sy * size + sx];
    }
  return out;
}

// How much of source pixel `s` lies under output pixel `d`, in source pixels.
double Overlap(int d, int s, double ratio) {
  const double low = std::max(d * ratio, static_cast<double>(s));
  const double high = std::min((d + 1) * ratio, static_cast<double>(s + 1));
  // Pixels that do not meet give a negative span, cut to zero. At ratio 1.5, output 0 takes 1 of
  // source 0 and 0.5 of source 1.
  return std::max(0.0, high - low);
}

std::vector<std::uint32_t> Average(const std::vector<std::uint32_t>& icon, int size, int to) {
  const double ratio = static_cast<double>(size) / to;
  std::vector<std::uint32_t> out(to * to);
  for (int y = 0; y < to; ++y)
    for (int x = 0; x < to; ++x) {
      // Colours weighted by their alpha, so that a clear pixel lends no colour.
      double alpha = 0, red = 0, green = 0, blue = 0, area = 0;
      // The test against size keeps a rounded-up upper edge from reading past the icon.
      for (int sy = static_cast<int>(y * ratio); sy < size && sy < (y + 1) * ratio; ++sy)
        for (int sx = static_cast<int>(x * ratio); sx < size && sx < (x + 1) * ratio; ++sx) {
          const double w = Overlap(y, sy, ratio) * Overlap(x, sx, ratio);
          const std::uint32_t p = icon[sy * size + sx];
          const double a = w * Channel(p, 24);
          area += w;
          alpha += a;
          red += a * Channel(p, 16);
          green += a * Channel(p, 8);
          blue += a * Channel(p, 0);
        }
      auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v)) & 0xffu; };
      // Alpha is divided by the whole area, colour by the alpha sum: opaque red beside a clear
      // pixel gives 0x80ff0000.
      std::uint32_t pixel = byte(alpha / area) << 24;
      // A fully clear area has no colour to divide and stays 0.
      if (alpha > 0)
        pixel |= byte(red / alpha) << 16 | byte(green / alpha) << 8 | byte(blue / alpha);
      out[y * to + x] = pixel;
    }
  return out;
}

}  // namespace

std::vector<std::uint32_t> ScaleIcon(const std::vector<std::uint32_t>& icon, int size, int to) {
  return to >= size ? Nearest(icon, size, to) : Average(icon, size, to);
}

}  // namespace kelmo

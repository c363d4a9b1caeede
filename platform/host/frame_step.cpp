#include "platform/host/frame_step.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelmo {

namespace {

constexpr int kRun = DrawnArea::kRun;    // pixels compared at once
constexpr int kRuns = DrawnArea::kRuns;  // per row
constexpr int kBand = DrawnArea::kBand;  // rows looked at together: one text row
constexpr int kBands = DrawnArea::kBands;
// Changed runs this close together go into one rectangle: fewer, slightly larger updates.
constexpr int kJoinGap = 2;

bool Has(const std::array<std::uint64_t, 2>& runs, int c) {
  return ((runs[c >> 6] >> (c & 63)) & 1) != 0;
}

// Marks the runs of row `y` among `look` that need drawing; true when any does.
bool MarkRow(const std::uint8_t* now, const std::uint8_t* shown, std::uint16_t recoloured, int y,
             const std::array<std::uint64_t, 2>& look, bool (&dirty)[kRuns]) {
  const std::uint8_t* a = now + y * kScreenWidth;
  const std::uint8_t* b = shown + y * kScreenWidth;
  bool any = false;
  if (recoloured == 0) {
    const bool wholeRow = look[0] == ~std::uint64_t{0} && look[1] == 0xffff;
    if (wholeRow && std::memcmp(a, b, kScreenWidth) == 0) return false;
    for (int c = 0; c < kRuns; ++c) {
      if (!Has(look, c)) continue;
      std::uint64_t x, z;
      std::memcpy(&x, a + c * kRun, kRun);
      std::memcpy(&z, b + c * kRun, kRun);
      if (x != z) dirty[c] = any = true;
    }
    return any;
  }
  for (int c = 0; c < kRuns; ++c) {
    for (int i = c * kRun; i < (c + 1) * kRun; ++i) {
      if (a[i] != b[i] || ((recoloured >> (a[i] & 15)) & 1) != 0) {
        dirty[c] = any = true;
        break;
      }
    }
  }
  return any;
}

// Writes `value` as one pixel of `bytes` bytes, in the order the target's format keeps it.
void Put(std::uint8_t* at, std::uint32_t value, int bytes) {
  switch (bytes) {
    case 4: {
      std::memcpy(at, &value, 4);
      break;
    }
    case 2: {
      const auto v = static_cast<std::uint16_t>(value);
      std::memcpy(at, &v, 2);
      break;
    }
    case 1: *at = static_cast<std::uint8_t>(value); break;
    default: {  // 3 bytes: the low byte first on a little-endian machine, as SDL keeps them
      const std::uint32_t probe = 1;
      const bool little = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
      for (int i = 0; i < 3; ++i)
        at[little ? i : 2 - i] = static_cast<std::uint8_t>(value >> (8 * i));
      break;
    }
  }
}

}  // namespace

std::vector<FrameRect> ChangedRects(const std::uint8_t* now, const std::uint8_t* shown,
                                    std::uint16_t recoloured, const DrawnArea& drawn) {
  std::vector<FrameRect> rects;
  if (recoloured == 0 && drawn.Empty()) return rects;
  for (int band = 0; band < kBands; ++band) {
    // A recoloured pixel may be anywhere; a changed one only where it was drawn.
    if (recoloured == 0 && !drawn.Band(band)) continue;
    const std::array<std::uint64_t, 2>& look = drawn.Runs(band);
    bool dirty[kRuns] = {};
    int first = -1, last = -1;
    for (int y = band * kBand; y < (band + 1) * kBand; ++y) {
      if (!MarkRow(now, shown, recoloured, y, look, dirty)) continue;
      if (first < 0) first = y;
      last = y;
    }
    if (first < 0) continue;
    for (int c = 0; c < kRuns;) {
      if (!dirty[c]) {
        ++c;
        continue;
      }
      int end = c + 1;  // one past the last dirty run of this rectangle
      for (int next = end; next < kRuns && next - end < kJoinGap; ++next)
        if (dirty[next]) end = next + 1;
      rects.push_back({c * kRun, first, (end - c) * kRun, last - first + 1});
      c = end;
    }
  }
  return rects;
}

void CopyRects(const std::uint8_t* from, std::uint8_t* to, const std::vector<FrameRect>& rects) {
  for (const FrameRect& r : rects)
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * kScreenWidth + r.x;
      std::memcpy(to + at, from + at, static_cast<std::size_t>(r.width));
    }
}

FramePlacement PlaceFrame(int windowWidth, int windowHeight) {
  FramePlacement at;
  at.scale = std::max(1, std::min(windowWidth / kScreenWidth, windowHeight / kScreenHeight));
  at.left = (windowWidth - kScreenWidth * at.scale) / 2;
  at.top = (windowHeight - kScreenHeight * at.scale) / 2;
  return at;
}

FrameRect ScaleRect(const std::uint8_t* surface, const FrameRect& r,
                    const std::uint32_t colours[16], const FramePlacement& at,
                    const FrameTarget& target) {
  const int s = at.scale;
  const int x0 = std::max(0, at.left + r.x * s);
  const int x1 = std::min(target.width, at.left + (r.x + r.width) * s);
  const int y0 = std::max(0, at.top + r.y * s);
  const int y1 = std::min(target.height, at.top + (r.y + r.height) * s);
  if (x0 >= x1 || y0 >= y1) return {};
  const int bytes = target.bytesPerPixel;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(x1 - x0) * bytes);
  int builtFor = -1;  // the surface row that `line` holds
  for (int y = y0; y < y1; ++y) {
    const int sy = (y - at.top) / s;
    if (sy != builtFor) {
      // A square at a time: each surface pixel's colour looked up once, not once a target pixel.
      const std::uint8_t* from = surface + sy * kScreenWidth;
      std::uint8_t* to = line.data();
      for (int x = x0, sx = (x0 - at.left) / s; x < x1; ++sx) {
        const std::uint32_t value = colours[from[sx] & 15];
        const int end = std::min(x1, at.left + (sx + 1) * s);
        if (bytes == 4) {
          for (; x < end; ++x, to += 4) std::memcpy(to, &value, 4);
        } else {
          for (; x < end; ++x, to += bytes) Put(to, value, bytes);
        }
      }
      builtFor = sy;
    }
    std::memcpy(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + x0 * bytes,
                line.data(), line.size());
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace kelmo

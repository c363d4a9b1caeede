/*
 * Turns the bytes of an xwd screenshot into 0xRRGGBB pixels, finds the 640x480 surface in them and
 * reads its colours and text rows back. ReadXwd checks the header before it touches a pixel, and
 * its result goes to PlaceSurface, whose scale and offsets SurfaceRgb and ShotRow then need.
 * Nothing is kept between calls, so a placement must be used with the screenshot it was computed
 * from.
 */
#include "tests/window/xwd.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "platform/video.h"
#include "tests/support/screen_text.h"

namespace kelmo::test {

namespace {

// The caller must make sure that at + 3 lies inside b, as no bounds are checked here.
std::uint32_t Big32(const std::vector<unsigned char>& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The value of `mask` scaled to 0..255.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // Without this the loop below would never find a set bit to stop at.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const std::uint32_t top = mask >> shift;
  // With mask 0xf800, shift is 11 and top 31, so a field of 16 gives 16 * 255 / 31 = 131, and 31
  // gives 255.
  return ((pixel & mask) >> shift) * 255 / top;
}

}  // namespace

Screenshot ReadXwd(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
  if (b.size() < 100) throw std::runtime_error(file.string() + ": too short for an XWD header");
  // The header: 25 big-endian 32-bit fields.
  auto field = [&](int n) { return Big32(b, 4 * static_cast<std::size_t>(n)); };
  const std::uint32_t headerSize = field(0), version = field(1), format = field(2);
  const std::uint32_t width = field(4), height = field(5), byteOrder = field(7);
  const std::uint32_t bitsPerPixel = field(11), bytesPerLine = field(12);
  const std::uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16);
  const std::uint32_t colours = field(19);
  if (version != 7) throw std::runtime_error(file.string() + ": not an XWD version 7 file");
  if (format != 2) throw std::runtime_error(file.string() + ": not a ZPixmap");
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
    throw std::runtime_error(file.string() + ": " + std::to_string(bitsPerPixel) + " bits a pixel");
  if (width == 0 || height == 0 || width > 16384 || height > 16384)
    throw std::runtime_error(file.string() + ": implausible size");
  // The colour map lies between header and pixels, 12 bytes an entry.
  const std::size_t data = std::size_t{headerSize} + std::size_t{colours} * 12;
  const std::size_t bytes = bitsPerPixel / 8;
  // Lines may be padded, so bytesPerLine can exceed width * bytes; this check keeps every b[at +
  // k] below in range.
  if (bytesPerLine < width * bytes || data + std::size_t{bytesPerLine} * height > b.size())
    throw std::runtime_error(file.string() + ": truncated");

  Screenshot shot;
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  shot.pixels.resize(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = data + std::size_t{y} * bytesPerLine + x * bytes;
      std::uint32_t v = 0;
      for (std::size_t k = 0; k < bytes; ++k) {
        const std::uint32_t byte = b[at + k];
        // Byte order 0 puts the lowest byte first: 34 12 reads as 0x1234.
        v |= byteOrder == 0 ? byte << (8 * k) : byte << (8 * (bytes - 1 - k));
      }
      shot.pixels[std::size_t{y} * width + x] =
          Channel(v, redMask) << 16 | Channel(v, greenMask) << 8 | Channel(v, blueMask);
    }
  }
  return shot;
}

Placement PlaceSurface(const Screenshot& shot) {
  Placement at;
  // A 1366x768 shot gives min(2, 1) = 1, left 363 and top 144. A shot smaller than the surface
  // still gets scale 1, and its offsets can be negative.
  at.scale = std::max(1, std::min(shot.width / kScreenWidth, shot.height / kScreenHeight));
  at.left = (shot.width - kScreenWidth * at.scale) / 2;
  at.top = (shot.height - kScreenHeight * at.scale) / 2;
  return at;
}

std::uint32_t SurfaceRgb(const Screenshot& shot, const Placement& at, int x, int y) {
  const int sx = at.left + x * at.scale, sy = at.top + y * at.scale;
  // Surface pixels cut off by the screenshot's edge count as black.
  if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) return 0;
  return shot.At(sx, sy);
}

std::string ShotRow(const Screenshot& shot, const Placement& at, int row) {
  std::map<std::uint32_t, int> ids{{0, 0}};
  auto colourAt = [&](int x, int y) {
    const auto [it, added] = ids.try_emplace(SurfaceRgb(shot, at, x, y), 0);
    // The size already includes the new entry, so the first colour other than black becomes 1;
    // these numbers follow the order of reading, not the palette.
    if (added) it->second = static_cast<int>(ids.size()) - 1;
    return it->second;
  };
  return ScreenRow(colourAt, row);
}

}  // namespace kelmo::test

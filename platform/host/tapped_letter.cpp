/*
 * Reads a character back from the picture by comparing the pixels of one colour in a text cell
 * with the font's glyphs.
 */
#include "platform/host/tapped_letter.h"

#include <array>
#include <cstring>

#include "platform/font.h"
#include "platform/video.h"

namespace kelmo {

char TappedLetter(const std::uint8_t* pixels, int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  constexpr int kCellWidth = 8, kCellHeight = 16;
  // Integer division rounds down to the cell's corner: (13, 20) gives (8, 16).
  const int x0 = x / kCellWidth * kCellWidth, y0 = y / kCellHeight * kCellHeight;
  std::array<unsigned char, kCellHeight> ink{};
  bool any = false;
  for (int r = 0; r < kCellHeight; ++r) {
    const std::uint8_t* line = pixels + (y0 + r) * kScreenWidth + x0;
    // The leftmost pixel goes to the top bit, the order the comparison with the font's rows relies
    // on.
    for (int b = 0; b < kCellWidth; ++b)
      if (line[b] == colour) ink[r] = static_cast<unsigned char>(ink[r] | (0x80 >> b));
    any = any || ink[r] != 0;
  }
  if (!any) return 0;
  // The printable characters only: the glyphs of several control codes repeat others'.
  for (int c = '!'; c <= '~'; ++c)
    if (std::memcmp(&kFont8x16[kCellHeight * c], ink.data(), kCellHeight) == 0)
      return static_cast<char>(c);
  return 0;
}

}  // namespace kelmo

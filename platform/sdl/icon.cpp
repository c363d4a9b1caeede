#include "platform/sdl/icon.h"

namespace kelmo {

std::array<std::uint32_t, kIconSize * kIconSize> IconPixels() {
  constexpr std::uint32_t kBlack = 0xff000000, kGrey = 0xffaaaaaa, kWhite = 0xffffffff,
                          kYellow = 0xffffff55, kRed = 0xffaa0000, kGreen = 0xff55ff55;
  std::array<std::uint32_t, kIconSize * kIconSize> icon;
  icon.fill(kBlack);
  auto fill = [&](int x1, int y1, int x2, int y2, std::uint32_t colour) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) icon[y * kIconSize + x] = colour;
  };
  // The frame, two pixels wide, with the window in its top edge.
  fill(0, 0, 31, 1, kGrey);
  fill(0, 30, 31, 31, kGrey);
  fill(0, 0, 1, 31, kGrey);
  fill(30, 0, 31, 31, kGrey);
  fill(19, 0, 26, 1, kWhite);
  // Two boxes of the playfield.
  fill(5, 6, 10, 11, kRed);
  fill(8, 17, 13, 22, kGreen);
  // The snake: in from the left, a turn, up and into the window.
  fill(2, 26, 22, 27, kYellow);
  fill(21, 2, 22, 27, kYellow);
  return icon;
}

}  // namespace kelmo

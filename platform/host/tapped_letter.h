#pragma once
#include <cstdint>

namespace kelmo {

// The key letters are drawn in light red (text colour 12) over black.
constexpr int kKeyLetterColour = 12;

// The character whose glyph is drawn in `colour` in the text cell under picture point (x, y)
// of `pixels` (colour numbers, kScreenWidth x kScreenHeight, rows): a tap there presses it.
// 0 outside the picture, for a cell with no pixel of that colour, or for one whose pixels of
// that colour are no printable character (a heart mark, a box's edge through it).
char TappedLetter(const std::uint8_t* pixels, int x, int y, int colour = kKeyLetterColour);

}  // namespace kelmo

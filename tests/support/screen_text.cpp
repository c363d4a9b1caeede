/*
 * Turns pixels back into text by comparing each 8x16 cell with the font's glyphs; ScreenRow
 * strings together what CellChar gives for neighbouring cells.
 */
#include "tests/support/screen_text.h"

#include "platform/font.h"

namespace kelmo::test {

char CellChar(const std::function<int(int, int)>& colourAt, int row, int column, int* colour) {
  // Rows and columns count from 1: row 2, column 3 starts at pixel (16, 16).
  const int x0 = 8 * (column - 1), y0 = 16 * (row - 1);
  unsigned char bits[16];
  int fg = 0;
  for (int r = 0; r < 16; ++r) {
    bits[r] = 0;
    for (int c = 0; c < 8; ++c) {
      const int v = colourAt(x0 + c, y0 + r);
      if (v == 0) continue;
      if (fg == 0) fg = v;
      if (v != fg) return '?';
      bits[r] |= static_cast<unsigned char>(0x80 >> c);
    }
  }
  if (colour) *colour = fg;
  if (fg == 0) return ' ';
  // The lowest matching code wins; the space is passed over because blank cells have already
  // returned.
  for (int ch = 1; ch < 256; ++ch) {
    if (ch == ' ') continue;
    bool same = true;
    for (int r = 0; r < 16 && same; ++r) same = kFont8x16[16 * ch + r] == bits[r];
    if (same) return static_cast<char>(ch);
  }
  return '?';
}

std::string ScreenRow(const std::function<int(int, int)>& colourAt, int row, int column,
                      int length) {
  std::string s;
  for (int c = column; c < column + length; ++c) s += CellChar(colourAt, row, c);
  return s;
}

}  // namespace kelmo::test

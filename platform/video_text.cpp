// The 80x30 text grid over the surface: cursor, opaque glyphs and the record of what each
// cell shows.
#include <algorithm>

#include "platform/font.h"
#include "platform/number_format.h"
#include "platform/video.h"

namespace kelmo {

namespace {
// Prints text by painting each character's 8x16 glyph into the pixels and recording the character
// in cells_, so the grid can be read back without looking at the picture. Locate and NextRow keep
// the text cursor inside the grid, which DrawGlyph relies on because it writes unclipped.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
}  // namespace

void Video::SetTextColour(int colour) { textColour_ = colour & 15; }

void Video::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kTextRows);
  column_ = std::clamp(column, 1, kTextColumns);
}

void Video::DrawGlyph(int row, int column, unsigned char c) {
  const unsigned char* glyph = &kFont8x16[kCellHeight * c];
  const int x0 = kCellWidth * (column - 1), y0 = kCellHeight * (row - 1);
  const auto ink = static_cast<std::uint8_t>(textColour_);
  Mark(x0, y0, x0 + kCellWidth - 1, y0 + kCellHeight - 1);
  for (int r = 0; r < kCellHeight; ++r) {
    std::uint8_t* line = &pixels_[(y0 + r) * kScreenWidth + x0];
    // The glyph byte's highest bit is its leftmost pixel.
    for (int b = 0; b < kCellWidth; ++b) line[b] = (glyph[r] & (0x80 >> b)) ? ink : 0;
  }
}

// No scrolling: the game never prints below row 30, so the cursor stays on it.
void Video::NextRow() {
  column_ = 1;
  if (row_ < kTextRows) ++row_;
}

void Video::PrintText(std::string_view text, bool endLine) {
  for (const char ch : text) {
    DrawGlyph(row_, column_, static_cast<unsigned char>(ch));
    cells_[(row_ - 1) * kTextColumns + column_ - 1] = ch;
    // Wraps as soon as column 80 is filled, so 80 characters from column 1 of row 5 with endLine
    // leave the cursor on row 7.
    if (++column_ > kTextColumns) NextRow();
  }
  if (endLine) NextRow();
  // An empty text may move the cursor but changes no pixels.
  if (!text.empty()) ++version_;
}

void Video::PrintNumber(double x, bool endLine) { PrintText(FormatNumber(x), endLine); }

void Video::ClearCells(int x1, int y1, int x2, int y2) {
  for (int row = 1; row <= kTextRows; ++row) {
    if (kCellHeight * (row - 1) < y1 || kCellHeight * row - 1 > y2) continue;
    for (int column = 1; column <= kTextColumns; ++column) {
      if (kCellWidth * (column - 1) < x1 || kCellWidth * column - 1 > x2) continue;
      cells_[(row - 1) * kTextColumns + column - 1] = ' ';
    }
  }
}

char Video::CellText(int row, int column) const {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return ' ';
  return cells_[(row - 1) * kTextColumns + column - 1];
}

std::string Video::RowText(int row, int column, int length) const {
  std::string s;
  // Positions outside the grid come back as spaces, so the result has `length` characters, or none
  // if that is not positive.
  for (int c = column; c < column + length; ++c) s += CellText(row, c);
  return s;
}

}  // namespace kelmo

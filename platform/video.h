#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/palette.h"

namespace kelmo {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kTextRows = 30;
inline constexpr int kTextColumns = 80;

// Colour numbers of a captured rectangle, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Where the surface was drawn into since a back end last looked: 8-pixel runs of 16-row bands
// (a text row), marked as the pixels are written, so that a present looks only there.
class DrawnArea {
 public:
  static constexpr int kRun = 8;
  static constexpr int kBand = 16;
  static constexpr int kRuns = kScreenWidth / kRun;
  static constexpr int kBands = kScreenHeight / kBand;

  // A pixel or a rectangle (corners inclusive) inside the surface.
  void Mark(int x, int y) {
    const int run = x / kRun, band = y / kBand;
    runs_[band][run >> 6] |= std::uint64_t{1} << (run & 63);
    bands_ |= std::uint32_t{1} << band;
  }
  void Mark(int x1, int y1, int x2, int y2) {
    const int first = x1 / kRun, last = x2 / kRun;
    std::uint64_t low = 0, high = 0;  // runs 0-63, 64-79
    for (int run = first; run <= last; ++run)
      (run < 64 ? low : high) |= std::uint64_t{1} << (run & 63);
    for (int band = y1 / kBand; band <= y2 / kBand; ++band) {
      runs_[band][0] |= low;
      runs_[band][1] |= high;
      bands_ |= std::uint32_t{1} << band;
    }
  }
  void Clear() {
    if (bands_ == 0) return;
    runs_ = {};
    bands_ = 0;
  }
  bool Empty() const { return bands_ == 0; }
  bool Band(int band) const { return ((bands_ >> band) & 1) != 0; }
  // Runs 0-63 and 64-79 of a band, a bit each.
  const std::array<std::uint64_t, 2>& Runs(int band) const { return runs_[band]; }
  static DrawnArea Whole() {
    DrawnArea a;
    a.Mark(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    return a;
  }

 private:
  std::array<std::array<std::uint64_t, 2>, kBands> runs_{};
  std::uint32_t bands_ = 0;
};

enum class Direction { kUp, kDown, kLeft, kRight };

// One move of DrawPath: a drawn or blind move by n pixels, or a change of the drawing colour.
struct PathMove {
  enum class Kind { kMove, kColour };
  Kind kind = Kind::kMove;
  Direction direction = Direction::kUp;
  int length = 0;
  bool drawn = true;
  int colour = 15;

  static PathMove Draw(Direction d, int n) { return {Kind::kMove, d, n, true, 0}; }
  static PathMove Blind(Direction d, int n) { return {Kind::kMove, d, n, false, 0}; }
  static PathMove Colour(int c) { return {Kind::kColour, Direction::kUp, 0, false, c}; }
};

// The 640x480 surface of colour numbers, its palette and the 80x30 text grid over it. The
// surface is the game's collision map: GetPixel returns exactly the colour last written.
class Video {
 public:
  Video();

  void SetGraphicsMode();
  void ClearScreen();
  void ClearPlayfield();
  void DrawLine(int x1, int y1, int x2, int y2, int colour);
  void DrawBox(int x1, int y1, int x2, int y2, int colour);
  void FillBox(int x1, int y1, int x2, int y2, int colour);
  void SetPixel(int x, int y, int colour) {
    cursorX_ = x;
    cursorY_ = y;
    if (Inside(x, y)) {
      pixels_[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour & 15);
      Mark(x, y);
      ++version_;
    }
  }
  int GetPixel(int x, int y) const {  // -1 outside the surface
    return Inside(x, y) ? pixels_[y * kScreenWidth + x] : -1;
  }
  void DrawCircle(int x, int y, double radius, int colour);
  void FloodFill(int x, int y, int colour);
  void DrawPath(std::initializer_list<PathMove> moves);
  void SetPaletteEntry(int n, long value);
  void RestorePalette();
  // Corners in any order; points outside the surface are held as 0.
  Image CaptureImage(int x1, int y1, int x2, int y2) const;
  void StampImageOr(int x, int y, const Image& image);
  // Puts the image's colour numbers exactly, the graphics cursor untouched: for what the
  // services draw over the game's picture for a while (the line entry's cursor).
  void PutImage(int x, int y, const Image& image);

  void SetTextColour(int colour);
  // Rows 1..30 and columns 1..80; a position outside is moved to the nearest cell.
  void Locate(int row, int column);
  // Opaque: each cell gets its glyph in the text colour on 0. The grid does not scroll: the
  // cursor never goes below row 30, so text run past the last row overwrites row 30.
  void PrintText(std::string_view text, bool endLine);
  void PrintNumber(double x, bool endLine);
  // Locate, then PrintText.
  void PrintAt(int row, int column, std::string_view text, bool endLine = true) {
    Locate(row, column);
    PrintText(text, endLine);
  }

  // Read access, for the back ends and the tests.
  const std::uint8_t* Pixels() const { return pixels_.data(); }
  const Palette& CurrentPalette() const { return palette_; }
  int TextColour() const { return textColour_; }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  // The character last printed in a cell (space after a clear of the screen or of the
  // playfield under it); rows and columns from 1, ' ' outside the grid.
  char CellText(int row, int column) const;
  // Cells `column` .. `column + length - 1` of a row as printed.
  std::string RowText(int row, int column = 1, int length = kTextColumns) const;
  // Changes whenever what the screen shows changes (pixels or palette).
  std::uint64_t Version() const { return version_; }
  // Every pixel written since the last ForgetDrawn lies in it (the palette is not tracked):
  // a back end that has shown the surface forgets it, and looks only there the next time.
  const DrawnArea& Drawn() const { return drawn_; }
  void ForgetDrawn() { drawn_.Clear(); }
  // Counts the drawings into a 16-row band, never reset: whoever keeps something worked out
  // from a band's pixels (a recording's picture digest) sees by it that they may have changed.
  std::uint64_t BandWrites(int band) const { return bandWrites_[band]; }

 private:
  static bool Inside(int x, int y) {
    return static_cast<unsigned>(x) < kScreenWidth && static_cast<unsigned>(y) < kScreenHeight;
  }
  void Plot(int x, int y, int colour) {  // clipped, no version change
    if (Inside(x, y)) {
      pixels_[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour & 15);
      Mark(x, y);
    }
  }
  // Every write of pixels is marked, for the back ends and for BandWrites.
  void Mark(int x, int y) {
    drawn_.Mark(x, y);
    ++bandWrites_[y / DrawnArea::kBand];
  }
  void Mark(int x1, int y1, int x2, int y2) {
    drawn_.Mark(x1, y1, x2, y2);
    for (int band = y1 / DrawnArea::kBand; band <= y2 / DrawnArea::kBand; ++band)
      ++bandWrites_[band];
  }
  void FillRect(int x1, int y1, int x2, int y2, int colour);  // clipped, no version change
  void Line(int x1, int y1, int x2, int y2, int colour);      // clipped, no version change
  // Forgets the characters of the cells that lie wholly inside the rectangle.
  void ClearCells(int x1, int y1, int x2, int y2);
  void DrawGlyph(int row, int column, unsigned char c);
  void NextRow();

  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels_{};
  Palette palette_;
  std::array<char, kTextRows * kTextColumns> cells_{};
  int textColour_ = 15;
  int row_ = 1;
  int column_ = 1;
  int cursorX_ = 0;  // graphics cursor
  int cursorY_ = 0;
  std::uint64_t version_ = 0;
  DrawnArea drawn_ = DrawnArea::Whole();  // nothing shown yet
  std::array<std::uint64_t, DrawnArea::kBands> bandWrites_{};
};

}  // namespace kelmo

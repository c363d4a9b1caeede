// The pixel surface: clearing, drawing, filling, images and the palette.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/video.h"

namespace kelmo {

// Holds the picture as one colour number, 0 to 15, per byte and changes it or copies parts of it
// out. Lines, boxes, circles and paths go through FillRect, Line or Plot, which clip and mark but
// leave the version alone, so the public method raises it once per drawing. Clears of the whole
// screen, flood fills and OR stamps write the bytes themselves and therefore mark them too. The
// shape methods also move the graphics cursor, from which DrawPath starts. Palette changes touch
// no pixels, only the version.
Video::Video() : palette_(kStartingPalette) {
  cells_.fill(' ');
  // Counted on from where no surface counted before, so that one made where another was is
  // not taken for it by whoever kept something of the other's bands.
  static std::atomic<std::uint64_t> surfaces{0};
  // The first surface counts from 1 << 40 and the second from 2 << 40, so their counts stay apart
  // for 2^40 drawings into a band.
  bandWrites_.fill(++surfaces << 40);
}

void Video::SetGraphicsMode() {
  ClearScreen();
  palette_ = kStartingPalette;
}

void Video::ClearScreen() {
  pixels_.fill(0);
  Mark(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  cells_.fill(' ');
  row_ = 1;
  column_ = 1;
  ++version_;
}

void Video::ClearPlayfield() {
  // Pixel row 0, pixel column 0 and the rows from 397 down are kept. Text row 25 covers pixel rows
  // 384 to 399, so only cells in rows 2 to 24 and columns 2 to 80 are forgotten.
  constexpr int x1 = 1, y1 = 1, x2 = 639, y2 = 396;
  FillRect(x1, y1, x2, y2, 0);
  ClearCells(x1, y1, x2, y2);
  ++version_;
}

void Video::FillRect(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  if (x1 > x2 || y1 > y2) return;
  const auto c = static_cast<std::uint8_t>(colour & 15);
  // Mark indexes the bands unchecked, so it must follow the clipping and the empty test.
  Mark(x1, y1, x2, y2);
  for (int y = y1; y <= y2; ++y) {
    std::uint8_t* row = &pixels_[y * kScreenWidth];
    std::fill(row + x1, row + x2 + 1, c);
  }
}

// Bresenham's algorithm with one error term for both axes, both ends plotted. From (0,0) to (2,1)
// it gives (0,0), (1,1), (2,1), but drawn backwards the middle point is (1,0), so swapping the
// ends can change the collision map.
void Video::Line(int x1, int y1, int x2, int y2, int colour) {
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Video::DrawLine(int x1, int y1, int x2, int y2, int colour) {
  Line(x1, y1, x2, y2, colour);
  cursorX_ = x2;
  cursorY_ = y2;
  ++version_;
}

void Video::DrawBox(int x1, int y1, int x2, int y2, int colour) {
  Line(x1, y1, x2, y1, colour);
  Line(x2, y1, x2, y2, colour);
  Line(x2, y2, x1, y2, colour);
  Line(x1, y2, x1, y1, colour);
  cursorX_ = x2;
  cursorY_ = y2;
  ++version_;
}

void Video::FillBox(int x1, int y1, int x2, int y2, int colour) {
  FillRect(x1, y1, x2, y2, colour);
  // FillRect orders and clips its own copies, so the cursor lands on the second corner as passed.
  cursorX_ = x2;
  cursorY_ = y2;
  ++version_;
}

// The outline is the rim of the digital disc x*x + y*y <= r*(r+1) (for a whole radius the
// points of the classic midpoint circle): the disc's points with a 4-neighbour outside it.
// Every 4-connected way out of the disc crosses the rim, so a fill from the centre in the
// rim's colour stays inside.
void Video::DrawCircle(int x, int y, double radius, int colour) {
  cursorX_ = x;
  cursorY_ = y;
  const double r = radius > 0 ? radius : 0;
  const double limit = r * (r + 1);
  const auto inDisc = [limit](int i, int j) { return double(i) * i + double(j) * j <= limit; };
  // One step beyond the rounded radius covers the whole disc. Radius 1 gives a limit of 2: the
  // disc is a 3x3 block and all but its centre is rim. Radius 0 or less plots the centre alone.
  const int extent = static_cast<int>(std::lround(r)) + 1;
  for (int j = -extent; j <= extent; ++j) {
    for (int i = -extent; i <= extent; ++i) {
      if (!inDisc(i, j)) continue;
      if (!inDisc(i - 1, j) || !inDisc(i + 1, j) || !inDisc(i, j - 1) || !inDisc(i, j + 1)) {
        Plot(x + i, y + j, colour);
      }
    }
  }
  ++version_;
}

void Video::FloodFill(int x, int y, int colour) {
  cursorX_ = x;
  cursorY_ = y;
  const auto c = static_cast<std::uint8_t>(colour & 15);
  if (!Inside(x, y) || pixels_[y * kScreenWidth + x] == c) return;
  auto at = [this](int px, int py) -> std::uint8_t& { return pixels_[py * kScreenWidth + px]; };

  // Scanline fill: each entry is a point of a run still to be painted.
  std::vector<std::pair<int, int>> pending{{x, y}};
  while (!pending.empty()) {
    const auto [px, py] = pending.back();
    pending.pop_back();
    // A point can be queued from more than one run and be painted before its turn comes.
    if (at(px, py) == c) continue;
    int left = px, right = px;
    while (left > 0 && at(left - 1, py) != c) --left;
    while (right < kScreenWidth - 1 && at(right + 1, py) != c) ++right;
    std::fill(&at(left, py), &at(right, py) + 1, c);
    Mark(left, py, right, py);
    for (const int ny : {py - 1, py + 1}) {
      if (ny < 0 || ny >= kScreenHeight) continue;
      for (int i = left; i <= right; ++i) {
        // Queues only the first open pixel of each stretch above or below, since the widening to
        // left and right finds the rest. The i == left test also keeps i - 1 from leaving the row.
        if (at(i, ny) != c && (i == left || at(i - 1, ny) == c)) pending.emplace_back(i, ny);
      }
    }
  }
  ++version_;
}

void Video::DrawPath(std::initializer_list<PathMove> moves) {
  // The position carries over from earlier drawing, but the colour starts at 15 in each call.
  int x = cursorX_, y = cursorY_, colour = 15;
  for (const PathMove& m : moves) {
    if (m.kind == PathMove::Kind::kColour) {
      colour = m.colour;
      continue;
    }
    int nx = x, ny = y;
    switch (m.direction) {
      case Direction::kUp: ny -= m.length; break;
      case Direction::kDown: ny += m.length; break;
      case Direction::kLeft: nx -= m.length; break;
      case Direction::kRight: nx += m.length; break;
    }
    if (m.drawn) Line(x, y, nx, ny, colour);
    x = nx;
    y = ny;
  }
  cursorX_ = x;
  cursorY_ = y;
  ++version_;
}

void Video::SetPaletteEntry(int n, long value) {
  if (n < 0 || n >= static_cast<int>(palette_.size())) return;
  palette_[n] = PaletteValue(value);
  ++version_;
}

void Video::RestorePalette() {
  palette_ = kStartingPalette;
  ++version_;
}

Image Video::CaptureImage(int x1, int y1, int x2, int y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Image image;
  image.width = x2 - x1 + 1;
  image.height = y2 - y1 + 1;
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      image.pixels.push_back(static_cast<std::uint8_t>(std::max(GetPixel(x, y), 0)));
    }
  }
  return image;
}

void Video::StampImageOr(int x, int y, const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    return;
  }
  for (int j = 0; j < image.height; ++j) {
    for (int i = 0; i < image.width; ++i) {
      if (!Inside(x + i, y + j)) continue;
      // ORs colour numbers, not RGB: 5 over 2 gives 7, and 0 leaves the pixel as it was.
      pixels_[(y + j) * kScreenWidth + x + i] |=
          static_cast<std::uint8_t>(image.pixels[j * image.width + i] & 15);
      Mark(x + i, y + j);
    }
  }
  ++version_;
}

void Video::PutImage(int x, int y, const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    return;
  }
  for (int j = 0; j < image.height; ++j) {
    for (int i = 0; i < image.width; ++i) Plot(x + i, y + j, image.pixels[j * image.width + i]);
  }
  ++version_;
}

}  // namespace kelmo

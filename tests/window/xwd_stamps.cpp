// Reads the multi-function boxes of the last challenge stage back from an xwd screenshot of the
// game's window: kelmo_xwd_stamps FILE.xwd
// The box is 14 x 14 pixels in four 7 x 7 quarters (top left colour 1, bottom left 10, top
// right 8, bottom right 5), drawn at (10, 10) as the model and stamped over the playfield by
// OR. Prints four lines:
//   model N    pixels of the model square that show neither their quarter's colour nor an OR
//              mix of it with a box found over them
//   whole N    boxes elsewhere whose quarters show exactly their four colours
//   mixed N    places where a box fits only through OR mixes: every pixel holds its quarter's
//              colour, some together with another box's (in a pile of boxes a place beside
//              one may fit as well)
//   foreign N  playfield pixels in a colour that neither the boxes, their mixes, the snake
//              nor black can give
// A colour is read back through the palette of a level: entries 1 and 15 both red 55, so a
// red pixel may be either.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/palette.h"
#include "platform/video.h"
#include "tests/window/xwd.h"

namespace {

using namespace kelmo;

constexpr int kSize = 14, kHalf = 7;
constexpr int kModelX = 10, kModelY = 10;
constexpr int kTopLeft = 1, kBottomLeft = 10, kTopRight = 8, kBottomRight = 5;
constexpr int kSnake = 14;
// Inside the frame and its two black rings.
constexpr int kLeft = 4, kTop = 4, kRight = 636, kBottom = 392;
// The top-left corners the game stamps boxes at.
constexpr int kStampLeft = 3, kStampTop = 4, kStampRight = 625, kStampBottom = 378;

using Colours = unsigned;  // a set of colour numbers, bit n for colour n

Palette LevelPalette() {
  Palette p = kStartingPalette;
  p[1] = p[15] = PaletteValue(55);
  p[2] = PaletteValue(63 + 63 * 256 + 63 * 65536L);
  return p;
}

// The colour numbers that could show as rgb; none for a colour the palette does not have.
Colours Read(const Palette& palette, std::uint32_t rgb) {
  Colours set = 0;
  for (int n = 0; n < 16; ++n) {
    const Rgb c = palette[n];
    const int want[3] = {ToByte(c.r), ToByte(c.g), ToByte(c.b)};
    bool near = true;
    for (int k = 0; k < 3; ++k) {
      near = near && std::abs(static_cast<int>(rgb >> (16 - 8 * k) & 0xff) - want[k]) <= 8;
    }
    if (near) set |= 1u << n;
  }
  return set;
}

// Every OR of one or more of the quarter colours.
Colours Mixes() {
  const int quarters[4] = {kTopLeft, kBottomLeft, kTopRight, kBottomRight};
  Colours set = 0;
  for (int pick = 1; pick < 16; ++pick) {
    int c = 0;
    for (int k = 0; k < 4; ++k)
      if (pick >> k & 1) c |= quarters[k];
    set |= 1u << c;
  }
  return set;
}

int QuarterAt(int dx, int dy) {
  if (dx < kHalf) return dy < kHalf ? kTopLeft : kBottomLeft;
  return dy < kHalf ? kTopRight : kBottomRight;
}

// The box colours that hold all the bits of colour q.
Colours Holding(int q) {
  Colours set = 0;
  for (int c = 0; c < 16; ++c)
    if ((c & q) == q) set |= 1u << c;
  return set & Mixes();
}

// The colours each surface pixel could be.
struct Field {
  std::vector<Colours> colours;
  explicit Field(const test::Screenshot& shot) : colours(kScreenWidth * kScreenHeight) {
    const test::Placement at = test::PlaceSurface(shot);
    const Palette palette = LevelPalette();
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        colours[y * kScreenWidth + x] = Read(palette, test::SurfaceRgb(shot, at, x, y));
  }
  Colours At(int x, int y) const { return colours[y * kScreenWidth + x]; }
};

enum class Box { kNone, kWhole, kMixed };

// Whether a box stamped at (x, y) shows there. The frame's black rings, drawn after the
// stamps, wipe the edges of the boxes stamped next to them; those pixels tell nothing.
Box BoxAt(const Field& f, int x, int y) {
  bool whole = true;
  for (int dy = 0; dy < kSize; ++dy) {
    for (int dx = 0; dx < kSize; ++dx) {
      if (x + dx < kLeft || x + dx > kRight) continue;
      const int q = QuarterAt(dx, dy);
      const Colours c = f.At(x + dx, y + dy);
      if ((c & Holding(q)) == 0) return Box::kNone;
      whole = whole && (c & (1u << q)) != 0;
    }
  }
  return whole ? Box::kWhole : Box::kMixed;
}

struct Spot {
  int x, y;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelmo_xwd_stamps FILE.xwd\n");
    return 2;
  }
  try {
    const Field f(test::ReadXwd(argv[1]));

    // Every place the game can stamp a box at.
    int whole = 0;
    std::vector<Spot> boxes;
    for (int y = kStampTop; y <= kStampBottom; ++y) {
      for (int x = kStampLeft; x <= kStampRight; ++x) {
        if (x == kModelX && y == kModelY) continue;
        const Box b = BoxAt(f, x, y);
        if (b == Box::kNone) continue;
        whole += b == Box::kWhole;
        boxes.push_back({x, y});
      }
    }

    // A model pixel in another colour than its quarter's is explained only by a box over it.
    int apart = 0;
    for (int dy = 0; dy < kSize; ++dy) {
      for (int dx = 0; dx < kSize; ++dx) {
        const int x = kModelX + dx, y = kModelY + dy, q = QuarterAt(dx, dy);
        const Colours c = f.At(x, y);
        if (c & (1u << q)) continue;
        bool covered = false;
        for (const Spot& b : boxes)
          covered = covered || (b.x <= x && x < b.x + kSize && b.y <= y && y < b.y + kSize);
        apart += !covered || (c & Holding(q)) == 0;
      }
    }

    const Colours seen = Mixes() | 1u << 0 | 1u << kSnake;
    long foreign = 0;
    for (int y = kTop; y <= kBottom; ++y)
      for (int x = kLeft; x <= kRight; ++x) foreign += (f.At(x, y) & seen) == 0;

    std::printf("model %d\nwhole %d\nmixed %d\nforeign %ld\n", apart, whole,
                static_cast<int>(boxes.size()) - whole, foreign);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelmo_xwd_stamps: %s\n", e.what());
    return 1;
  }
}

#include "platform/host/frame_step.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace kelmo {
namespace {

using Surface = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

bool Covered(const std::vector<FrameRect>& rects, int x, int y) {
  for (const FrameRect& r : rects)
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  return false;
}

long Area(const std::vector<FrameRect>& rects) {
  long area = 0;
  for (const FrameRect& r : rects) area += long{r.width} * r.height;
  return area;
}

// A screen with a little of everything: boxes of several colours and a line of text.
Surface Screen() {
  Surface s{};
  for (int y = 100; y < 180; ++y)
    for (int x = 40; x < 200; ++x) s[y * kScreenWidth + x] = 4;
  for (int y = 300; y < 310; ++y)
    for (int x = 600; x < 640; ++x) s[y * kScreenWidth + x] = 9;
  for (int x = 8; x < 300; x += 3) s[460 * kScreenWidth + x] = 14;
  return s;
}

struct Change {
  std::string name;
  std::vector<std::pair<int, int>> pixels;  // set to colour 15
  std::uint16_t recoloured;                 // palette entries changed
  long mostArea;                            // what the rectangles may cover at most
};

TEST(ChangedRects, CoverEveryChangeAndLittleElse) {
  const Change changes[] = {
      {"nothing", {}, 0, 0},
      {"one pixel", {{0, 0}}, 0, 8},
      {"the last pixel", {{639, 479}}, 0, 8},
      {"two pixels of a snake step", {{300, 200}, {301, 200}}, 0, 8},
      {"a run edge", {{7, 50}, {8, 50}}, 0, 16},
      {"two cells far apart in a row", {{100, 450}, {107, 465}, {540, 450}}, 0, 2 * 8 * 16},
      {"a column", {{320, 10}, {320, 200}, {320, 400}}, 0, 3 * 8},
      {"a colour in use", {}, 1 << 4, 160 * 80 + 2 * 8 * 80},
      {"a colour at the right edge", {}, 1 << 9, 40 * 10 + 8 * 10},
      {"a colour nobody uses", {}, 1 << 7, 0},
      {"the background", {}, 1 << 0, kScreenWidth * kScreenHeight},
  };
  const Surface shown = Screen();
  for (const Change& c : changes) {
    Surface now = shown;
    for (auto [x, y] : c.pixels) now[y * kScreenWidth + x] = 15;
    const std::vector<FrameRect> rects =
        ChangedRects(now.data(), shown.data(), c.recoloured, DrawnArea::Whole());
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::uint8_t n = now[y * kScreenWidth + x];
        const bool changed = n != shown[y * kScreenWidth + x] || ((c.recoloured >> n) & 1);
        if (changed && !Covered(rects, x, y)) {
          ADD_FAILURE() << c.name << ": (" << x << "," << y << ") changed and is not redrawn";
          y = kScreenHeight;
          break;
        }
      }
    }
    EXPECT_LE(Area(rects), c.mostArea) << c.name;
    // What the window shows once the rectangles are drawn: the new surface, every pixel.
    Surface after = shown;
    CopyRects(now.data(), after.data(), rects);
    EXPECT_TRUE(after == now) << c.name << ": the shown copy differs after the rectangles";
    for (const FrameRect& r : rects) {
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 &&
                  r.x + r.width <= kScreenWidth && r.y + r.height <= kScreenHeight)
          << c.name << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
  }
}

// A present looks only where the surface was drawn into, and at a recoloured pixel anywhere.
TEST(ChangedRects, LookOnlyWhereDrawnButRecolouredAnywhere) {
  const Surface shown = Screen();
  Surface now = shown;
  now[200 * kScreenWidth + 300] = 15;  // drawn: a snake step
  now[201 * kScreenWidth + 300] = 15;
  DrawnArea drawn;
  drawn.Mark(300, 200, 300, 201);
  drawn.Mark(600, 20);  // drawn over in the same colour: nothing to show
  now[20 * kScreenWidth + 600] = shown[20 * kScreenWidth + 600];
  struct Case {
    const char* name;
    std::uint16_t recoloured;
    bool snake, box;  // the step redrawn, the red box (colour 4) redrawn
  };
  const Case cases[] = {
      {"the step only", 0, true, false},
      {"the step and a recoloured box outside the drawn area", 1 << 4, true, true},
  };
  for (const Case& c : cases) {
    const std::vector<FrameRect> rects =
        ChangedRects(now.data(), shown.data(), c.recoloured, drawn);
    EXPECT_EQ(Covered(rects, 300, 200) && Covered(rects, 300, 201), c.snake) << c.name;
    EXPECT_EQ(Covered(rects, 40, 100) && Covered(rects, 199, 179), c.box) << c.name;
    EXPECT_FALSE(Covered(rects, 600, 20)) << c.name;
    EXPECT_LE(Area(rects), 8 * 2 + (c.box ? 160 * 80 + 2 * 8 * 80 : 0)) << c.name;
  }
  EXPECT_TRUE(ChangedRects(now.data(), shown.data(), 0, DrawnArea{}).empty());
}

TEST(PlaceFrame, LargestWholeScaleCentred) {
  struct Case {
    int width, height;
    FramePlacement at;
  };
  const Case cases[] = {
      {640, 480, {1, 0, 0}},       {1279, 959, {1, 319, 239}}, {1280, 960, {2, 0, 0}},
      {1600, 1200, {2, 160, 120}}, {1920, 1080, {2, 320, 60}}, {3840, 2160, {4, 640, 120}},
      {600, 400, {1, -20, -40}},  // smaller than the picture: cut evenly
  };
  for (const Case& c : cases) {
    const FramePlacement at = PlaceFrame(c.width, c.height);
    EXPECT_EQ(at.scale, c.at.scale) << c.width << "x" << c.height;
    EXPECT_EQ(at.left, c.at.left) << c.width << "x" << c.height;
    EXPECT_EQ(at.top, c.at.top) << c.width << "x" << c.height;
  }
}

// A part of the surface drawn scaled into a small target, which cuts the picture off: on the
// left by a border or through a square, on the right at the target's edge.
TEST(ScaleRect, DrawsWholeSquaresClippedToTheTarget) {
  Surface surface{};
  surface[0] = 1;                 // (0,0)
  surface[1] = 2;                 // (1,0)
  surface[2] = 1;                 // (2,0)
  surface[kScreenWidth + 1] = 3;  // (1,1)
  const std::uint32_t colours[16] = {0xa0, 0xa1, 0xa2, 0xa3};
  constexpr int kWidth = 7, kHeight = 5;
  struct Case {
    FramePlacement at;
    FrameRect drawn;
    const char* want[kHeight];  // each row as the colour's low byte, '.' where nothing was drawn
  };
  const Case cases[] = {
      // One column of border; the top row cut off.
      {{3, 1, -1}, {1, 0, 6, 5}, {".111222", ".111222", ".000333", ".000333", ".000333"}},
      // Two columns of the first square cut off, the third square cut by the target's edge.
      {{3, -2, -1}, {0, 0, 7, 5}, {"1222111", "1222111", "0333000", "0333000", "0333000"}},
  };
  for (const Case& c : cases)
    for (const int bytes : {4, 2, 3, 1}) {
      std::vector<std::uint8_t> pixels(kWidth * bytes * kHeight, 0xee);
      const FrameTarget target{pixels.data(), kWidth * bytes, bytes, kWidth, kHeight};
      const FrameRect drawn = ScaleRect(surface.data(), {0, 0, 3, 2}, colours, c.at, target);
      EXPECT_EQ(drawn.x, c.drawn.x);
      EXPECT_EQ(drawn.y, c.drawn.y);
      EXPECT_EQ(drawn.width, c.drawn.width);
      EXPECT_EQ(drawn.height, c.drawn.height);
      const char* const* want = c.want;
      for (int y = 0; y < kHeight; ++y) {
        std::string row;
        for (int x = 0; x < kWidth; ++x) {
          const std::uint8_t* px = &pixels[y * kWidth * bytes + x * bytes];
          if (px[0] == 0xee) {
            row += '.';
            continue;
          }
          std::uint32_t value = 0;
          if (bytes == 3) {
            value = px[0] | px[1] << 8 | px[2] << 16;  // as SDL keeps 24-bit pixels here
          } else {
            std::memcpy(&value, px, bytes);
          }
          row += static_cast<char>('0' + (value - 0xa0));
        }
        EXPECT_EQ(row, want[y]) << bytes << " bytes a pixel, row " << y;
      }
    }
}

}  // namespace
}  // namespace kelmo

/*
 * Checks the drawing surface of 640 by 480 colour numbers together with its palette, its text grid
 * of 30 rows and 80 columns, and the records a back end uses to see what changed. Most tests draw
 * something, collect the pixels of one colour as a set of points and compare it with a set built
 * independently. Pixel reads give colour numbers, not shown colours, so palette changes are
 * checked separately. Some drawings depend on the one before: a path starts at the last point, and
 * a fill stops at pixels of its own colour already there.
 */
#include "platform/video.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "tests/support/screen_text.h"

namespace kelmo {
namespace {

using Point = std::pair<int, int>;
using Points = std::set<Point>;

// Gives each test a fresh surface and two ways to read it back: as a set of points, and as text
// recognised from the pixels. The latter checks the drawn glyphs, whereas Video's RowText is asked
// separately for the characters it reports.
class VideoTest : public ::testing::Test {
 protected:
  // Every pixel of the colour within the window x0..x1, y0..y1.
  Points PixelsOf(int colour, int x0 = 0, int y0 = 0, int x1 = kScreenWidth - 1,
                  int y1 = kScreenHeight - 1) const {
    Points found;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (v.GetPixel(x, y) == colour) found.insert({x, y});
    return found;
  }
  std::string ScreenRowText(int row, int column, int length) const {
    return test::ScreenRow([this](int x, int y) { return v.GetPixel(x, y); }, row, column, length);
  }

  Video v;
};

// Expected points of a filled rectangle, both corners included. It needs x1 <= x2 and y1 <= y2,
// otherwise the set is empty, and it does not clip, so callers pass the part that lies on the
// surface.
Points Rect(int x1, int y1, int x2, int y2) {
  Points p;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) p.insert({x, y});
  return p;
}

TEST_F(VideoTest, PixelReadsReturnTheColourWrittenAndMinusOneOutside) {
  const Point inside[] = {{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 200}};
  int colour = 1;
  for (const auto& [x, y] : inside) v.SetPixel(x, y, colour++);
  colour = 1;
  for (const auto& [x, y] : inside) EXPECT_EQ(v.GetPixel(x, y), colour++) << x << "," << y;

  const Point outside[] = {{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {640, 479}, {-1, -1}};
  for (const auto& [x, y] : outside) {
    v.SetPixel(x, y, 9);  // ignored, and must not land on a neighbouring row
    EXPECT_EQ(v.GetPixel(x, y), -1) << x << "," << y;
  }
  // The whole surface is searched because a row-major index computed from (640, 0) without a range
  // check would be that of (0, 1). The valid points used colours 1 to 5, so a 9 could only come
  // from an outside write.
  EXPECT_EQ(PixelsOf(9).size(), 0u);
}

TEST_F(VideoTest, PaletteChangesLeavePixelReadsAlone) {
  v.SetPixel(5, 5, 15);
  const auto before = v.Version();
  v.SetPaletteEntry(15, 55);
  EXPECT_EQ(v.CurrentPalette()[15], (Rgb{55, 0, 0}));
  EXPECT_EQ(v.GetPixel(5, 5), 15);
  EXPECT_NE(v.Version(), before);  // the window has to show the new colour

  // Red is in the low byte, green in the next and blue in the third, each up to 63. So 55 is a
  // pure red, and 63 + 65536 * 63 has no green.
  v.SetPaletteEntry(2, 63 + 256 * 63 + 65536 * 63);
  EXPECT_EQ(v.CurrentPalette()[2], (Rgb{63, 63, 63}));
  v.SetPaletteEntry(1, 63 + 65536 * 63);
  EXPECT_EQ(v.CurrentPalette()[1], (Rgb{63, 0, 63}));
  v.SetPaletteEntry(0, 0);
  EXPECT_EQ(v.CurrentPalette()[0], (Rgb{0, 0, 0}));

  v.RestorePalette();
  EXPECT_EQ(v.CurrentPalette(), kStartingPalette);
  EXPECT_EQ(kStartingPalette[6], (Rgb{42, 21, 0}));
  EXPECT_EQ(kStartingPalette[14], (Rgb{63, 63, 21}));
}

TEST_F(VideoTest, SettingTheModeClearsTheScreenAndPaletteButKeepsTheTextColour) {
  v.FillBox(0, 0, 639, 479, 7);
  v.SetPaletteEntry(15, 55);
  v.SetTextColour(12);
  v.Locate(10, 10);
  v.PrintText("HI", false);

  v.SetGraphicsMode();
  EXPECT_EQ(PixelsOf(0).size(), std::size_t{kScreenWidth * kScreenHeight});
  EXPECT_EQ(v.CurrentPalette(), kStartingPalette);
  EXPECT_EQ(v.CursorRow(), 1);
  EXPECT_EQ(v.CursorColumn(), 1);
  EXPECT_EQ(v.TextColour(), 12);
  // The characters kept for RowText must go with the pixels, or it would still report HI on a
  // black screen.
  EXPECT_EQ(v.RowText(10, 10, 2), "  ");

  v.SetPaletteEntry(15, 55);
  v.Locate(10, 10);
  v.PrintText("HI", false);
  v.ClearScreen();  // keeps the palette
  EXPECT_EQ(v.CurrentPalette()[15], (Rgb{55, 0, 0}));
  // A point inside the cell of the H: column 10 starts at x 72 and row 10 at y 144.
  EXPECT_EQ(v.GetPixel(8 * 9 + 3, 16 * 9 + 8), 0);
  EXPECT_EQ(v.CursorRow(), 1);
  EXPECT_EQ(v.CursorColumn(), 1);
  EXPECT_EQ(v.RowText(10, 10, 2), "  ");
}

TEST_F(VideoTest, TextIsOpaqueGlyphPixelsInTheTextColourOnBlack) {
  v.FillBox(100, 100, 300, 300, 5);
  v.SetTextColour(14);
  v.Locate(10, 20);  // x 152.., y 144..159
  const std::string text = "YOU WIN!!";
  v.PrintText(text, false);

  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    // The font has 16 bytes for each character, one per pixel row, with the leftmost pixel in the
    // top bit. Unset bits are expected as 0, not as the 5 underneath: text covers its whole cell.
    const unsigned char* glyph = &kFont8x16[16 * static_cast<unsigned char>(text[i])];
    for (int r = 0; r < 16; ++r) {
      for (int b = 0; b < 8; ++b) {
        const int want = (glyph[r] & (0x80 >> b)) ? 14 : 0;
        ASSERT_EQ(v.GetPixel(8 * (19 + i) + b, 144 + r), want) << "char " << i << " row " << r;
      }
    }
  }
  EXPECT_EQ(ScreenRowText(10, 20, 9), text);
  EXPECT_EQ(v.RowText(10, 20, 9), text);
  // The cells around are untouched.
  EXPECT_EQ(v.GetPixel(8 * 19 - 1, 150), 5);
  // The nine characters fill columns 20 to 28, x 152 to 223, so x 224 is the first pixel to the
  // right.
  EXPECT_EQ(v.GetPixel(8 * 28, 150), 5);
  EXPECT_EQ(v.GetPixel(160, 143), 5);
  EXPECT_EQ(v.GetPixel(160, 160), 5);
  EXPECT_EQ(v.CursorRow(), 10);
  EXPECT_EQ(v.CursorColumn(), 29);
}

// A number is printed with a minus sign or a space in front and a space behind: -12 gives "-12 "
// and 7 gives " 7 ". The flag of the print calls, when true, ends the line after the text.
TEST_F(VideoTest, PrintNumberPrintsTheNumberFormat) {
  v.SetTextColour(14);
  v.Locate(27, 63);
  v.PrintText("Score:", false);
  v.PrintNumber(-12, false);
  v.PrintText("|", true);
  EXPECT_EQ(ScreenRowText(27, 63, 12), "Score:-12 | ");
  EXPECT_EQ(v.CursorRow(), 28);
  EXPECT_EQ(v.CursorColumn(), 1);

  v.Locate(12, 36);
  v.PrintText("LEVEL", false);
  v.PrintNumber(7, true);
  EXPECT_EQ(v.RowText(12, 36, 8), "LEVEL 7 ");
}

TEST_F(VideoTest, TextWrapsAfterColumnEightyAndNeverLeavesTheGrid) {
  v.Locate(3, 79);
  v.PrintText("ABC", false);
  EXPECT_EQ(v.RowText(3, 79, 2), "AB");
  EXPECT_EQ(v.RowText(4, 1, 1), "C");
  EXPECT_EQ(ScreenRowText(4, 1, 1), "C");
  EXPECT_EQ(v.CursorRow(), 4);
  EXPECT_EQ(v.CursorColumn(), 2);
  v.PrintText("D", true);
  EXPECT_EQ(v.CursorRow(), 5);
  EXPECT_EQ(v.CursorColumn(), 1);

  // Past the last row the cursor stays on row 30.
  v.Locate(29, 1);
  v.PrintText("ROW29", true);
  v.Locate(30, 79);
  // X and Y fill columns 79 and 80, and Z wraps to column 1 of the same row, since there is no row
  // 31. Neither the wrap nor the line end scrolls: ROW29 and XY must still be where they were
  // printed.
  v.PrintText("XYZ", true);
  EXPECT_EQ(v.CursorRow(), 30);
  EXPECT_EQ(v.CursorColumn(), 1);
  EXPECT_EQ(ScreenRowText(30, 1, 1), "Z");
  EXPECT_EQ(ScreenRowText(30, 79, 2), "XY");
  EXPECT_EQ(ScreenRowText(29, 1, 5), "ROW29");

  // Locate brings each coordinate into the grid separately: 99 becomes row 30 and -4 becomes
  // column 1.
  v.Locate(99, -4);
  EXPECT_EQ(v.CursorRow(), 30);
  EXPECT_EQ(v.CursorColumn(), 1);
}

TEST_F(VideoTest, LinesIncludeBothEndsAndAreClippedToTheSurface) {
  v.DrawLine(0, 0, 5, 2, 4);
  const Points diagonal = PixelsOf(4);
  // One pixel for each step along the longer axis: x from 0 to 5 makes six.
  EXPECT_EQ(diagonal.size(), 6u);
  EXPECT_TRUE(diagonal.count({0, 0}) && diagonal.count({5, 2}));

  v.ClearScreen();
  v.DrawLine(600, 100, 700, 100, 4);  // runs off the right edge
  EXPECT_EQ(PixelsOf(4), Rect(600, 100, 639, 100));
  v.ClearScreen();
  v.DrawLine(-10, -10, 10, 10, 4);
  // The line has 21 points, of which those from 0 to 10 are on the surface.
  EXPECT_EQ(PixelsOf(4).size(), 11u);
  EXPECT_EQ(v.GetPixel(0, 0), 4);
  EXPECT_EQ(v.GetPixel(10, 10), 4);

  v.ClearScreen();
  v.DrawBox(630, 470, 650, 490, 12);
  // The right and bottom sides lie off the surface. Clipping must drop them, not pull them in to x
  // 639 or y 479, so only the top and left sides remain.
  Points edge = Rect(630, 470, 639, 470);
  for (int y = 470; y <= 479; ++y) edge.insert({630, y});
  EXPECT_EQ(PixelsOf(12), edge);
}

TEST_F(VideoTest, FillBoxTakesItsCornersInAnyOrder) {
  const int corners[][4] = {{10, 20, 14, 23}, {14, 23, 10, 20}, {14, 20, 10, 23}, {10, 23, 14, 20}};
  for (const auto& c : corners) {
    v.ClearScreen();
    v.FillBox(c[0], c[1], c[2], c[3], 10);
    EXPECT_EQ(PixelsOf(10), Rect(10, 20, 14, 23));
  }
  v.ClearScreen();
  v.FillBox(-5, 470, 3, 500, 10);
  EXPECT_EQ(PixelsOf(10), Rect(0, 470, 3, 479));
}

// The colour passed to FloodFill is both the paint and the only boundary. Whatever other colours
// lie in reach are painted over.
TEST_F(VideoTest, FloodFillIsBoundedOnlyByItsOwnColour) {
  v.DrawBox(10, 10, 30, 30, 4);
  v.FillBox(15, 15, 18, 18, 2);  // another colour inside: painted over
  v.SetPixel(40, 40, 9);         // outside: stays
  v.FloodFill(20, 20, 4);
  EXPECT_EQ(PixelsOf(4), Rect(10, 10, 30, 30));
  EXPECT_EQ(v.GetPixel(9, 20), 0);
  EXPECT_EQ(v.GetPixel(40, 40), 9);

  // An outline of another colour does not hold the fill.
  v.ClearScreen();
  v.DrawBox(10, 10, 30, 30, 4);
  v.FloodFill(20, 20, 6);
  // Colours 6 and 4 together must account for the whole surface, so no background is left; the far
  // corner shows that the fill got past the box.
  EXPECT_EQ(PixelsOf(6).size(), std::size_t{kScreenWidth * kScreenHeight} - PixelsOf(4).size());
  EXPECT_EQ(v.GetPixel(639, 479), 6);

  // A gap in the outline lets it out over the whole screen.
  v.ClearScreen();
  v.DrawBox(10, 10, 30, 30, 4);
  v.SetPixel(30, 20, 0);
  v.FloodFill(20, 20, 4);
  EXPECT_EQ(PixelsOf(0).size(), 0u);
}

TEST_F(VideoTest, FloodFillDoesNothingWhereTheStartHasTheColourOrIsOutside) {
  v.DrawBox(10, 10, 30, 30, 4);
  const auto before = v.Version();
  v.FloodFill(10, 20, 4);
  v.FloodFill(-1, 20, 4);
  v.FloodFill(20, 480, 4);
  // The outline of a box 21 pixels wide and high: 4 * 21, less the 4 corners counted twice. The
  // version must stand still too, as nothing was drawn.
  EXPECT_EQ(PixelsOf(4).size(), 80u);
  EXPECT_EQ(v.Version(), before);
}

TEST_F(VideoTest, DrawPathDrawsTheCrossOutlineThatFloodFillFills) {
  const int x = 100, y = 50;
  // The plus is 16 by 16 with arms 4 pixels wide: columns x+6 to x+9 over the full height and rows
  // y+6 to y+9 over the full width.
  const Points plus = [&] {
    Points p = Rect(x + 6, y, x + 9, y + 15);
    for (const Point& q : Rect(x, y + 6, x + 15, y + 9)) p.insert(q);
    return p;
  }();
  // Diagonal neighbours count. The inner corner (x+6, y+6) touches the outside only at (x+5, y+5),
  // yet the path turns there, so it belongs to the rim.
  Points rim;  // the points of the plus sign next to a point outside it
  for (const auto& [px, py] : plus)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!plus.count({px + dx, py + dy})) rim.insert({px, py});

  using D = Direction;
  // Makes (x, y) the last point, from which the path sets out, without leaving a visible mark. The
  // path then goes round clockwise from (x+6, y) and ends there again, which closes the outline
  // for the fill.
  v.SetPixel(x, y, 0);
  v.DrawPath({PathMove::Blind(D::kRight, 6), PathMove::Colour(3), PathMove::Draw(D::kRight, 3),
              PathMove::Draw(D::kDown, 6), PathMove::Draw(D::kRight, 6),
              PathMove::Draw(D::kDown, 3), PathMove::Draw(D::kLeft, 6), PathMove::Draw(D::kDown, 6),
              PathMove::Draw(D::kLeft, 3), PathMove::Draw(D::kUp, 6), PathMove::Draw(D::kLeft, 6),
              PathMove::Draw(D::kUp, 3), PathMove::Draw(D::kRight, 6), PathMove::Draw(D::kUp, 6)});
  EXPECT_EQ(PixelsOf(3), rim);
  // A path begins in white, but here the colour is set before the first drawn stroke, and the
  // blind move leaves no trace.
  EXPECT_EQ(PixelsOf(15).size(), 0u);

  v.FloodFill(x + 8, y + 5, 3);
  EXPECT_EQ(PixelsOf(3), plus);
}

TEST_F(VideoTest, DrawPathStartsAtTheLastPointInWhite) {
  using D = Direction;
  v.DrawLine(10, 10, 20, 10, 4);
  v.DrawPath(
      {PathMove::Draw(D::kDown, 2), PathMove::Blind(D::kRight, 2), PathMove::Draw(D::kUp, 2)});
  // A stroke includes the point it starts from: (20, 10) was the red end of the line and is now
  // white.
  EXPECT_EQ(PixelsOf(15), (Points{{20, 10}, {20, 11}, {20, 12}, {22, 12}, {22, 11}, {22, 10}}));
  EXPECT_EQ(v.GetPixel(21, 12), 0);

  // The next path goes on from where this one ended, in white again.
  v.DrawPath({PathMove::Colour(9), PathMove::Draw(D::kRight, 2)});
  // The previous path ended at (24, 10) in colour 9. This one starts there and reaches (25, 10) in
  // white, so the position carries over and the colour does not.
  v.DrawPath({PathMove::Draw(D::kRight, 1)});
  EXPECT_EQ(v.GetPixel(23, 10), 9);
  EXPECT_EQ(v.GetPixel(25, 10), 15);
}

TEST_F(VideoTest, CirclesAreClosedSoAFillFromTheCentreStaysInside) {
  const int cx = 200, cy = 150;
  // Whole and fractional radii, since rounding decides where gaps could open. For 16.0 / 3 the
  // outline may cross an axis at distance 5 or 6, but at exactly one of them; for a whole radius
  // just one distance is tried.
  for (const double r : {16.0 / 3, 1.0, 2.5, 3.0, 4.49, 7.0, 10.7, 24.0 / 3, 40.0, 100.0}) {
    SCOPED_TRACE(r);
    v.ClearScreen();
    v.DrawCircle(cx, cy, r, 6);
    // On both axes the outline lies at the radius, rounded either way.
    const int lo = static_cast<int>(std::floor(r)), reach = static_cast<int>(std::ceil(r));
    for (const auto& [dx, dy] : Points{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      int found = 0;
      for (int d = lo; d <= reach; ++d) found += v.GetPixel(cx + d * dx, cy + d * dy) == 6;
      EXPECT_EQ(found, 1) << dx << "," << dy;
    }

    v.FloodFill(cx, cy, 6);
    const Points disc = PixelsOf(6);
    // A leak would paint pixels outside the square around the circle, and then the two sets would
    // differ.
    EXPECT_EQ(disc, PixelsOf(6, cx - reach, cy - reach, cx + reach, cy + reach));
    // The area may be off by about one pixel along the whole circumference, plus a little slack
    // for the smallest circles.
    EXPECT_NEAR(double(disc.size()), M_PI * r * r, 2 * M_PI * r + 4);
  }

  v.ClearScreen();
  v.DrawCircle(0, 0, 10, 6);  // clipped at the corner
  EXPECT_EQ(v.GetPixel(10, 0), 6);
  EXPECT_EQ(v.GetPixel(0, 10), 6);
}

TEST_F(VideoTest, StampImageOrCombinesColourNumbers) {
  // A 2x2 model: 1 10 / 8 5.
  v.SetPixel(10, 10, 1);
  v.SetPixel(11, 10, 10);
  v.SetPixel(10, 11, 8);
  v.SetPixel(11, 11, 5);
  // The corners are given bottom right first. The image must still start at the top left, as the
  // stamps below show.
  const Image image = v.CaptureImage(11, 11, 10, 10);
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 2);

  v.FillBox(100, 100, 101, 101, 6);
  v.StampImageOr(100, 100, image);
  // The bits of both colour numbers are combined: 1 | 6 is 7, while 10 | 6 and 8 | 6 are both 14.
  EXPECT_EQ(v.GetPixel(100, 100), 1 | 6);
  EXPECT_EQ(v.GetPixel(101, 100), 10 | 6);
  EXPECT_EQ(v.GetPixel(100, 101), 8 | 6);
  EXPECT_EQ(v.GetPixel(101, 101), 5 | 6);
  EXPECT_EQ(v.GetPixel(102, 100), 0);

  v.StampImageOr(639, 479, image);  // only the top-left pixel is on the surface
  EXPECT_EQ(v.GetPixel(639, 479), 1);
  // The three pixels past the corner must be dropped, not wrapped round to the start of the
  // surface.
  EXPECT_EQ(v.GetPixel(0, 0), 0);
}

TEST_F(VideoTest, ClearPlayfieldLeavesTheEdgeAndTheStatusBarAlone) {
  v.FillBox(0, 0, 639, 479, 7);
  v.SetTextColour(14);
  v.Locate(10, 5);
  v.PrintText("BOX", false);
  v.Locate(26, 1);
  v.PrintText("Time to beat:", false);

  v.ClearPlayfield();
  // Column 0, row 0 and the rows from 397 on keep their colour. The search stops at y 399 because
  // text row 26 begins at y 400 and its cells contain black pixels of their own.
  EXPECT_EQ(PixelsOf(0, 0, 0, 639, 399), Rect(1, 1, 639, 396));
  EXPECT_EQ(v.GetPixel(0, 200), 7);
  EXPECT_EQ(v.GetPixel(200, 0), 7);
  EXPECT_EQ(v.GetPixel(200, 397), 7);
  EXPECT_EQ(ScreenRowText(26, 1, 13), "Time to beat:");
  EXPECT_EQ(v.RowText(26, 1, 13), "Time to beat:");
  EXPECT_EQ(v.RowText(10, 5, 3), "   ");
}

TEST_F(VideoTest, EveryChangeOfTheScreenChangesTheVersion) {
  using D = Direction;
  // The changes run in this order on one surface. The circle must come before the fill at its
  // centre, to hold it; SetGraphicsMode comes last, on a screen already black with the starting
  // palette, and must change the version all the same.
  const std::function<void()> changes[] = {
      [&] { v.SetPixel(1, 1, 3); },
      [&] { v.DrawLine(0, 0, 3, 3, 2); },
      [&] { v.DrawBox(0, 0, 3, 3, 2); },
      [&] { v.FillBox(0, 0, 3, 3, 2); },
      [&] { v.DrawCircle(50, 50, 5, 2); },
      [&] { v.FloodFill(50, 50, 2); },
      [&] { v.DrawPath({PathMove::Draw(D::kUp, 3)}); },
      [&] { v.StampImageOr(5, 5, v.CaptureImage(0, 0, 3, 3)); },
      [&] { v.PrintText("A", false); },
      [&] { v.SetPaletteEntry(3, 55); },
      [&] { v.RestorePalette(); },
      [&] { v.ClearPlayfield(); },
      [&] { v.ClearScreen(); },
      [&] { v.SetGraphicsMode(); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    const auto before = v.Version();
    changes[i]();
    EXPECT_NE(v.Version(), before) << "change " << i;
  }
  // Reading a pixel, moving the cursor and choosing a text colour alter nothing on the screen, so
  // they must not make a back end show it again.
  const auto before = v.Version();
  (void)v.GetPixel(1, 1);
  v.Locate(3, 3);
  v.SetTextColour(4);
  EXPECT_EQ(v.Version(), before);
}

// What a back end looks at after a drawing: every pixel it wrote, in few runs of 8 pixels;
// and what a digest kept per band looks at: the band's count of drawings.
TEST_F(VideoTest, TheDrawnAreaHoldsEveryPixelWrittenAndLittleElse) {
  using D = Direction;
  Image cursor;
  cursor.width = 8;
  cursor.height = 2;
  cursor.pixels.assign(16, 14);
  struct Case {
    const char* name;
    std::function<void()> draw;
    int mostRuns;  // the marked runs of 8 pixels in a 16-row band
  };
  // The limits follow from the coordinates. The box outline spans x 200 to 300, runs 25 to 37,
  // hence 13 for its top and 13 for its bottom, plus 2 sides in up to 4 more bands. A path stroke
  // of 21 pixels touches at most 4 runs. A palette entry writes no pixel, so it may mark none.
  const Case cases[] = {
      {"the last pixel", [&] { v.SetPixel(639, 479, 3); }, 1},
      {"a pixel outside", [&] { v.SetPixel(-1, 5, 3); }, 0},
      {"a diagonal line", [&] { v.DrawLine(0, 0, 100, 100, 2); }, 13 + 7},
      {"a row clipped at both ends", [&] { v.DrawLine(-10, 5, 700, 5, 2); }, 80},
      {"a box outline", [&] { v.DrawBox(200, 200, 300, 260, 2); }, 2 * 13 + 2 * 4},
      {"a box clipped to the corner", [&] { v.FillBox(636, 470, 700, 500, 2); }, 1},
      {"a circle", [&] { v.DrawCircle(320, 240, 20, 2); }, 6 * 4},
      {"a fill inside the frame", [&] { v.FloodFill(60, 60, 2); }, 6 * 3},
      {"a path",
       [&] {
         v.DrawPath({PathMove::Draw(D::kRight, 20), PathMove::Blind(D::kDown, 40),
                     PathMove::Draw(D::kLeft, 20)});
       },
       2 * 4},
      {"an image ORed in at the corner",
       [&] { v.StampImageOr(630, 470, v.CaptureImage(40, 40, 55, 55)); }, 2},
      {"the line entry's cursor", [&] { v.PutImage(8, 30, cursor); }, 1},
      {"a glyph in the last cell", [&] { v.PrintAt(30, 80, "A", false); }, 1},
      {"a palette entry", [&] { v.SetPaletteEntry(4, 55); }, 0},
      {"the playfield cleared", [&] { v.ClearPlayfield(); }, 80 * 25},
      {"the screen cleared", [&] { v.ClearScreen(); }, 80 * 30},
  };
  for (const Case& c : cases) {
    v.SetGraphicsMode();
    v.DrawBox(40, 40, 80, 80, 2);  // the bound of the fill
    v.PrintAt(30, 1, "status", false);
    // Drops the marks of the setup above, so that what is marked afterwards comes from the case
    // alone.
    v.ForgetDrawn();
    ASSERT_TRUE(v.Drawn().Empty());
    std::vector<std::uint8_t> before(v.Pixels(), v.Pixels() + kScreenWidth * kScreenHeight);
    std::vector<std::uint64_t> writes;
    // The counts are not reset by ForgetDrawn, so each case compares with the values noted here
    // and not with zero.
    for (int band = 0; band < DrawnArea::kBands; ++band) writes.push_back(v.BandWrites(band));
    c.draw();
    const DrawnArea& drawn = v.Drawn();
    auto marked = [&](int x, int y) {
      // A band has more than 64 runs, 80 across 640 pixels, so its marks take several 64-bit
      // words: run 70 is bit 6 of word 1.
      const int run = x / DrawnArea::kRun, band = y / DrawnArea::kBand;
      return drawn.Band(band) && ((drawn.Runs(band)[run / 64] >> (run % 64)) & 1) != 0;
    };
    // Counts the misses but reports just the first, or a drawing that marked nothing would fail
    // once for each of its pixels.
    int missed = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (v.GetPixel(x, y) != before[y * kScreenWidth + x] && !marked(x, y) && ++missed == 1)
          ADD_FAILURE() << c.name << ": (" << x << "," << y << ") written and not marked";
    // A band's count of drawings, which outlives ForgetDrawn, moves with every pixel too.
    std::set<int> changed;
    // The index divided by the width gives the row, and the row divided by the band height gives
    // the band. The set keeps each band once, however many of its pixels changed.
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
      if (v.Pixels()[i] != before[i]) changed.insert(i / kScreenWidth / DrawnArea::kBand);
    for (const int band : changed)
      EXPECT_NE(v.BandWrites(band), writes[band]) << c.name << ": band " << band << " not counted";
    // The other direction: marking everything would pass the checks above, so the number of marked
    // runs is limited too. Each run is asked for by its top left pixel.
    int runs = 0;
    for (int band = 0; band < DrawnArea::kBands; ++band)
      for (int run = 0; run < DrawnArea::kRuns; ++run) runs += marked(run * 8, band * 16);
    EXPECT_LE(runs, c.mostRuns) << c.name;
  }
}

}  // namespace
}  // namespace kelmo

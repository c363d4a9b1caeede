#include "platform/host/tapped_letter.h"

#include <gtest/gtest.h>

#include "platform/video.h"

namespace kelmo {
namespace {

// A status bar's end as the game draws it: "Pause" with its P in light red and the rest in
// yellow, a red heart mark, a light-red "7" and a box edge of colour 12 through a red "Q".
class TappedLetterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    v.SetGraphicsMode();
    v.SetTextColour(14);
    v.PrintAt(30, 2, "ause", false);
    v.SetTextColour(12);
    v.PrintAt(30, 1, "P", false);
    v.PrintAt(30, 10, "\x03", false);
    v.PrintAt(30, 80, "7", false);
    v.PrintAt(1, 1, "Q", false);
    v.PrintAt(1, 3, "Q", false);
    v.DrawLine(16, 0, 16 + 7, 0, 12);  // across the top row of the Q in column 3
  }
  char At(int x, int y) const { return TappedLetter(v.Pixels(), x, y); }
  Video v;
};

TEST_F(TappedLetterTest, GivesTheLightRedCharacterUnderAnyPointOfItsCell) {
  const struct {
    int x, y;
    char want;
  } cases[] = {
      // The cell's corners and middle.
      {0, 464, 'P'},
      {7, 479, 'P'},
      {3, 470, 'P'},
      {0, 0, 'Q'},
      {639, 479, '7'},  // the picture's last pixel
      {8, 464, 0},      // the yellow "a" beside it
      {72, 470, 0},     // a heart mark
      {20, 8, 0},       // a line through the letter spoils it
      {300, 200, 0},    // black
      // Outside the picture.
      {-1, 470, 0},
      {640, 470, 0},
      {5, -1, 0},
      {5, 480, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(TappedLetterTest, ReadsTheColourAsked) {
  EXPECT_EQ(TappedLetter(v.Pixels(), 8, 470, 14), 'a');
  EXPECT_EQ(TappedLetter(v.Pixels(), 0, 470, 14), 0);
}

}  // namespace
}  // namespace kelmo

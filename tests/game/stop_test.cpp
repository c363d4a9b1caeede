#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/bonus_box.h"
#include "game/play_level.h"
#include "game/playfield.h"
#include "game/snake.h"
#include "game/stop.h"
#include "platform/music.h"
#include "platform/palette.h"
#include "tests/game/snake_stage.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Stage;

// The snake going right from (100, 100) stops at one pixel of `colour`.
struct Hit : Stage {
  explicit Hit(int colour) : Stage(100, 100, 1, 0) { Pixel(101, 100, colour); }
  // How the run ended; `outcome` is HandleStop's answer when it returned.
  Ended Stop() {
    return Run([&](Game& game) { outcome = HandleStop(game, play); });
  }
  StopOutcome outcome{};
};

TEST(ColourEffect, EachHitOfACrossAndEachRefusalThereSlowTheSnakeBy23) {
  Hit h(3);
  h.Pixel(100, 99, 1);
  h.Pixel(100, 101, 1);
  h.Keys({keys::kUp, keys::kDown, "q"});
  EXPECT_EQ(h.Stop(), Ended::kReturned);
  EXPECT_EQ(h.play.stepDelay, 1 + 3 * 23);
  EXPECT_EQ(h.Tunes(sounds::kCrossTune), 3);
  EXPECT_EQ(h.Refusals(), 2);
}

TEST(ColourEffect, OtherColoursOnlyStopTheSnake) {
  for (const int colour : {1, 12, 14, 4, 7, 11, 13, 15}) {
    Hit h(colour);
    h.Keys({"x", "q"});
    const std::vector<std::uint8_t> before = h.Pixels();
    EXPECT_EQ(h.Stop(), Ended::kReturned);
    EXPECT_EQ(h.Pixels(), before) << colour;
    EXPECT_EQ(h.play.stepDelay, 1);
    EXPECT_TRUE(h.backend.sound.requests.empty()) << colour;
    EXPECT_EQ(h.g.s.Player().losses, 0);
  }
}

// A screen of red where only the pixels with both coordinates even are black: wherever the
// jump lands and whichever way it then goes, a wall one pixel thick is right ahead.
void DrawLattice(Stage& st) {
  st.g.video.FillBox(0, 0, 639, 399, 1);
  for (int y = 0; y < 400; y += 2)
    for (int x = 0; x < 640; x += 2) st.Pixel(x, y, 0);
}

TEST(ColourEffect, APurpleJumpGoesThroughAThinWallRightAhead) {
  std::set<std::pair<int, int>> directions;
  for (int seed = 1; seed <= 12; ++seed) {
    Stage st(600, 420, 1, 0);
    DrawLattice(st);
    st.Pixel(601, 420, 5);
    GameState& s = st.g.s;
    s.blockedUp = s.blockedLeft = 1;
    st.g.random.Randomize(seed);
    st.Keys({"q"});
    ASSERT_EQ(st.Run([&](Game& g) { RunStepLoop(g, st.play); }), Ended::kReturned);
    // Two steps: onto the wall without a look-ahead, then onto the black beyond.
    const int landX = s.headX - 2 * s.stepX, landY = s.headY - 2 * s.stepY;
    directions.insert({s.stepX, s.stepY});
    EXPECT_EQ(std::abs(s.stepX) + std::abs(s.stepY), 1) << seed;
    EXPECT_TRUE(landX % 2 == 0 && landY % 2 == 0) << seed << ": " << landX << "," << landY;
    EXPECT_TRUE(landX >= 4 && landX <= 633 && landY >= 4 && landY <= 383) << seed;
    EXPECT_EQ(st.g.video.GetPixel(landX, landY), 0) << seed;  // the landing point is not drawn
    EXPECT_EQ(st.g.video.GetPixel(landX + s.stepX, landY + s.stepY), 14) << seed;
    EXPECT_EQ(st.g.video.GetPixel(s.headX, s.headY), 14) << seed;
    EXPECT_EQ(st.Blocked(), 0) << seed;
    EXPECT_EQ(st.Tunes(sounds::kJumpTune), 1) << seed;
  }
  EXPECT_GE(directions.size(), 2u);
}

TEST(ColourEffect, ABrownDiscDrawsANewPlayfieldOnTheSameClock) {
  Hit h(6);
  GameState& s = h.g.s;
  h.g.clock.Spend(5.3);
  s.startTime = 2;
  s.lastTick = h.g.clock.Now();
  s.elapsed = 3;
  h.play.stepDelay = 24;
  s.blockedRight = s.blockedDown = 1;
  h.g.video.PrintAt(27, 1, "Elapsed Time:");
  for (int i = 2; i <= 40; ++i) s.tailX[i] = s.tailY[i] = i;
  s.tailNewIndex = 40;
  EXPECT_EQ(h.Stop(), Ended::kReturned);
  EXPECT_EQ(h.outcome, StopOutcome::kStep);
  EXPECT_EQ(h.Tunes(sounds::kRedrawTune), 1);
  EXPECT_EQ(s.headX, 320);
  EXPECT_EQ(s.headY, 394);
  EXPECT_EQ(s.stepX, 0);
  EXPECT_EQ(s.stepY, -1);
  EXPECT_EQ(s.tailNewIndex, s.tailLength + 1);
  for (int i = 1; i <= s.tailLength; ++i) ASSERT_TRUE(s.tailX[i] == 0 && s.tailY[i] == 0) << i;
  EXPECT_EQ(h.Blocked(), 0);
  EXPECT_EQ(s.startTime, 2);
  EXPECT_EQ(s.elapsed, 3);
  EXPECT_EQ(h.play.stepDelay, 24);
  EXPECT_EQ(h.g.video.GetPixel(1, 1), 12);       // the frame
  EXPECT_EQ(h.g.video.GetPixel(320, 1), 2);      // the window
  EXPECT_EQ(h.g.video.GetPixel(320, 372), 1);    // the start bar
  EXPECT_GT(h.CountColour(1), 1000);             // the red boxes
  EXPECT_EQ(h.CountColour(6), 0);                // level 1 has no discs
  EXPECT_EQ(h.Row(27, 1, 13), "Elapsed Time:");  // the status rows stay
}

// At a level with blue boxes and a bonusBox: the redraw gives the blue boxes' time again, and
// the box keeps its place and its shown mark, though the redraw wiped it from the screen.
TEST(ColourEffect, ABrownDiscKeepsTheBonusBoxAndGivesTheBlueHitsAgain) {
  Hit h(6);
  GameState& s = h.g.s;
  s.Player().level = 40;
  s.boxSize = 16;
  s.tailLength = kTailCapacity;
  ClearTailRing(h.g);
  s.blueHitsLeft = 0;  // all used up before the disc
  h.play.bonusBox = {true, false, 300, 200, 10, 5};
  int whiteAfterRedraw = -1;
  bool shownAfterRedraw = false;
  h.backend.watch = [&](double, const Platform& p) {
    // The first look after the redraw, while the snake runs up to the start bar.
    if (whiteAfterRedraw < 0 && p.video.GetPixel(320, 1) == 2) {
      whiteAfterRedraw = 0;
      for (int y = 200; y <= 205; ++y)
        for (int x = 300; x <= 310; ++x) whiteAfterRedraw += p.video.GetPixel(x, y) == 2;
      shownAfterRedraw = h.play.bonusBox.shown;
    }
  };
  h.Keys({"q"});  // at the stop under the start bar
  ASSERT_EQ(h.Run([&](Game& g) { RunStepLoop(g, h.play); }), Ended::kReturned);
  EXPECT_EQ(whiteAfterRedraw, 0) << "the redraw wipes the box";
  EXPECT_TRUE(shownAfterRedraw) << "drawn at the disc's stop, and still marked shown";
  EXPECT_EQ(s.blueHitsLeft, 4);
  EXPECT_EQ(s.headX, 320);
  EXPECT_EQ(s.headY, 374);
  // So the stop under the start bar only blacks out its rectangle.
  const BonusBox& box = h.play.bonusBox;
  EXPECT_TRUE(box.present);
  EXPECT_FALSE(box.shown);
  EXPECT_EQ(box.left, 300);
  EXPECT_EQ(box.top, 200);
  for (int y = 200; y <= 205; ++y)
    for (int x = 300; x <= 310; ++x) ASSERT_EQ(h.g.video.GetPixel(x, y), 0) << x << "," << y;
}

TEST(ColourEffect, AGreyBoxIsDeath) {
  Hit h(8);
  h.backend.waitBound = 5;
  EXPECT_EQ(h.Stop(), Ended::kScriptEnded);  // at "Press any key..."
  EXPECT_EQ(h.Row(27, 27, 9), "DEATH BOX");
  for (int c = 27; c < 36; ++c) EXPECT_EQ(h.CellColour(27, c), c == 32 ? 0 : 12) << c;
  EXPECT_EQ(h.Tunes(sounds::kDeathTune), 1);
  EXPECT_EQ(h.g.s.Player().losses, 1);
  EXPECT_EQ(h.Row(28, 27, 10), "You lose!!");
}

TEST(ColourEffect, ABlueBoxGivesTimeWhileHitsAreLeft) {
  struct Blue {
    const char* what;
    std::vector<std::string> keys;
    int timeToBeat;
    int hitsLeft;
    int soundOn;
    int tunes;
  };
  const Blue cases[] = {
      {"at the stop", {"q"}, 110, 1, 1, 1},
      {"and at another key", {"x", "q"}, 120, 0, 1, 2},
      {"then no more", {"x", " ", "7", "q"}, 120, 0, 1, 2},
      {"and at S, which toggles the sound", {"s", "q"}, 120, 0, 0, 1},
      {"and at a refused arrow", {keys::kRight, "q"}, 120, 0, 1, 2},
  };
  for (const Blue& c : cases) {
    Hit h(9);
    h.g.s.timeToBeat = 100;
    h.g.s.blueHitsLeft = 2;
    h.Pixel(100, 101, 1);
    h.Pixel(100, 99, 1);
    h.Keys(c.keys);
    EXPECT_EQ(h.Stop(), Ended::kReturned) << c.what;
    EXPECT_EQ(h.g.s.timeToBeat, c.timeToBeat) << c.what;
    EXPECT_EQ(h.g.s.blueHitsLeft, c.hitsLeft) << c.what;
    EXPECT_EQ(h.g.s.soundOn, c.soundOn) << c.what;
    EXPECT_EQ(h.Row(26, 14, 5), ' ' + std::to_string(c.timeToBeat) + " ") << c.what;
    EXPECT_EQ(h.Tunes(sounds::kTimeBonusTune), c.tunes) << c.what;
  }
}

// Green pieces by 4-connected region.
int Regions(const Stage& st, int colour) {
  std::vector<std::uint8_t> px = st.Pixels();
  int regions = 0;
  for (int start = 0; start < static_cast<int>(px.size()); ++start) {
    if (px[start] != colour) continue;
    ++regions;
    std::vector<int> todo{start};
    px[start] = 255;
    while (!todo.empty()) {
      const int i = todo.back();
      todo.pop_back();
      const int x = i % kScreenWidth, y = i / kScreenWidth;
      for (int k = 0; k < 4; ++k) {
        const int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
        if (nx < 0 || ny < 0 || nx >= kScreenWidth || ny >= kScreenHeight) continue;
        const int n = ny * kScreenWidth + nx;
        if (px[n] == colour) px[n] = 255, todo.push_back(n);
      }
    }
  }
  return regions;
}

TEST(ColourEffect, AGreenBoxDrawsFiveMoreAndClearsTheWayUnderTheWindow) {
  Hit h(10);
  GameState& s = h.g.s;
  s.boxSize = 3;  // boxes this small hardly ever touch
  h.g.random.Randomize(7);
  auto blockTheWay = [&] { h.g.video.DrawLine(270, 2, 370, 2, 1); };
  blockTheWay();
  // Blocked again before the second key, which must clear it again.
  h.backend.TypeAt(1, "x");
  h.backend.TypeAt(2, "q");
  int regionsAfterStop = -1;
  bool cleared = false;
  h.backend.watch = [&](double model, const Platform&) {
    if (regionsAfterStop < 0 && model > 0.5) {
      regionsAfterStop = Regions(h, 10);
      cleared = h.g.video.GetPixel(276, 2) == 0 && h.g.video.GetPixel(364, 2) == 0;
      blockTheWay();
    }
  };
  EXPECT_EQ(h.Stop(), Ended::kReturned);
  EXPECT_EQ(regionsAfterStop, 1 + 5);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(Regions(h, 10), 1 + 10);
  EXPECT_EQ(s.boxCount, 5);
  EXPECT_EQ(s.boxColour, 10);
  for (int x = 270; x <= 370; ++x)
    EXPECT_EQ(h.g.video.GetPixel(x, 2), x < 276 || x > 364 ? 1 : 0) << x;
}

TEST(ColourEffect, TheWindowWinsEvenWithEveryTurnRefused) {
  Stage st(320, 2, 0, -1);
  st.Pixel(320, 1, 2);
  GameState& s = st.g.s;
  s.blockedUp = s.blockedDown = s.blockedLeft = s.blockedRight = 1;
  st.backend.waitBound = 5;
  StopOutcome out{};
  EXPECT_EQ(st.Run([&](Game& g) { out = HandleStop(g, st.play); }), Ended::kScriptEnded);
  EXPECT_EQ(st.Row(27, 27, 9), "YOU WIN!!");
  EXPECT_EQ(s.Player().wins, 1);
  EXPECT_EQ(s.Player().level, 2);
  EXPECT_EQ(s.Player().losses, 0);
}

TEST(StopWait, WaitingForAKeySpendsModelledTime) {
  Hit h(1);
  h.backend.waitBound = 5;
  EXPECT_EQ(h.Stop(), Ended::kScriptEnded);
  EXPECT_GT(h.g.clock.Model(), 5);
  EXPECT_LT(h.g.clock.Model(), 5.1);
}

TEST(CommandKey, HWithoutAHeartRunsTheStopAgain) {
  Hit h(3);
  h.g.s.Player().hearts = 0;
  h.Keys({"h", "H", "q"});
  ASSERT_EQ(h.Run([&](Game& g) { RunStepLoop(g, h.play); }), Ended::kReturned);
  EXPECT_EQ(h.play.stepDelay, 1 + 3 * 23);
  EXPECT_EQ(h.Tunes(sounds::kCrossTune), 3);
  EXPECT_EQ(h.g.s.headX, 100);
}

TEST(CommandKey, QLeavesTheLevelWithNothingChanged) {
  for (const char* q : {"q", "Q"}) {
    Hit h(1);
    const PlayerRecord before = h.g.s.Player();
    const std::vector<std::uint8_t> screen = h.Pixels();
    h.Keys({q});
    EXPECT_EQ(h.Stop(), Ended::kReturned);  // no question waits for an answer
    EXPECT_EQ(h.outcome, StopOutcome::kOver);
    EXPECT_EQ(h.g.s.gameMode, kPracticeMode);
    EXPECT_EQ(h.g.s.Player(), before);
    EXPECT_EQ(h.Pixels(), screen);
    EXPECT_TRUE(h.backend.sound.requests.empty());
  }
}

TEST(CommandKey, CConcedesTheLevel) {
  for (const char* c : {"c", "C"}) {
    Hit h(1);
    h.Keys({c});
    h.backend.waitBound = 5;
    EXPECT_EQ(h.Stop(), Ended::kScriptEnded);  // at "Press any key..."
    EXPECT_EQ(h.g.s.Player().losses, 1);
    EXPECT_EQ(h.g.s.Player().lives, 2);
    EXPECT_EQ(h.g.s.gameMode, 0);
    EXPECT_EQ(h.Row(28, 27, 10), "You lose!!");
  }
}

// The palette of a level: red boxes, white window, and white shown red as the pause leaves it.
Palette LevelPalette() {
  Palette p = kStartingPalette;
  p[1] = p[15] = Rgb{55, 0, 0};
  p[2] = Rgb{63, 63, 63};
  return p;
}

TEST(CommandKey, PBlacksOutTheScreenUntilAKeyWhichIsThenHandled) {
  struct Pause {
    const char* what;
    std::string endKey;  // typed at 2 s, ending the pause begun at 1 s
    bool pausedAgain;    // until 3 s
    int moveCount;
  };
  const Pause cases[] = {
      {"ended by q, which quits", "q", false, 0},
      {"ended by p, which pauses again", "p", true, 0},
      {"ended by an arrow, which turns", keys::kUp, false, 1},
  };
  for (const Pause& c : cases) {
    Hit h(1);
    h.g.video.SetPaletteEntry(1, 55);
    h.g.video.SetPaletteEntry(2, 63 + 63 * 256 + 63 * 65536);
    h.g.video.DrawLine(90, 50, 110, 50, 1);  // where the turn up ends
    h.backend.TypeAt(1, "p");
    h.backend.TypeAt(2, c.endKey);
    h.backend.TypeAt(3, "q");
    std::vector<std::pair<double, bool>> blackAt;
    h.backend.watch = [&](double model, const Platform& p) {
      bool black = true;
      for (int n = 0; n <= 15; ++n) black = black && p.video.CurrentPalette()[n] == Rgb{};
      blackAt.emplace_back(model, black);
    };
    ASSERT_EQ(h.Run([&](Game& g) { RunStepLoop(g, h.play); }), Ended::kReturned) << c.what;
    for (const auto& [model, black] : blackAt) {
      const bool paused =
          (model > 1.01 && model < 1.99) || (c.pausedAgain && model > 2.01 && model < 2.99);
      const bool shown = model < 0.99 || (model > 2.01 && !c.pausedAgain);
      if (paused || shown) {
        ASSERT_EQ(black, paused) << c.what << " at " << model;
      }
    }
    EXPECT_EQ(h.g.video.CurrentPalette(), LevelPalette()) << c.what;
    EXPECT_EQ(h.g.s.moveCount, c.moveCount) << c.what;
    EXPECT_EQ(h.g.s.gameMode, kPracticeMode) << c.what;
  }
}

}  // namespace
}  // namespace kelmo

/*
 * Puts the snake in front of small pictures made of coloured pixels and checks what its step, stop
 * and turn code leaves on the screen, in the game state and among the recorded sounds. Each test
 * builds a Stage, which sets the head and its direction, then draws obstacles and queues keys
 * before anything runs. Single steps and turns are called directly, while HandleStop and
 * RunStepLoop go through Run, whose result tells a normal return from a run that ended for want of
 * a key. Cases in a table get a fresh Stage each, so no flag, pixel or sound carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play_level.h"
#include "game/playfield.h"
#include "game/snake.h"
#include "game/stop.h"
#include "platform/pace.h"
#include "tests/game/snake_stage.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Stage;

// The ring has 80 slots, yet one pixel fewer shows. Steps 1 to 200 draw x = 101 to 300, and the
// last 79 of them, x = 222 to 300, are still lit.
TEST(Snake, AfterTwoHundredStepsAtLevelOneSeventyNinePixelsShow) {
  Stage st(100, 300, 1, 0);
  st.Pixel(301, 300, 1);  // stops it after exactly 200 steps
  st.Keys({"q"});
  ASSERT_EQ(st.Run([&](Game& g) { RunStepLoop(g, st.play); }), Ended::kReturned);
  EXPECT_EQ(st.g.s.headX, 300);
  EXPECT_EQ(st.CountColour(14), 79);
  for (int x = 222; x <= 300; ++x) EXPECT_EQ(st.g.video.GetPixel(x, 300), 14) << x;
  EXPECT_EQ(st.g.video.GetPixel(100, 300), 0);  // the start point
}

// An empty ring slot holds (0, 0), so the first step erases that corner as if it were an old tail
// point. The corner is coloured beforehand because erasing a black pixel would not show up in the
// comparison.
TEST(Snake, TheFirstStepOfALevelErasesOnlyTheCornerPixel) {
  Stage st(0, 0, 0, 0);
  Game& g = st.g;
  ClearTailRing(g);
  DrawFrameAndWindow(g);
  st.Pixel(0, 0, 5);
  const std::vector<std::uint8_t> before = st.Pixels();
  StepSnake(g);
  const std::vector<std::uint8_t> after = st.Pixels();
  std::vector<int> changed;
  for (int i = 0; i < static_cast<int>(before.size()); ++i)
    if (before[i] != after[i]) changed.push_back(i);
  EXPECT_EQ(changed, (std::vector<int>{0, 393 * kScreenWidth + 320}));
  EXPECT_EQ(after[0], 0);
  EXPECT_EQ(after[393 * kScreenWidth + 320], 14);
}

// Slots count from 1. Every slot is filled with (7, 7) and the index moved to 13 first, so that a
// clear which missed a slot or left the index alone would show.
TEST(Snake, AfterClearTailRingTheNextStepIsStoredInSlotOne) {
  for (const int length : {80, 2290}) {
    Stage st(50, 50, 0, 1);
    GameState& s = st.g.s;
    s.tailLength = length;
    for (int i = 1; i <= length; ++i) s.tailX[i] = s.tailY[i] = 7;
    st.Pixel(7, 7, 14);
    s.tailNewIndex = 13;
    ClearTailRing(st.g);
    for (int i = 1; i <= length; ++i) ASSERT_TRUE(s.tailX[i] == 0 && s.tailY[i] == 0) << i;
    StepSnake(st.g);
    EXPECT_EQ(s.tailNewIndex, 1) << length;
    EXPECT_EQ(s.tailX[1], 50);
    EXPECT_EQ(s.tailY[1], 51);
    EXPECT_EQ(st.g.video.GetPixel(7, 7), 14);  // the forgotten point stays: slot 2 was empty
  }
}

// The head stopped at a red pixel on its right; above is free and the left is its own trail.
struct Turn {
  const char* what;
  std::vector<std::string> keys;
  int stepX, stepY;  // afterwards
  int refusals;
};

TEST(TurnRule, AnArrowTowardsBlackTurnsAndOneTowardsColourIsRefused) {
  const Turn turns[] = {
      {"up turns", {keys::kUp}, 0, -1, 0},
      {"down turns", {keys::kDown}, 0, 1, 0},
      {"the keypad centre turns down", {keys::kCentre}, 0, 1, 0},
      {"right refused then up", {keys::kRight, keys::kUp}, 0, -1, 1},
      {"left refused then down", {keys::kLeft, keys::kDown}, 0, 1, 1},
      {"same two refused, then centre", {keys::kRight, keys::kLeft, keys::kCentre}, 0, 1, 2},
  };
  for (const Turn& t : turns) {
    Stage st(100, 100, 1, 0);
    st.Pixel(101, 100, 1);
    st.Pixel(99, 100, 14);
    // Starting from 4 rather than 0 shows that the turn adds one to the count and that refused
    // arrows before it add nothing.
    st.g.s.moveCount = 4;
    st.Keys(t.keys);
    StopOutcome out{};
    ASSERT_EQ(st.Run([&](Game& g) { out = HandleStop(g, st.play); }), Ended::kReturned) << t.what;
    EXPECT_EQ(out, StopOutcome::kStep) << t.what;
    EXPECT_EQ(st.g.s.stepX, t.stepX) << t.what;
    EXPECT_EQ(st.g.s.stepY, t.stepY) << t.what;
    EXPECT_EQ(st.g.s.moveCount, 5) << t.what;
    // The turn also clears the flags set by earlier refusals: in the last case Right and Left are
    // both refused, then the centre key turns and no flag is left.
    EXPECT_EQ(st.Blocked(), 0) << t.what;
    EXPECT_EQ(st.Refusals(), t.refusals) << t.what;
  }
}

TEST(TurnRule, ARefusedArrowSetsItsOwnFlagWithTheRefusedTone) {
  struct Refusal {
    std::string key;
    int GameState::*flag;
  };
  // The member pointer lets each row name the flag it expects; Down and the keypad centre share
  // one.
  const Refusal refusals[] = {{keys::kUp, &GameState::blockedUp},
                              {keys::kDown, &GameState::blockedDown},
                              {keys::kCentre, &GameState::blockedDown},
                              {keys::kLeft, &GameState::blockedLeft},
                              {keys::kRight, &GameState::blockedRight}};
  for (const Refusal& r : refusals) {
    Stage st(100, 100, 1, 0);
    st.Enclose(1);
    st.Keys({r.key, "q"});
    ASSERT_EQ(st.Run([&](Game& g) { HandleStop(g, st.play); }), Ended::kReturned);
    EXPECT_EQ(st.g.s.*(r.flag), 1);
    // Blocked sums the four flags, so 1 here together with the check above means no other
    // direction was marked.
    EXPECT_EQ(st.Blocked(), 1);
    EXPECT_EQ(st.Refusals(), 1);
    EXPECT_EQ(st.g.s.moveCount, 0);
    EXPECT_EQ(st.g.s.stepX, 1);  // still facing the obstacle
  }
}

TEST(TurnRule, FourRefusalsInADeadEndLoseTheLevel) {
  for (const int soundOn : {1, 0}) {
    Stage st(100, 100, 1, 0);
    st.g.s.soundOn = soundOn;
    st.Enclose(1);
    st.Keys({keys::kUp, keys::kDown, keys::kLeft, keys::kRight});
    // No key is queued for the prompt after the loss, so this bound is what ends the wait.
    st.backend.waitBound = 5;
    // The level is lost with no fifth key: the run ends at "Press any key...".
    EXPECT_EQ(st.Run([&](Game& g) { HandleStop(g, st.play); }), Ended::kScriptEnded);
    EXPECT_EQ(st.g.s.Player().losses, 1) << soundOn;
    EXPECT_EQ(st.g.s.Player().lives, 2);
    EXPECT_EQ(st.Row(28, 27, 10), "You lose!!");
    EXPECT_EQ(st.Refusals(), soundOn == 1 ? 4 : 0);
  }
  // Three refusals are not yet a loss.
  Stage st(100, 100, 1, 0);
  st.Enclose(1);
  st.Keys({keys::kUp, keys::kDown, keys::kLeft, "q"});
  ASSERT_EQ(st.Run([&](Game& g) { HandleStop(g, st.play); }), Ended::kReturned);
  EXPECT_EQ(st.g.s.Player().losses, 0);
  EXPECT_EQ(st.Blocked(), 3);
}

TEST(TurnRule, ArrowsTypedWhileTheSnakeRunsAreTakenInOrderAtTheStop) {
  Stage st(100, 200, 1, 0);
  st.g.video.DrawLine(150, 150, 150, 250, 1);  // a wall ahead
  st.g.video.DrawLine(140, 170, 160, 170, 1);  // and a ceiling above where it stops
  // About 0.1 s of running before the stop: both keys come while the snake moves.
  st.backend.TypeAt(0.01, keys::kLeft);
  st.backend.TypeAt(0.02, keys::kUp);
  st.backend.TypeAt(1.0, "q");
  // Modelled time at which the head is first seen beside the wall; it must be later than 0.02, or
  // the keys would not have been typed during the run.
  double firstStop = -1;
  st.backend.watch = [&](double model, const Platform&) {
    if (firstStop < 0 && st.g.s.headX == 149) firstStop = model;
  };
  ASSERT_EQ(st.Run([&](Game& g) { RunStepLoop(g, st.play); }), Ended::kReturned);
  EXPECT_GT(firstStop, 0.02);
  EXPECT_EQ(st.Refusals(), 1);  // Left: its own trail
  EXPECT_EQ(st.g.s.moveCount, 1);
  EXPECT_EQ(st.Blocked(), 0);
  EXPECT_EQ(st.g.s.headX, 149);
  EXPECT_EQ(st.g.s.headY, 171);
  // The climb is still whole because the trail is short: 49 steps right and 29 up make 78 pixels,
  // within the 79 that stay visible.
  for (int y = 171; y < 200; ++y) EXPECT_EQ(st.g.video.GetPixel(149, y), 14) << y;
}

// Steer: the head going right at a red pixel, above it black, below it red, behind it its trail.
struct SteerCase {
  const char* what;
  std::string key;
  int stepX, stepY;
  // 0 after a turn, 1 when the key did not turn the snake, whether it was a refused arrow, another
  // key or none.
  int resultFlag;
  int blockedDown;
  int refusals;
};

TEST(Steer, TurnsOrRefusesAndLeavesTurnsAndOtherFlagsAlone) {
  const SteerCase cases[] = {
      {"up turns", keys::kUp, 0, -1, 0, 0, 0},
      {"down refused", keys::kDown, 1, 0, 1, 1, 1},
      {"centre refused like down", keys::kCentre, 1, 0, 1, 1, 1},
      {"right refused", keys::kRight, 1, 0, 1, 0, 1},
      {"a letter", "x", 1, 0, 1, 0, 0},
      {"enter", keys::kEnter, 1, 0, 1, 0, 0},
      {"no key", "", 1, 0, 1, 0, 0},
  };
  for (const SteerCase& c : cases) {
    Stage st(100, 100, 1, 0);
    st.Pixel(101, 100, 1);
    st.Pixel(100, 101, 1);
    st.Pixel(99, 100, 14);
    GameState& s = st.g.s;
    // Preset so the test can see that Steer, even when it turns, leaves the other flags as they
    // were.
    s.blockedLeft = 1;
    s.moveCount = 6;
    // Neither of the expected results, so a Steer that failed to write the flag would be caught.
    s.resultFlag = 2;
    s.lastKey = c.key;
    Steer(st.g);
    EXPECT_EQ(s.stepX, c.stepX) << c.what;
    EXPECT_EQ(s.stepY, c.stepY) << c.what;
    EXPECT_EQ(s.resultFlag, c.resultFlag) << c.what;
    EXPECT_EQ(s.blockedDown, c.blockedDown) << c.what;
    EXPECT_EQ(s.blockedLeft, 1) << c.what;
    EXPECT_EQ(st.Refusals(), c.refusals) << c.what;
    EXPECT_EQ(s.moveCount, 6) << c.what;
    EXPECT_EQ(s.headX, 100) << c.what;  // Steer only turns; the caller steps
  }
}

// Pixels the head covers between two moments of modelled time, against a pass costing its base
// and stepDelay delay iterations.
TEST(Pace, AStepPassCostsItsBaseAndItsDelayIterations) {
  struct Run {
    const char* what;
    bool cross;  // stopped at a cross first, then turned down
    int stepDelay;
  };
  for (const Run& r : {Run{"level start", false, 1}, Run{"after a cross", true, 24}}) {
    Stage st = r.cross ? Stage(100, 5, 1, 0) : Stage(2, 200, 1, 0);
    if (r.cross) {
      st.Pixel(101, 5, 3);
      st.Keys({keys::kDown});
    }
    st.backend.waitBound = 3;
    constexpr double kFrom = 0.1, kTo = 0.5;
    int from = -1, to = -1;
    double fromAt = 0, toAt = 0;
    st.backend.watch = [&](double model, const Platform&) {
      // Both runs move right or down, so each step raises x + y by exactly one and the difference
      // of two sums is the number of steps.
      const int at = st.g.s.headX + st.g.s.headY;
      // A look may come a little after the wanted moment, so the actual time is kept with the
      // position and the rate is worked out from that.
      if (from < 0 && model >= kFrom) from = at, fromAt = model;
      if (to < 0 && model >= kTo) to = at, toAt = model;
    };
    EXPECT_EQ(st.Run([&](Game& g) { RunStepLoop(g, st.play); }), Ended::kScriptEnded);
    // The level starts with a delay of 1, and stopping at the cross raises it to 24, so the second
    // run has the slower steps.
    EXPECT_EQ(st.play.stepDelay, r.stepDelay) << r.what;
    const double expected =
        (toAt - fromAt) / (pace::kStepPass + r.stepDelay * pace::kDelayIteration);
    EXPECT_NEAR(to - from, expected, expected * 0.02) << r.what;
  }
}

}  // namespace
}  // namespace kelmo

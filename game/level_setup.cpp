/*
 * Derives the next level's box size, tail length and time limit from the player's record, then
 * runs a challenge stage first where the level is a multiple of ten up to 80. The stage shares the
 * game state with the level, so the time limit is parked in heldTime and the tail ring is emptied
 * before and after it.
 */
#include "game/level_setup.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/challenge_stage.h"
#include "game/playfield.h"
#include "game/snake.h"

namespace kelmo {

namespace {

struct Theme {
  const char* name;
  int column;
};

// The challenge themes 9 to 16, of the levels 10, 20 ... 80.
constexpr std::array<Theme, 8> kThemes{{
    {"Red Spots Before Your Eyes", 27},
    {"Invasion of the Green Boxes", 26},
    {"   Dark Land", 32},
    {"The Infinite Tail", 32},
    {" Backwards Land", 32},
    {"Death is All Around", 31},
    {"You Could End Up Anywhere", 27},
    {"Attack of the Multi-Function Boxes", 23},
}};
constexpr int kDarkLand = 11;

void SetLevelRed(Video& v) {
  v.SetPaletteEntry(1, kRed55);
  v.SetPaletteEntry(15, kRed55);
}

// Once a game for each theme: the announcement, then the stage.
void OfferChallenge(Game& g, const Theme& theme) {
  GameState& s = g.s;
  int& done = s.Player().ChallengeDone(s.stageTheme);
  if (done != 0) return;
  done = 1;  // before the stage: one chance a game, won or not
  Video& v = g.video;
  v.PrintAt(10, 32, "CHALLENGE  STAGE");
  v.PrintAt(12, theme.column, theme.name);
  g.clock.Sleep(3);
  if (s.stageTheme == kDarkLand) {
    v.SetPaletteEntry(1, 0);
    v.SetPaletteEntry(15, 0);
  }
  ClearTailRing(g);
  PlayChallengeStage(g);
  ClearTailRing(g);
}

}  // namespace

void SetUpLevel(Game& g) {
  GameState& s = g.s;
  PlayerRecord& p = s.Player();
  Video& v = g.video;
  // No level of the game is below 1; a record holding one is played as level 1.
  if (p.level < 1) p.level = 1;
  const long long level = p.level;
  s.moveCount = 0;
  // The size falls from 27 at level 1 to 16 at level 12 and stays there.
  s.boxSize = static_cast<int>(std::max<long long>(28 - level, 16));
  s.tailLength = static_cast<int>(std::min<long long>(80 * level, kTailCapacity));
  // Difficulty 5 without a streak gives (9 - 5) * 4 + 15 = 31 seconds. The two caps follow, and
  // practice comes after them so that its 120 stands.
  double t = std::floor((9.0 - p.difficulty) * 4 + 15 + double(p.winStreak) * p.streakTime);
  if (p.timeCap < t) t = p.timeCap;
  if (t > 60) t = 60;
  if (s.gameMode == kPracticeMode) t = 120;
  s.timeToBeat = static_cast<int>(t);
  if (p.score < 0) p.score = 0;
  ClearTailRing(g);
  s.heartMarks.assign(static_cast<std::size_t>(std::clamp(p.hearts, 0, 14)), '\3');
  SetLevelRed(v);
  v.SetTextColour(14);
  if (s.gameMode == kPracticeMode) {
    v.SetTextColour(12);
    v.PrintAt(10, 33, "Practice  Mode");
    v.SetTextColour(14);
  }
  // The stage sets a timeToBeat of its own, 30 or 45, which would otherwise stay for the level.
  p.heldTime = s.timeToBeat;
  if (level % 10 == 0 && level >= 10 && level <= 80) {
    // Level 10 gives theme 9 and entry 0 of kThemes, level 80 theme 16 and entry 7.
    s.stageTheme = static_cast<int>(level / 10) + 8;
    OfferChallenge(g, kThemes.at(s.stageTheme - 9));
    if (s.stageTheme == kDarkLand) SetLevelRed(v);
  }
  s.timeToBeat = p.heldTime;
  p.heldTime = 0;
}

}  // namespace kelmo

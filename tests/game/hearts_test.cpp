// Hearts earned by points and their blinking marks; the bonusBox of the higher levels.
#include "game/hearts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/bonus_box.h"
#include "game/level_setup.h"
#include "game/outcome.h"
#include "game/play_level.h"
#include "game/stop.h"
#include "platform/music.h"
#include "platform/pace.h"
#include "tests/support/harness.h"
#include "tests/support/scripted_player.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;
using test::InPlay;
using test::ScriptedPlayer;
using test::Shows;

PlayerRecord& OnePlayer(Harness& h, int score, int hearts = 0, int heartsUsed = 0) {
  GameState& s = h.g.s;
  s.playerCount = 1;
  s.currentPlayer = 1;
  PlayerRecord& p = s.players[1];
  p.score = score;
  p.hearts = hearts;
  p.heartsUsed = heartsUsed;
  s.heartMarks.assign(static_cast<std::size_t>(std::min(hearts, 14)), '\3');
  return p;
}

// --- CheckNewHeart ---

struct HeartCase {
  const char* what;
  int score;
  int hearts;
  int heartsUsed;
  std::vector<bool> checks;  // what each check in a row reports
  int heartsAfter;
  int marksAfter;
};

class NewHeart : public ::testing::TestWithParam<HeartCase> {};

TEST_P(NewHeart, OneForEachTenThousandPointsAtMostOneACheck) {
  const HeartCase& c = GetParam();
  Harness h;
  const PlayerRecord& p = OnePlayer(h, c.score, c.hearts, c.heartsUsed);
  std::vector<bool> checks;
  for (std::size_t i = 0; i < c.checks.size(); ++i) checks.push_back(CheckNewHeart(h.g));
  EXPECT_EQ(checks, c.checks);
  EXPECT_EQ(p.hearts, c.heartsAfter);
  EXPECT_EQ(p.heartsUsed, c.heartsUsed);
  EXPECT_EQ(h.g.s.heartMarks, std::string(static_cast<std::size_t>(c.marksAfter), '\3'));
}

INSTANTIATE_TEST_SUITE_P(
    Scores, NewHeart,
    ::testing::Values(
        HeartCase{"10000 exactly earns none", 10000, 0, 0, {false}, 0, 0},
        HeartCase{"10001 earns the first", 10001, 0, 0, {true, false}, 1, 1},
        HeartCase{"20000 with one in hand earns no second", 20000, 1, 0, {false}, 1, 1},
        HeartCase{"20001 earns the second", 20001, 1, 0, {true, false}, 2, 2},
        HeartCase{"spent hearts were earned all the same", 20001, 0, 1, {true, false}, 1, 1},
        HeartCase{"two thresholds passed: one now, one at the next check",
                  25000,
                  0,
                  0,
                  {true, true, false},
                  2,
                  2},
        HeartCase{"the 15th heart adds no mark", 150001, 14, 0, {true, false}, 15, 14},
        HeartCase{"nor does the 16th", 160001, 15, 0, {true}, 16, 14}),
    test::CaseName());

// --- BlinkHeartMarks ---

// Notes the heart marks at row 28, column 63 as they go and come back.
void WatchMarks(ScriptedPlayer& player, const std::string& marks) {
  player.Note("blank", Shows(28, 63, std::string(15, ' ')))
      .Note("marks", Shows(28, 63, marks + std::string(15 - marks.size(), ' ')));
}

// When the marks went and came back, from the first time they went. The player looks every
// few milliseconds, so a blank place before the blinking is seen as part of the first blank.
std::vector<std::pair<std::string, double>> Blinking(const ScriptedPlayer& player) {
  std::vector<std::pair<std::string, double>> changes;
  for (const auto& entry : player.times) {
    if (entry.first != "blank" && entry.first != "marks") continue;
    if (changes.empty() && entry.first != "blank") continue;
    changes.push_back(entry);
  }
  return changes;
}

// Six times gone and back, each state held over a quarter of a second, about three seconds
// in all up to `endedAt`, when known; the marks are shown at the end.
void ExpectSixBlinks(const ScriptedPlayer& player, std::optional<double> endedAt) {
  const auto changes = Blinking(player);
  ASSERT_EQ(changes.size(), 12u);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].first, i % 2 == 0 ? "blank" : "marks") << i;
    if (i == 0) continue;  // may have begun before the blinking
    const bool last = i + 1 == changes.size();
    if (last && !endedAt) continue;
    const double held = (last ? *endedAt : changes[i + 1].second) - changes[i].second;
    EXPECT_GT(held, 0.25) << i;
    EXPECT_LT(held, 0.35) << i;
  }
  if (!endedAt) return;
  const double took = *endedAt - changes[1].second;  // eleven of the twelve halves
  EXPECT_GT(took, 11 * 0.25);
  EXPECT_LT(took, 3.5);
}

TEST(BlinkHeartMarks, BlinksSixTimesForAboutThreeSecondsWithTheHeartTune) {
  for (const int soundOn : {1, 0}) {
    SCOPED_TRACE(soundOn);
    Harness h;
    OnePlayer(h, 30001, 3);
    h.g.s.soundOn = soundOn;
    h.platform.video.SetTextColour(12);
    h.platform.video.PrintAt(28, 63, h.g.s.heartMarks);  // as the status bar left them
    h.platform.video.SetTextColour(14);
    ScriptedPlayer player(h);
    WatchMarks(player, "\3\3\3");
    h.platform.clock.Spend(pace::kSyncInterval);  // a look at the marks before they blink
    ASSERT_EQ(h.Run(BlinkHeartMarks), Ended::kReturned);
    ExpectSixBlinks(player, h.platform.clock.Model());
    EXPECT_EQ(h.CellColour(28, 63), 12);
    EXPECT_EQ(h.CellColour(28, 65), 12);
    EXPECT_EQ(h.platform.video.TextColour(), 14);
    if (soundOn == 1) {
      ASSERT_EQ(h.backend.sound.requests.size(), 1u);
      EXPECT_EQ(h.backend.sound.requests[0].music, sounds::kHeartTune);
    } else {
      EXPECT_TRUE(h.backend.sound.requests.empty());
    }
  }
}

// A level whose player has passed 10,000 points: the heart blinks before the clock starts.
TEST(BlinkHeartMarks, AtTheStartOfALevelTakesNoTimeOfTheLevel) {
  Harness h;
  PlayerRecord& p = OnePlayer(h, 10001);
  p.level = 1;
  p.lives = 3;
  p.difficulty = 5;
  p.scoreFactor = 4.5;
  p.timeCap = 50;
  h.g.s.soundOn = 1;
  ScriptedPlayer player(h);
  WatchMarks(player, "\3");
  player.Always("concede", InPlay, "c").Always("next", Shows(29, 25, "Press any key..."), " ");
  ASSERT_EQ(h.Run([](Game& g) {
    SetUpLevel(g);
    PlayLevel(g);
  }),
            Ended::kReturned);
  ExpectSixBlinks(player, std::nullopt);
  EXPECT_EQ(player.log.back(), "next");
  // The clock starts after the marks are back for good, more than 3 s after the banner.
  EXPECT_GE(h.g.s.startTime, std::floor(Blinking(player).back().second));
  EXPECT_EQ(p.hearts, 1);
  EXPECT_EQ(p.losses, 1);
  ASSERT_FALSE(h.backend.sound.requests.empty());
  EXPECT_EQ(h.backend.sound.requests[0].music, sounds::kHeartTune);
}

// The queue is emptied before the blinking, not after it: a key typed while the marks blink
// is taken at the first stop.
TEST(BlinkHeartMarks, AKeyTypedDuringTheBlinkingReachesThePlay) {
  Harness h;
  PlayerRecord& p = OnePlayer(h, 10001);
  p.level = 1;
  p.lives = 3;
  GameState& s = h.g.s;
  s.boxSize = 27;
  s.tailLength = 80;
  s.timeToBeat = 2;
  s.soundOn = 0;
  h.backend.waitBound = 10;
  // The banner holds the first 3 s, the blinking the next 3.
  h.backend.TypeAt(4.5, keys::kLeft);
  ASSERT_EQ(h.Run(PlayLevel), Ended::kScriptEnded);  // at "Press any key..." after the time
  EXPECT_EQ(p.hearts, 1);
  EXPECT_GE(s.startTime, 5) << "the clock started after the key";
  EXPECT_EQ(s.moveCount, 1) << "the key turned the snake at its first stop";
  EXPECT_EQ(s.stepX, -1);
  EXPECT_EQ(s.stepY, 0);
  EXPECT_EQ(s.headY, 374);  // along under the start bar
  EXPECT_LT(s.headX, 320);
}

// The won level passes 10,000 points: the marks blink once the key is asked for.
TEST(BlinkHeartMarks, AfterAWonLevelThatEarnedAHeart) {
  Harness h;
  PlayerRecord& p = OnePlayer(h, 9990);
  p.level = 4;
  p.wins = 3;
  p.lives = 3;
  p.scoreFactor = 4.5;
  GameState& s = h.g.s;
  s.soundOn = 1;
  s.headY = 2;
  s.timeToBeat = 40;
  s.elapsed = 20;
  ScriptedPlayer player(h);
  WatchMarks(player, "\3");
  player.When("next", Shows(29, 24, "Press any key..."), {" "});
  LevelPlay play;
  ASSERT_EQ(h.Run([&play](Game& g) { WinLevel(g, play); }), Ended::kReturned);
  // The key, typed as soon as it is asked for, is taken when the blinking is over.
  ExpectSixBlinks(player, h.platform.clock.Model());
  ASSERT_FALSE(player.times.empty());
  const auto next = std::find_if(player.times.begin(), player.times.end(),
                                 [](const auto& e) { return e.first == "next"; });
  ASSERT_NE(next, player.times.end());
  EXPECT_LE(next->second, Blinking(player).at(1).second);
  EXPECT_EQ(p.hearts, 1);
  EXPECT_EQ(s.heartMarks, "\3");
  EXPECT_EQ(play.heartEarned, 0);
  ASSERT_EQ(h.backend.sound.requests.size(), 2u);
  EXPECT_EQ(h.backend.sound.requests[0].music, sounds::kWinTune);
  EXPECT_EQ(h.backend.sound.requests[1].music, sounds::kHeartTune);
}

// --- The bonusBox ---

TEST(BonusBox, NoneUpToLevel32AndNoRandomNumberDrawnForIt) {
  for (const int level : {1, 17, 32}) {
    SCOPED_TRACE(level);
    Harness h;
    OnePlayer(h, 0).level = level;
    h.g.s.boxSize = std::max(28 - level, 16);
    h.g.random.Randomize(7);
    BonusBox box;
    box.present = box.shown = true;  // left over from an earlier level
    PlaceBonusBox(h.g, box);
    EXPECT_FALSE(box.present);
    EXPECT_FALSE(box.shown);
    Random fresh;
    fresh.Randomize(7);
    EXPECT_EQ(h.g.random.Rnd(), fresh.Rnd());
  }
}

TEST(BonusBox, FromLevel33OneLevelInAboutSevenHidesOneOnThePlayfield) {
  for (const int level : {33, 100}) {
    SCOPED_TRACE(level);
    Harness h;
    OnePlayer(h, 0).level = level;
    h.g.s.boxSize = 16;
    int present = 0;
    constexpr int kSeeds = 2000;
    for (int seed = 0; seed < kSeeds; ++seed) {
      h.g.random.Randomize(seed);
      BonusBox box;
      PlaceBonusBox(h.g, box);
      // The chance is the first number drawn.
      Random fresh;
      fresh.Randomize(seed);
      ASSERT_EQ(box.present, fresh.Rnd() * 100 < 15) << seed;
      EXPECT_FALSE(box.shown);
      if (!box.present) continue;
      ++present;
      EXPECT_GE(box.left, 2);
      EXPECT_LE(box.left, 638 - 16 + 1);
      EXPECT_GE(box.top, 2);
      EXPECT_LE(box.top, 393 - 16 + 1);
      EXPECT_GE(box.extraWidth, 0);
      EXPECT_LT(box.extraWidth, 16);
      EXPECT_GE(box.extraHeight, 0);
      EXPECT_LT(box.extraHeight, 16);
    }
    EXPECT_NEAR(present / double(kSeeds), 0.15, 0.025);
  }
}

// After the chance: left, top, width and height, one draw each in that order.
TEST(BonusBox, PlacedFromTheDrawsAfterItsChanceInOrder) {
  Harness h;
  OnePlayer(h, 0).level = 40;
  h.g.s.boxSize = 16;
  const auto draw = [](Random& r, int n) { return static_cast<int>(std::floor(r.Rnd() * n)); };
  int present = 0;
  for (int seed = 0; seed < 400; ++seed) {
    SCOPED_TRACE(seed);
    h.g.random.Randomize(seed);
    Random replay = h.g.random;
    BonusBox box;
    PlaceBonusBox(h.g, box);
    if (!(replay.Rnd() * 100 < 15)) continue;
    ++present;
    ASSERT_TRUE(box.present);
    EXPECT_EQ(box.left, draw(replay, 638 - 16) + 2);
    EXPECT_EQ(box.top, draw(replay, 393 - 16) + 2);
    EXPECT_EQ(box.extraWidth, draw(replay, 16));
    EXPECT_EQ(box.extraHeight, draw(replay, 16));
    EXPECT_EQ(h.g.random.Rnd(), replay.Rnd()) << "five draws in all";
  }
  EXPECT_GT(present, 20);
}

int CountColour(const Harness& h, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += h.platform.video.GetPixel(x, y) == colour;
  }
  return n;
}

TEST(BonusBox, ToggledItIsDrawnWhiteThenItsRectangleBlackedOut) {
  Harness h;
  Video& v = h.platform.video;
  v.DrawBox(299, 199, 311, 206, 1);  // red all round, touching the box
  BonusBox box{true, false, 300, 200, 10, 5};
  ToggleBonusBox(h.g, box);
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(CountColour(h, 300, 200, 310, 205, 2), 11 * 6);
  v.SetPixel(305, 203, 14);  // the snake ran into it meanwhile
  ToggleBonusBox(h.g, box);
  EXPECT_FALSE(box.shown);
  EXPECT_EQ(CountColour(h, 300, 200, 310, 205, 0), 11 * 6);
  EXPECT_EQ(CountColour(h, 299, 199, 311, 206, 1), 13 * 8 - 11 * 6);
  ToggleBonusBox(h.g, box);
  EXPECT_EQ(CountColour(h, 300, 200, 310, 205, 2), 11 * 6);

  BonusBox none;
  ToggleBonusBox(h.g, none);
  EXPECT_FALSE(none.shown);
}

// Every pass of a stop toggles the box: shown at the first wait, gone at the second.
TEST(BonusBox, ToggledAtEveryPassOfAStop) {
  Harness h;
  OnePlayer(h, 0).level = 40;
  GameState& s = h.g.s;
  s.timeToBeat = 60;
  s.headX = 100;
  s.headY = 100;
  s.stepX = 0;
  s.stepY = -1;
  Video& v = h.platform.video;
  v.SetPixel(100, 100, 14);
  v.SetPixel(100, 99, 1);
  LevelPlay play;
  play.bonusBox = {true, false, 300, 200, 10, 5};
  ScriptedPlayer player(h);
  h.backend.waitBound = 5;
  const auto box = [](int colour) {
    return [colour](const Video& screen) { return screen.GetPixel(305, 203) == colour; };
  };
  player.When("refused", box(2), {keys::kUp}).When("turned", box(0), {keys::kLeft});
  StopOutcome outcome{};
  ASSERT_EQ(h.Run([&](Game& g) { outcome = HandleStop(g, play); }), Ended::kReturned);
  EXPECT_EQ(outcome, StopOutcome::kStep);
  EXPECT_EQ(player.log, (std::vector<std::string>{"refused", "turned"}));
  EXPECT_FALSE(play.bonusBox.shown);
  EXPECT_EQ(s.stepX, -1);
}

}  // namespace
}  // namespace kelmo

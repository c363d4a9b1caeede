// A game continued from a damaged "tolva.fil": numbers no game reaches, loaded and then played
// through the operation that would take them out of the range of int.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bonus_box.h"
#include "game/bonus_stage.h"
#include "game/heart_option.h"
#include "game/hearts.h"
#include "game/level_setup.h"
#include "game/outcome.h"
#include "game/play_level.h"
#include "game/secret_passageway.h"
#include "store/saved_games.h"
#include "tests/game/challenge_fixture.h"
#include "tests/game/stage_fixture.h"
#include "tests/store/store_files.h"

namespace kelmo {
namespace {

using test::Ended;
using test::Harness;
using test::RowOf;
using test::ShownNumber;
using test::ShownNumbers;
using test::StageLook;

constexpr int kBig = 2147483646;  // the largest magnitude the file may hold

// A game saved at `level` with the difficulty fields of `difficulty`.
PlayerRecord Saved(int level, int difficulty) {
  PlayerRecord r;
  r.level = level;
  r.lives = 5;
  r.difficulty = difficulty;
  r.scoreFactor = difficulty - 0.5;
  r.streakTime = 13 - difficulty;
  r.timeCap = 75 - 5 * difficulty;
  return r;
}

// "tolva.fil" holding only `saved`.
void WriteSave(Harness& h, const PlayerRecord& saved) {
  h.WriteFile(kSavedGamesFile, test::SavedGamesText({{"damaged", saved}}));
}

// Player 1 of a one-player game continues the file's one game.
void Continue(Game& g) {
  g.s.playerCount = 1;
  g.s.currentPlayer = 1;
  ASSERT_TRUE(LoadSavedGame(g, 1, 1, 1));
}

void Load(Harness& h, const PlayerRecord& saved) {
  WriteSave(h, saved);
  ASSERT_EQ(h.Run(Continue), Ended::kReturned);
}

struct TimeCase {
  const char* what;
  int difficulty, winStreak, streakTime, timeToBeat;
};

TEST(DamagedSave, TheTimeLimitStaysAWholeNumberOfSeconds) {
  const TimeCase cases[] = {
      {"difficulty 6e8 counts as 9", 600000000, 0, 8, 15},
      {"difficulty below 0 counts as 0: 51, cut to the cap of 50", -2000000000, 0, 8, 50},
      {"a streak far below zero counts as none", 5, -1000000000, 8, 31},
      {"a streak time far below zero counts as 0", 5, 5, -1000000000, 31},
      {"a long streak stops at the ceiling", 5, kBig, 8, 50},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    PlayerRecord saved = Saved(1, 5);
    saved.difficulty = c.difficulty;
    saved.winStreak = c.winStreak;
    saved.streakTime = c.streakTime;
    Load(h, saved);
    ASSERT_EQ(h.Run(SetUpLevel), Ended::kReturned);
    EXPECT_EQ(h.g.s.timeToBeat, c.timeToBeat);
  }
}

// Two wins and two losses in a row after the largest counts the file may hold.
TEST(DamagedSave, CountsGoOnCountingFromTheirCeiling) {
  Harness h;
  PlayerRecord saved = Saved(kBig, 5);
  saved.wins = saved.winStreak = saved.losses = kBig;
  saved.lives = kBig;
  Load(h, saved);
  h.backend.waitBound = 10;
  const auto win = [](Game& g) {
    g.s.headY = 2;  // under the window
    LevelPlay play;
    WinLevel(g, play);
  };
  for (int i = 0; i < 2; ++i) ASSERT_EQ(h.Run(win), Ended::kScriptEnded);
  const PlayerRecord& p = h.g.s.players[1];
  EXPECT_EQ(p.level, 10001);
  EXPECT_EQ(p.wins, 1000001);
  EXPECT_EQ(p.winStreak, 1000001);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(h.Run(LoseLevel), Ended::kScriptEnded);
  EXPECT_EQ(p.losses, 1000001);
  EXPECT_EQ(p.lives, 9997);
  EXPECT_EQ(p.winStreak, 0);
}

TEST(DamagedSave, TheHeartOptionAddsLivesToTheirCeiling) {
  Harness h;
  PlayerRecord saved = Saved(7, 5);
  saved.lives = kBig;
  saved.hearts = 2;
  Load(h, saved);
  h.backend.Type("1");
  ASSERT_EQ(h.Run([](Game& g) { EXPECT_FALSE(HeartOption(g)); }), Ended::kReturned);
  EXPECT_EQ(h.g.s.players[1].lives, 10001);
  EXPECT_EQ(h.g.s.players[1].hearts, 1);
}

// Nine numbers from level - 6 to level + 18, none wrapped past the top of int.
TEST(DamagedSave, ThePassagewayOffersLevelsAroundItsCeiling) {
  Harness h;
  test::StagePlayer(h, 7, 3);
  WriteSave(h, Saved(kBig, 5));
  StageLook look(h);
  look.atStart = [&] { test::TrapHead(h); };
  ASSERT_EQ(h.Run([](Game& g) {
    Continue(g);
    EnterSecretPassageway(g);
  }),
            Ended::kReturned);
  EXPECT_EQ(h.g.s.players[1].level, 9999);  // trapped: the level stays
  // Numbers may cover each other, and one at the right edge runs on to the next row; those
  // shown whole are read.
  int read = 0;
  for (const ShownNumber& n : ShownNumbers(look.startScreen, 3, 11)) {
    if (n.digits.size() < 4 || n.column + static_cast<int>(n.digits.size()) > 80) continue;
    EXPECT_GE(std::stoi(n.digits), 9993) << n.digits;
    EXPECT_LE(std::stoi(n.digits), 10017) << n.digits;
    ++read;
  }
  EXPECT_GE(read, 5);
}

struct BonusCase {
  const char* what;
  int difficulty;
  int bonus;
};

// The red spots stage won after 12 seconds, as the stage tests win it.
TEST(DamagedSave, TheChallengeBonusStaysWithinTheDifficultiesOfTheGame) {
  const BonusCase cases[] = {
      {"difficulty 2,000,000 counts as 9", 2000000, 18 * 9 * 90},
      {"difficulty -2,000,000 counts as 0", -2000000, 0},
  };
  for (const BonusCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::ChallengeRun run(9, 7, 5);
    PlayerRecord saved = Saved(10, 5);
    saved.difficulty = c.difficulty;
    saved.score = 1000;
    saved.ChallengeDone(9) = 1;
    WriteSave(run, saved);
    run.atStart = [&] {
      run.Head(325, 3, -1, 0);
      run.Pixel(317, 3);
    };
    run.backend.TypeAt(12.9, keys::kUp);
    ASSERT_EQ(run.Play([](Game& g) {
      Continue(g);
      PlayChallengeStage(g);
    }),
              Ended::kReturned);
    ASSERT_TRUE(run.won);
    EXPECT_EQ(run.g.s.bonus, c.bonus);
    EXPECT_EQ(run.g.s.players[1].score, 1000 + c.bonus);
    const std::string shown = std::to_string(c.bonus);
    EXPECT_EQ(RowOf(run.endScreen, 27, 70, 7), " " + shown + std::string(6 - shown.size(), ' '));
  }
}

TEST(DamagedSave, TheBonusStageNumbersStayWithinTheDifficultiesOfTheGame) {
  Harness h;
  test::StagePlayer(h, 40, 11);
  PlayerRecord saved = Saved(40, 5);
  saved.difficulty = 2000000;
  WriteSave(h, saved);
  StageLook look(h);
  look.atStart = [&] { test::TrapHead(h); };
  ASSERT_EQ(h.Run([](Game& g) {
    Continue(g);
    PlayBonusStage(g);
  }),
            Ended::kReturned);
  const std::vector<ShownNumber> shown = ShownNumbers(look.startScreen, 3, 9);
  ASSERT_EQ(shown.size(), 7u);
  for (const ShownNumber& n : shown) {
    EXPECT_GE(std::stoi(n.digits), 100) << n.digits;
    EXPECT_LE(std::stoi(n.digits), 18099) << n.digits;  // as difficulty 9
  }
  EXPECT_EQ(h.g.s.players[1].level, 41);
}

}  // namespace
}  // namespace kelmo

/*
 * Checks that the numbered slots of a player record reach the right named fields, and that
 * ResetPlayer restarts the current player alone. Both tests start from Filled, whose slots all
 * differ, so a mixed-up slot shows as a wrong number.
 */
#include <gtest/gtest.h>

#include "game/reset_player.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

// A record with a distinct value in every slot.
PlayerRecord Filled() {
  PlayerRecord r;
  // Slot 9, for example, holds 109; slot 26 holds 4.5, so a loss of the fraction would show.
  for (int n = 1; n <= kPlayerSlots; ++n) r.SetSlot(n, n == 26 ? 4.5 : 100 + n);
  return r;
}

TEST(PlayerRecord, SlotsMapToTheirFieldsAndKeepHalves) {
  const PlayerRecord r = Filled();
  EXPECT_EQ(r.level, 101);
  EXPECT_EQ(r.lives, 104);
  EXPECT_EQ(r.score, 106);
  EXPECT_EQ(r.challengeDone[0], 109);
  EXPECT_EQ(r.challengeDone[7], 116);
  EXPECT_EQ(r.difficulty, 125);
  EXPECT_DOUBLE_EQ(r.scoreFactor, 4.5);
  EXPECT_EQ(r.winStreak, 129);
  for (int n = 1; n <= kPlayerSlots; ++n) EXPECT_DOUBLE_EQ(r.Slot(n), n == 26 ? 4.5 : 100 + n) << n;
  EXPECT_THROW(r.Slot(0), std::out_of_range);
  EXPECT_THROW(r.Slot(31), std::out_of_range);
}

TEST(ResetPlayer, LeavesLevelOneTenLivesAndNothingElseOfTheOldGame) {
  test::Harness h;
  GameState& s = h.g.s;
  s.players[1] = Filled();
  s.players[2] = Filled();
  s.currentPlayer = 2;
  ResetPlayer(h.g);
  PlayerRecord expected;
  expected.level = 1;
  expected.lives = 10;
  EXPECT_EQ(s.players[2], expected);
  EXPECT_EQ(s.players[1], Filled());  // the other player is untouched
}

}  // namespace
}  // namespace kelmo

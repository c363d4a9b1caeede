/*
 * Awards hearts from the score and blinks their marks on the status rows; callers check first and
 * blink later, when one was added.
 */
#include "game/hearts.h"

#include "game/sound_requests.h"
#include "platform/music.h"

namespace kelmo {

namespace {

constexpr double kHeartPoints = 10000;
constexpr std::size_t kMostMarks = 14;

// Holds until the clock reads more than `seconds` after `from`.
void WaitPast(Game& g, double from, double seconds) { g.clock.WaitPast(from + seconds); }

}  // namespace

bool CheckNewHeart(Game& g) {
  GameState& s = g.s;
  PlayerRecord& p = s.Player();
  // Spent hearts count too, so spending one does not earn it again: with 1 held and 1 used, 30000
  // points give nothing and 30001 give a heart.
  const double excess = p.score - (double(p.hearts) + p.heartsUsed) * kHeartPoints;
  if (!(excess > kHeartPoints)) return false;
  ++p.hearts;
  if (p.hearts < 15 && s.heartMarks.size() < kMostMarks) s.heartMarks.push_back('\3');
  return true;
}

void BlinkHeartMarks(Game& g) {
  Video& v = g.video;
  v.SetTextColour(12);
  PlayTuneIfOn(g, sounds::kHeartTune);
  for (int i = 0; i < 6; ++i) {
    v.PrintAt(28, 63, std::string(15, ' '), false);
    WaitPast(g, g.clock.Now(), 0.25);
    v.PrintAt(28, 63, g.s.heartMarks, false);
    WaitPast(g, g.clock.Now(), 0.25);
  }
  v.SetTextColour(14);
}

}  // namespace kelmo

#pragma once
// A stage for the snake tests: one player in a normal level on a black screen, with time to
// spare, and the head placed by the test next to the little picture it draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/play_level.h"
#include "game/snake.h"
#include "platform/music.h"
#include "tests/support/harness.h"

namespace kelmo::test {

// The four neighbours of the head in one colour: a dead end.
inline void EncloseHead(Game& g, int colour) {
  const GameState& s = g.s;
  g.video.SetPixel(s.headX, s.headY - 1, colour);
  g.video.SetPixel(s.headX, s.headY + 1, colour);
  g.video.SetPixel(s.headX - 1, s.headY, colour);
  g.video.SetPixel(s.headX + 1, s.headY, colour);
}

struct Stage : Harness {
  LevelPlay play;

  // The head at (x, y) going (dx, dy), the tail ring as at the start of a level.
  Stage(int x, int y, int dx, int dy) {
    GameState& s = g.s;
    s.currentPlayer = 1;
    s.playerCount = 1;
    s.Player().level = 1;
    s.Player().lives = 3;
    s.soundOn = 1;
    s.tailLength = 80;
    s.timeToBeat = 1000;
    s.windowLeft = 276;
    s.windowRight = 364;
    s.boxSize = 27;
    g.video.SetTextColour(14);
    s.lastTick = g.clock.Now();
    s.startTime = std::floor(s.lastTick);
    ClearTailRing(g);
    StartSnakeAt(s, x, y, dx, dy);
    play.stepDelay = 1;
  }

  void Pixel(int x, int y, int colour) { g.video.SetPixel(x, y, colour); }
  void Enclose(int colour) { EncloseHead(g, colour); }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) backend.Type(k);
  }

  int Tones(int frequency) const {
    const auto& r = backend.sound.requests;
    return static_cast<int>(std::count_if(r.begin(), r.end(), [&](const SoundRequest& q) {
      return q.kind == SoundRequest::Kind::kTone && q.frequency == frequency && q.ticks == 2;
    }));
  }
  int Tunes(std::string_view tune) const {
    const auto& r = backend.sound.requests;
    return static_cast<int>(
        std::count_if(r.begin(), r.end(), [&](const SoundRequest& q) { return q.music == tune; }));
  }
  int Refusals() const { return Tones(sounds::kRefusedTurn.frequency); }
  int Blocked() const {
    const GameState& s = g.s;
    return s.blockedUp + s.blockedDown + s.blockedLeft + s.blockedRight;
  }
  int CountColour(int colour) const {
    const std::vector<std::uint8_t> px = Pixels();
    return static_cast<int>(std::count(px.begin(), px.end(), colour));
  }
};

}  // namespace kelmo::test

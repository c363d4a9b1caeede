#pragma once
#include <cmath>

#include "platform/platform.h"
#include "state/game_state.h"

namespace kelmo {

// The game's one state with the services it runs on; every operation takes it.
struct Game {
  explicit Game(Platform& platform)
      : p(platform),
        video(platform.video),
        keyboard(platform.keyboard),
        clock(platform.clock),
        sound(platform.sound),
        files(platform.files),
        random(platform.random) {}

  Platform& p;
  Video& video;
  Keyboard& keyboard;
  Clock& clock;
  Sound& sound;
  Files& files;
  Random& random;
  GameState s;
};

// INT(r x n) for the next random number r: a whole number 0 .. n - 1.
inline int RandomBelow(Game& g, double n) {
  return static_cast<int>(std::floor(g.random.Rnd() * n));
}

}  // namespace kelmo

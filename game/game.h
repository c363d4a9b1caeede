#pragma once
#include "game/game_state.h"
#include "platform/platform.h"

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

// The three ways of waiting for the player.
// Empties the key queue.
void FlushKeys(Game& g);
// Polls until a key comes and returns it.
std::string WaitKey(Game& g);
// As WaitKey, through lastKey: emptied, then filled by the polling.
void WaitLastKey(Game& g);

}  // namespace kelmo

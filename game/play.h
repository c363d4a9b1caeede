#pragma once
#include "state/game.h"

namespace kelmo {

// The hidden white box of the higher levels; kept for one level.
struct BonusBox {
  bool present = false;
  bool shown = false;
  int left = 0;
  int top = 0;
  int extraWidth = 0;
  int extraHeight = 0;
};

// What PlayLevel keeps for one level only, outside the game state.
struct LevelPlay {
  int stepDelay = 0;  // empty delay iterations before each step
  BonusBox bonusBox;
  int heartEarned = 0;
};

// Plays the tune, or sounds the tone, only while the sound is on.
void PlayTuneIfOn(Game& g, std::string_view tune);
void ToneIfOn(Game& g, int frequency, int ticks);

}  // namespace kelmo

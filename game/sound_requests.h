#pragma once
#include <string_view>

#include "state/game.h"

namespace kelmo {

// Plays the tune, or sounds the tone, only while the sound is on.
void PlayTuneIfOn(Game& g, std::string_view tune);
void ToneIfOn(Game& g, int frequency, int ticks);

}  // namespace kelmo

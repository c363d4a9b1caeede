/*
 * Passes sound requests on while soundOn is 1 and drops them otherwise, unqueued.
 */
#include "game/sound_requests.h"

namespace kelmo {

void PlayTuneIfOn(Game& g, std::string_view tune) {
  if (g.s.soundOn == 1) g.sound.PlayTune(tune);
}

void ToneIfOn(Game& g, int frequency, int ticks) {
  if (g.s.soundOn == 1) g.sound.Tone(frequency, ticks);
}

}  // namespace kelmo

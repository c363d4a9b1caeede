// The heart option screen and the passageway come with the next step of the game; until then
// a heart in hand is kept and H goes back to the stop, as it does without a heart.
#include "game/hearts.h"

namespace kelmo {

bool HeartOption(Game&) { return false; }

void EnterSecretPassageway(Game&) {}

}  // namespace kelmo

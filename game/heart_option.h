#pragma once
#include "state/game.h"

namespace kelmo {

// The heart option screen, with a heart in hand; true when the level must end now.
bool HeartOption(Game& g);

}  // namespace kelmo

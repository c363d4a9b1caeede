#pragma once
#include "state/game.h"

namespace kelmo {

// A heart for every 10,000 points, at most one a check; true when one was added.
bool CheckNewHeart(Game& g);
// The heart tune and six blinks of the heart marks, about 3 seconds.
void BlinkHeartMarks(Game& g);
// The heart option screen, with a heart in hand; true when the level must end now.
bool HeartOption(Game& g);
// The passageway of level numbers; may change the level.
void EnterSecretPassageway(Game& g);

}  // namespace kelmo

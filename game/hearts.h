#pragma once
#include "state/game.h"

namespace kelmo {

// A heart for every 10,000 points, at most one a check; true when one was added.
bool CheckNewHeart(Game& g);
// The heart tune and six blinks of the heart marks, about 3 seconds.
void BlinkHeartMarks(Game& g);

}  // namespace kelmo

#pragma once
#include "state/game.h"

namespace kelmo {

// The themed stage of stageTheme, before its level.
void PlayChallengeStage(Game& g);

}  // namespace kelmo

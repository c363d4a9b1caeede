// The themed stages come with a later step of the game; until then the announcement is
// followed by the level itself.
#include "game/challenge_stage.h"

namespace kelmo {

void PlayChallengeStage(Game& g) { g.video.ClearScreen(); }

}  // namespace kelmo

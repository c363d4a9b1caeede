#pragma once
#include "state/game.h"

namespace kelmo {

// The title screen and its menus; returns once a game is set up, or ends the program.
void RunTitleMenus(Game& g);

}  // namespace kelmo

#pragma once
#include "state/game.h"

namespace kelmo {

// The five pages of the rules, each closed by ContinuePrompt.
void ShowInstructions(Game& g);
// The common head of every page.
void PageHeader(Game& g);

}  // namespace kelmo

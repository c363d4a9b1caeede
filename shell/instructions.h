#pragma once
#include "game/game.h"

namespace kelmo {

// The five pages of the rules, each closed by ContinuePrompt.
void ShowInstructions(Game& g);
// The common head of every page.
void PageHeader(Game& g);
// The animated "Spacebar - Continue" line on row 29; returns once a key has been taken.
void ContinuePrompt(Game& g);

}  // namespace kelmo

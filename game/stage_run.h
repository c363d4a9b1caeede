#pragma once
#include <functional>
#include <optional>

#include "state/game.h"

namespace kelmo {

// How the run of a stage ended: the colour the snake reached, or nothing when the time ran out
// or the snake was trapped.
struct StageEnd {
  std::optional<int> colour;
};

// The start area cleared and the start bar drawn, as on a level.
void DrawStartArea(Video& v);
// The frame, its marks and the start bar, with the window closed again; the snake at its start.
void DrawClosedFrame(Game& g);
// A stage's number n at a text cell, in colour c with its glyph pixels only; every colour of
// the numbers looks the same bright magenta.
void PrintStageNumber(Video& v, int colour, int row, int column, int n);
// The clock rows of a stage ("Time to beat:" with timeToBeat, "Elapsed Time:") and, with
// `withBonus`, "Bonus:" with the bonus so far.
void PrintStageStatus(Game& g, bool withBonus);
// score + bonus, as far as a score can go.
void AddBonusToScore(Game& g);
// The snake of the passageway and of the bonus stage: it runs without delay until it reaches a
// colour `reached` accepts; every other colour only stops it, and only arrows steer it.
StageEnd RunStage(Game& g, const std::function<bool(int colour)>& reached);

}  // namespace kelmo

#pragma once
#include "state/game.h"

namespace kelmo {

// Palette value of white (red, green and blue 63) and of the level's red.
inline constexpr long kWhite = 63 + 63 * 256 + 63 * 65536L;
inline constexpr long kRed55 = 55;

// Every object of a normal level, the start area, then the frame and window.
void DrawPlayfield(Game& g);
// boxCount filled boxes of boxColour, each 1 to boxSize pixels a side.
void DrawRandomBoxes(Game& g);
// boxCount filled light-blue plus signs, 16 pixels square.
void DrawCrosses(Game& g);
// boxCount filled discs of boxColour, radius boxSize / 3.
void DrawDiscs(Game& g);
// The frame with its corridor and marks, the white window, the start bar; the snake at its start.
void DrawFrameAndWindow(Game& g);
// Moves the head to a random black pixel and gives it a random direction.
void PlaceAtRandomSpot(Game& g);

}  // namespace kelmo

#pragma once
#include "state/game.h"

namespace kelmo {

inline constexpr const char* kTopTenFile = "tolvatt.dat";
inline constexpr const char* kTopTenTemp = "tolvatt.tmp";

// Reads the table and inserts the current player's score as a candidate; returns its place,
// 1 to 10, or 11 when it takes none. Draws and writes nothing.
int TopTenPlace(Game& g);
// Reads the table, inserts the candidate when the score is above lastTopTenScore, draws the
// table and, when the candidate took a place, takes the name and rewrites the file.
void TopTenScreen(Game& g);
// Clears the screen and shows the table, then the continue prompt.
void ViewTopTen(Game& g);
// Asks for confirmation and on "y" or "Y" writes a table of ten empty places.
void ClearTopTen(Game& g);

}  // namespace kelmo

#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace kelmo::test {

// Reads the text of the 80x30 grid back from colour numbers: `colourAt(x, y)` gives the colour
// of a pixel. A cell reads as the character whose glyph matches its non-black pixels (any one
// colour on black), ' ' when it is all black, and '?' otherwise. Code 3 reads as '\3'.
char CellChar(const std::function<int(int, int)>& colourAt, int row, int column,
              int* colour = nullptr);
std::string ScreenRow(const std::function<int(int, int)>& colourAt, int row, int column = 1,
                      int length = 80);

}  // namespace kelmo::test

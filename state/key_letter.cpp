/*
 * Sets the colour once for the whole batch, so text printed next is yellow.
 */
#include "state/key_letter.h"

namespace kelmo {

void PrintKeyLetters(Video& v, std::initializer_list<KeyLetter> letters, bool endLine) {
  v.SetTextColour(12);
  for (const KeyLetter& k : letters) v.PrintAt(k.row, k.column, k.letter, endLine);
  v.SetTextColour(14);
}

}  // namespace kelmo

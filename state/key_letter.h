#pragma once
#include <initializer_list>
#include <string_view>

#include "platform/video.h"

namespace kelmo {

// Whether `key` is the letter `lower` in either case.
inline bool IsKey(std::string_view key, char lower) {
  return key.size() == 1 && (key[0] == lower || key[0] == lower - 'a' + 'A');
}

// Where a menu shows the key that picks one of its entries.
struct KeyLetter {
  int row;
  int column;
  std::string_view letter;
};

// Prints `letters` in light red, in the order given, then goes back to yellow. The menus end
// each letter's line; the status bar on the bottom row does not (`endLine` false).
void PrintKeyLetters(Video& v, std::initializer_list<KeyLetter> letters, bool endLine = true);

}  // namespace kelmo

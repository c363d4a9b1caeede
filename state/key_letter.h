#pragma once
#include <string_view>

namespace kelmo {

// Whether `key` is the letter `lower` in either case.
inline bool IsKey(std::string_view key, char lower) {
  return key.size() == 1 && (key[0] == lower || key[0] == lower - 'a' + 'A');
}

}  // namespace kelmo

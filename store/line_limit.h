#pragma once
#include <cstddef>

#include "platform/files.h"

namespace kelmo {

// The game writes no line longer than a 40-character description; a line far beyond that
// is damage, and what follows it is not read, as if the file ended there.
inline constexpr std::size_t kLongestFileLine = 256;

// Whether `v`, as the game writes it, fits on a line it reads back: a number read from a
// damaged file may not (a long run of digits gains its sign place and trailing space).
bool WritesOnOneLine(double v);

// The lines of `in` before its first line longer than kLongestFileLine; `overlong` (when
// given) tells whether there was one.
TextReader UpToOverlongLine(TextReader& in, bool* overlong = nullptr);

}  // namespace kelmo

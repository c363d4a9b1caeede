#pragma once
#include <cstddef>

#include "platform/files.h"

namespace kelmo {

// The game writes no line longer than a 40-character description; a line far beyond that
// is damage, and what follows it is not read, as if the file ended there.
inline constexpr std::size_t kLongestFileLine = 256;

// The lines of `in` before its first line longer than kLongestFileLine.
TextReader UpToOverlongLine(TextReader& in);

}  // namespace kelmo

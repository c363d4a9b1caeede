#pragma once
// The picture's digest of recordings from format 2 on: a digest taken once a modelled second
// of a 300 KB surface must cost little beside the game itself.
#include <cstdint>
#include <string_view>

namespace kelmo::recording {

// Over 64-bit words, little-endian wherever it runs, in eight lanes that do not wait on each
// other; any length. Its value is part of the recording format: never change it.
std::uint64_t WordDigest(std::string_view bytes);

}  // namespace kelmo::recording

#pragma once
// The digests of a recording: a digest of the 300 KB surface taken once a modelled second must
// cost little beside the game itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelmo::recording {

// FNV-1a, 64 bits, a byte at a time: the files' and the palette's digest, and the picture's
// in format 1. A run of zero bytes, the black of a picture, is taken at once: XOR with zero
// leaves the hash as it is, so a run of n zeros multiplies it by the prime's n-th power.
std::uint64_t Digest(std::string_view bytes);

// FNV-1a's own constants.
inline constexpr std::uint64_t kDigestStart = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
constexpr std::uint64_t Power(std::uint64_t x, std::size_t n) {
  std::uint64_t p = 1;
  for (; n > 0; n >>= 1, x *= x)
    if (n & 1) p *= x;
  return p;
}

// Digest's hash carried on from `h` over more bytes: Digest(a + b) is
// DigestFrom(Digest(a), b). Fastest over colour numbers (bytes below 16).
std::uint64_t DigestFrom(std::uint64_t h, std::string_view bytes);
// The same, every byte ORed into `ored` too, at its place in a little-endian word: zero when
// all are, its high nibbles zero when all are colour numbers.
std::uint64_t DigestFrom(std::uint64_t h, std::string_view bytes, std::uint64_t& ored);

// The picture's from format 2 on. Over 64-bit words, little-endian wherever it runs, in eight lanes
// that do not wait on each other; any length. Its value is part of the recording format: never
// change it.
std::uint64_t WordDigest(std::string_view bytes);

}  // namespace kelmo::recording

#include "platform/replay/picture_digest.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace kelmo::recording {

namespace {

constexpr std::uint64_t kOdd = 0x9e3779b97f4a7c15ull;  // odd: each step is a bijection
constexpr std::size_t kLanes = 8;

std::uint64_t Word(const char* at) {
  std::uint64_t w = 0;
  std::memcpy(&w, at, sizeof w);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i, w >>= 8) swapped = swapped << 8 | (w & 0xff);
    w = swapped;
  }
  return w;
}

// The rotation carries the product's high bits down, where the next multiplication spreads
// them again: a multiplication alone never moves a bit towards the low end.
std::uint64_t Step(std::uint64_t h, std::uint64_t x) { return std::rotl((h ^ x) * kOdd, 27); }

constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

std::uint64_t Power(std::uint64_t x, std::size_t n) {
  std::uint64_t p = 1;
  for (; n > 0; n >>= 1, x *= x)
    if (n & 1) p *= x;
  return p;
}

}  // namespace

std::uint64_t Digest(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // Whole words of zeros, a few at least, or it does not pay.
    const char* zeros = p;
    while (end - zeros >= 8 && Word(zeros) == 0) zeros += 8;
    if (zeros - p >= 32) {
      h *= Power(kFnvPrime, static_cast<std::size_t>(zeros - p));
      p = zeros;
    }
    for (const char* next = std::min(end, p + 8); p < next; ++p) {
      h ^= static_cast<unsigned char>(*p);
      h *= kFnvPrime;
    }
  }
  return h;
}

std::uint64_t WordDigest(std::string_view bytes) {
  std::array<std::uint64_t, kLanes> lane{};
  for (std::size_t k = 0; k < kLanes; ++k) lane[k] = 0xcbf29ce484222325ull + k;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // A colour number fills the low 4 bits of its byte, so two words, one turned by 4 bits, fold
  // into one without losing a bit of a picture, in half the multiplications.
  for (; left >= 16 * kLanes; left -= 16 * kLanes, p += 16 * kLanes) {
    for (std::size_t k = 0; k < kLanes; ++k)
      lane[k] = Step(lane[k], Word(p + 16 * k) ^ std::rotl(Word(p + 16 * k + 8), 4));
  }
  for (; left > 0; --left, ++p) lane[0] = Step(lane[0], static_cast<unsigned char>(*p));
  std::uint64_t h = bytes.size();
  for (const std::uint64_t l : lane) h = Step(h, l);
  // Every bit of the lanes into every bit of the digest.
  h ^= h >> 32;
  h *= kOdd;
  h ^= h >> 29;
  h *= kOdd;
  return h ^ h >> 32;
}

}  // namespace kelmo::recording

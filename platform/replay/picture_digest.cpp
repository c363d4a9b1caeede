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

// The prime's powers P^0 .. P^8: the weights of a word's eight bytes.
constexpr std::array<std::uint64_t, 9> kPowers = [] {
  std::array<std::uint64_t, 9> powers{1};
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * kFnvPrime;
  return powers;
}();

// The prime's power for n words of zeros, from two tables: no branch to miss.
constexpr std::size_t kLow = 256;
constexpr auto kLowPowers = [] {
  std::array<std::uint64_t, kLow> powers{};
  for (std::size_t i = 0; i < kLow; ++i) powers[i] = Power(kFnvPrime, 8 * i);
  return powers;
}();
constexpr auto kHighPowers = [] {
  std::array<std::uint64_t, 64> powers{};
  for (std::size_t i = 0; i < powers.size(); ++i) powers[i] = Power(kFnvPrime, 8 * kLow * i);
  return powers;
}();
std::uint64_t ZeroWords(std::size_t n) {
  if (n / kLow >= kHighPowers.size()) return Power(kFnvPrime, 8 * n);
  return kLowPowers[n % kLow] * kHighPowers[n / kLow];
}

// The first k colour numbers, the low bytes of w, into a hash whose low nibble is s's: what
// they add to the hash times P^k (h ^ b = h + d with d = (s ^ b) - s for b < 16); s goes on
// to the nibble after them (that of s * 3 after each byte, P being 3 modulo 16).
constexpr std::uint64_t Added(std::uint64_t& s, std::uint64_t w, std::size_t k = 8) {
  // With x_j = s_j ^ b_j, s_(j+1) = 3 x_j: the sum of d_j P^(k-j) is
  // x_0 (P^k - 3 P^(k-1)) + ... + x_(k-1) P - s_0 P^k, a multiplication a byte.
  std::uint64_t added = 0 - s * kPowers[k];
  for (std::size_t j = 0; j < k; ++j) {
    const std::uint64_t x = s ^ ((w >> (8 * j)) & 0xf);
    added += x * (j + 1 < k ? kPowers[k - j] - 3 * kPowers[k - j - 1] : kPowers[1]);
    s = x * 3;
  }
  return added;
}

// Runs of k = 1..8 bytes of one colour c from each low nibble s: what a run adds to the hash
// times P^k, and the nibble after it. The boxes of a picture make words of one run or two,
// each a look-up or two here instead of eight steps of the nibbles' chain.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
struct Run {
  std::uint64_t added;
  std::uint64_t nibble;  // after the run
};
constexpr Run RunOf(std::uint64_t w, std::size_t k, std::uint64_t start) {
  std::uint64_t s = start;
  const std::uint64_t added = Added(s, w, k);
  return {added, s & 15};
}
constexpr auto kRuns = [] {
  std::array<std::array<std::array<Run, 16>, 16>, 9> runs{};
  for (std::size_t k = 1; k <= 8; ++k) {
    for (std::uint64_t c = 0; c < 16; ++c) {
      for (std::uint64_t start = 0; start < 16; ++start)
        runs[k][c][start] = RunOf(c * kOnes, k, start);
    }
  }
  return runs;
}();

// Four bytes, each 0 or c (bit i of m: byte i is c), from each low nibble s: text is words of
// its colour and black, two look-ups here.
constexpr auto kHalves = [] {
  std::array<std::array<std::array<Run, 16>, 16>, 16> halves{};
  for (std::uint64_t c = 0; c < 16; ++c) {
    for (std::uint64_t m = 0; m < 16; ++m) {
      std::uint64_t w = 0;
      for (int i = 0; i < 4; ++i)
        if ((m >> i) & 1) w |= c << (8 * i);
      for (std::uint64_t start = 0; start < 16; ++start) halves[c][m][start] = RunOf(w, 4, start);
    }
  }
  return halves;
}();

}  // namespace

std::uint64_t Digest(std::string_view bytes) { return DigestFrom(kDigestStart, bytes); }

std::uint64_t DigestFrom(std::uint64_t h, std::string_view bytes) {
  std::uint64_t ored = 0;
  return DigestFrom(h, bytes, ored);
}

std::uint64_t DigestFrom(std::uint64_t h, std::string_view bytes, std::uint64_t& ored) {
  // Over colour numbers the nibbles run on a chain of their own, two cheap steps a byte, and
  // the multiplications of the hash wait on nothing but them.
  std::uint64_t s = h;  // its low nibble is h's
  const auto plain = [&h, &s, &ored](const char* p, const char* end) {
    for (int at = 0; p < end; ++p, at = (at + 8) % 64) {
      h = (h ^ static_cast<unsigned char>(*p)) * kFnvPrime;
      ored |= std::uint64_t{static_cast<unsigned char>(*p)} << at;
    }
    s = h;
  };
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (end - p >= 8) {
    const std::uint64_t w = Word(p);
    ored |= w;
    if (w == 0) {
      // Whole words of zeros: XOR with zero leaves the hash as it is, and a word of them
      // leaves its low nibble as it is too (3^8 is 1 modulo 16).
      const char* zeros = p + 8;
      while (end - zeros >= 32 &&
             (Word(zeros) | Word(zeros + 8) | Word(zeros + 16) | Word(zeros + 24)) == 0)
        zeros += 32;
      while (end - zeros >= 8 && Word(zeros) == 0) zeros += 8;
      h *= ZeroWords(static_cast<std::size_t>(zeros - p) / 8);
      p = zeros;
    } else if (w == (w & 0xf) * kOnes) {
      const Run& run = kRuns[8][w & 0xf][s & 15];
      h = h * kPowers[8] + run.added;
      s = run.nibble;
      p += 8;
    } else if ((w & 0xf0f0f0f0f0f0f0f0ull) == 0) {
      const std::uint64_t a = w & 0xf;
      // A run of a, then one of b?
      const int cut = std::countr_zero(w ^ (a * kOnes)) & ~7;  // in bits: 8 to 56
      const std::uint64_t rest = w >> cut, b = rest & 0xf;
      if (rest == b * (kOnes >> cut)) {
        const Run& first = kRuns[cut / 8][a][s & 15];
        const Run& second = kRuns[8 - cut / 8][b][first.nibble];
        h = h * kPowers[8] + first.added * kPowers[8 - cut / 8] + second.added;
        s = second.nibble;
      } else {
        // Of one colour and black? Bit i of m: byte i is not black.
        const std::uint64_t nonzero = (w | w >> 1 | w >> 2 | w >> 3) & kOnes;
        const std::uint64_t c = (w >> std::countr_zero(nonzero)) & 0xf;
        if (w == c * nonzero) {
          const unsigned m = static_cast<unsigned>((nonzero * 0x0102040810204080ull) >> 56);
          const Run& first = kHalves[c][m & 15][s & 15];
          const Run& second = kHalves[c][m >> 4][first.nibble];
          h = h * kPowers[8] + first.added * kPowers[4] + second.added;
          s = second.nibble;
        } else {
          h = h * kPowers[8] + Added(s, w);
        }
      }
      p += 8;
    } else {
      plain(p, p + 8);
      p += 8;
    }
  }
  plain(p, end);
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

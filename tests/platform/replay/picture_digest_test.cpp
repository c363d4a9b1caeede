// The picture's digest of the newer recordings: every byte of a picture counts wherever it
// lies (in a word's high bits, in the tail past the last whole block), and its values are
// those every build must give, whatever the machine's byte order or compiler.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replay/picture_digest.h"
#include "platform/replay/recording.h"
#include "platform/video.h"

namespace kelmo {
namespace {

using recording::WordDigest;

// A picture of colour numbers, as the surface holds them.
std::string Picture(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 16);
  return bytes;
}

TEST(WordDigest, EveryPixelChangedChangesIt) {
  // Sizes around the 128-byte block: none, a tail alone, whole blocks, blocks and a tail.
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{127}, std::size_t{128}, std::size_t{256}, std::size_t{300}}) {
    const std::string picture = Picture(size);
    const std::uint64_t digest = WordDigest(picture);
    for (std::size_t at = 0; at < size; ++at) {
      for (const int colour : {0, 1, 8, 15}) {
        std::string changed = picture;
        if (changed[at] == static_cast<char>(colour)) continue;
        changed[at] = static_cast<char>(colour);
        ASSERT_NE(WordDigest(changed), digest) << "size " << size << ", byte " << at;
      }
    }
  }
}

// Where a digest multiplies only, the top bit of two steps of one lane cancels out.
TEST(WordDigest, TwoChangesOfOneLaneDoNotCancel) {
  const std::string picture = Picture(1024);
  const std::uint64_t digest = WordDigest(picture);
  // The bright bit of bytes 15 and 143 is the top bit of lane 0's first and second step.
  for (const auto& [first, second] :
       {std::pair<std::size_t, std::size_t>{15, 143}, {7, 135}, {15, 1023}, {0, 128}}) {
    for (const char flip : {'\x08', '\x01'}) {
      std::string changed = picture;
      changed[first] ^= flip;
      changed[second] ^= flip;
      EXPECT_NE(WordDigest(changed), digest) << first << ", " << second;
    }
  }
  // The length counts too: no tail of zeros goes unseen.
  EXPECT_NE(WordDigest(std::string(128, '\0')), WordDigest(std::string(129, '\0')));
  EXPECT_NE(WordDigest(""), WordDigest(std::string(1, '\0')));
}

// FNV-1a as its definition has it, a byte at a time.
std::uint64_t PlainFnv(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return h;
}

// Runs of one colour taken at once give FNV-1a's value: of every colour, after every low
// nibble of the hash (the prefixes), short and long, at either end, off the words' bounds,
// and runs of bytes that are no colour numbers; and carried on from any cut.
TEST(Digest, IsFnv1aWhateverTheRuns) {
  std::vector<std::string> cases = {
      std::string(),
      std::string(1, '\0'),
      std::string(31, '\0') + "a",
      std::string(32, '\0') + "a",
      std::string("a").append(33, '\0'),
      std::string("ab").append(640 * 3 + 5, '\0').append("c").append(7, '\0'),
      Picture(300) + std::string(1000, '\x0c') + Picture(77),
      std::string(200, 'x'),
      std::string(100, '\x10') + std::string(100, '\x0f'),
      // Colour numbers with a byte that is none among them, in a word and after it.
      Picture(20) + "\x03\x10\x05" + Picture(41) + "\xff" + Picture(16),
      // Runs of zero words about the bounds of the powers' tables, and past the last (appended,
      // not concatenated: GCC 12 sees an overlap there that is not, -Wrestrict).
      std::string("\x05").append(8 * 255 + 7, '\0').append("\x01"),
      std::string("\x05").append(8 * 256 + 7, '\0').append("\x01"),
      std::string("\x05").append(8 * 257 + 7, '\0').append("\x01"),
      std::string("\x05").append(8 * 256 * 64 + 7, '\0').append("\x01"),
  };
  // Boxes side by side: words of two runs, cut after every byte; and text: words of one colour
  // and black, in every pattern of a half word.
  std::string text;
  for (int m = 0; m < 256; ++m)
    for (int i = 0; i < 8; ++i) text.push_back((m >> i) & 1 ? '\x0e' : '\0');
  for (std::size_t offset = 0; offset < 8; ++offset) {
    cases.push_back(Picture(offset) + text);
    cases.push_back(Picture(offset) + std::string(5, '\x01') + std::string(11, '\x0c') +
                    std::string(9, '\0') + std::string(3, '\x0f') + std::string(7, '\x02') +
                    std::string(6, '\0'));
  }
  for (int prefix = 0; prefix < 16; ++prefix) {
    for (int colour = 0; colour < 16; ++colour) {
      for (const std::size_t length : {32, 33, 47, 640, 1001}) {
        cases.push_back(Picture(static_cast<std::size_t>(prefix)) +
                        std::string(length, static_cast<char>(colour)) + Picture(3));
      }
    }
  }
  for (const std::string& bytes : cases) {
    ASSERT_EQ(recording::Digest(bytes), PlainFnv(bytes)) << bytes.size() << " bytes";
    for (const std::size_t cut : {std::size_t{1}, std::size_t{7}, bytes.size() / 2}) {
      if (cut > bytes.size()) continue;
      const std::string_view whole(bytes);
      ASSERT_EQ(recording::DigestFrom(recording::Digest(whole.substr(0, cut)), whole.substr(cut)),
                PlainFnv(bytes))
          << bytes.size() << " bytes cut at " << cut;
    }
  }
}

// The values are the format's: a build that gave others could not replay a recording.
TEST(WordDigest, GivesTheFormatsValues) {
  EXPECT_EQ(WordDigest(""), 0xf24c985ba653b73dull);
  EXPECT_EQ(WordDigest(Picture(300)), 0x014b0df41ed16d60ull);
  Video v;
  EXPECT_EQ(recording::SurfaceDigest(v, 2), 0x55bb7978a4a9ca2full);
  // The old format's digest of the same, as the recordings of format 1 hold it.
  EXPECT_EQ(recording::SurfaceDigest(v, 1), 0x156ed4086987e325ull);
}

}  // namespace
}  // namespace kelmo

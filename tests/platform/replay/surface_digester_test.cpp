// The picture digest kept per band of a surface gives, after any drawing, what the whole
// surface's digest gives: FNV-1a over every byte, in format 1.
#include "platform/replay/surface_digester.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "platform/replay/picture_digest.h"
#include "platform/replay/recording.h"
#include "platform/video.h"

namespace kelmo {
namespace {

std::uint64_t PlainFnv(const Video& v) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) h = (h ^ v.Pixels()[i]) * 0x100000001b3ull;
  return h;
}

std::string_view Bytes(const Video& v) {
  return {reinterpret_cast<const char*>(v.Pixels()),
          static_cast<std::size_t>(kScreenWidth) * kScreenHeight};
}

// One surface drawn on step by step, its digest taken after each step: each step leaves
// something kept from the steps before that must not be taken for the new picture.
TEST(SurfaceDigester, GivesTheWholeSurfacesDigestAfterEachDrawing) {
  Video v;
  const Image white{3, 2, std::vector<std::uint8_t>(6, 0xff)};  // no colour numbers
  struct Step {
    const char* name;
    std::function<void()> draw;
  };
  const Step steps[] = {
      {"nothing drawn", [] {}},
      {"nothing drawn again", [] {}},
      {"one pixel in the last band", [&] { v.SetPixel(639, 479, 9); }},
      {"the same pixel, another colour", [&] { v.SetPixel(639, 479, 10); }},
      {"text in the middle band, the hash after it moved", [&] { v.PrintAt(15, 3, "KELMO"); }},
      {"nothing drawn after the text", [] {}},
      {"a pixel in the first band", [&] { v.SetPixel(0, 0, 1); }},
      {"the pixel put back", [&] { v.SetPixel(0, 0, 0); }},
      {"a box over two bands", [&] { v.FillBox(100, 10, 300, 20, 12); }},
      {"a palette change", [&] { v.SetPaletteEntry(12, 0x3f); }},
      {"colour numbers of 16 and more",
       [&] {
         v.SetPixel(5, 100, 0x13);
         v.PutImage(9, 200, white);
         v.StampImageOr(20, 300, white);
       }},
      {"the playfield cleared", [&] { v.ClearPlayfield(); }},
      {"the screen cleared", [&] { v.ClearScreen(); }},
      {"one pixel on black", [&] { v.SetPixel(320, 240, 15); }},
  };
  recording::SurfaceDigester digest(1), words(2);
  for (const Step& step : steps) {
    step.draw();
    EXPECT_EQ(digest.Of(v), PlainFnv(v)) << step.name;
    EXPECT_EQ(words.Of(v), recording::WordDigest(Bytes(v))) << step.name;
  }
}

// A digester taken to another surface keeps nothing of the first one's bands.
TEST(SurfaceDigester, KeepsNothingOfAnotherSurface) {
  Video a, b;
  a.PrintAt(1, 1, "first");
  b.PrintAt(1, 1, "other");
  recording::SurfaceDigester digest(1);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(digest.Of(a), PlainFnv(a)) << round;
    EXPECT_EQ(digest.Of(b), PlainFnv(b)) << round;
  }
}

// Nor of a surface that was in the same place before: a new one there counts its drawings anew.
TEST(SurfaceDigester, KeepsNothingOfASurfaceGoneFromTheSamePlace) {
  alignas(Video) static unsigned char place[sizeof(Video)];
  recording::SurfaceDigester digest(1);
  for (const char* text : {"first", "other"}) {
    Video* v = new (place) Video;
    v->PrintAt(1, 1, text);
    EXPECT_EQ(digest.Of(*v), PlainFnv(*v)) << text;
    v->~Video();
  }
}

}  // namespace
}  // namespace kelmo

#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "tests/support/png_read.h"

namespace kelmo {
namespace {

// The palette of a level in play: red boxes and the white window set over the starting one.
Palette LevelPalette() {
  Video v;
  v.SetPaletteEntry(1, 55);
  v.SetPaletteEntry(15, 55);
  v.SetPaletteEntry(2, 63 + 256L * 63 + 65536L * 63);
  return v.CurrentPalette();
}

// Colour-vision deficiency simulated with the matrices of Machado, Oliveira and Fernandes
// (2009) at full severity, on linear RGB; lightness as CIE L*.
using Matrix = std::array<std::array<double, 3>, 3>;
const struct Vision {
  const char* name;
  Matrix m;
} kVisions[] = {
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

double Linear(std::uint8_t component) {
  const double c = ToByte(component) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Lightness(Rgb c, const Matrix& m) {
  const double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
  double out[3];
  for (int i = 0; i < 3; ++i)
    out[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
  const double y = 0.2126 * out[0] + 0.7152 * out[1] + 0.0722 * out[2];
  return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

// The objects that colour blindness confuses: red boxes, window, brown discs, green boxes.
const struct {
  int entry;
  const char* name;
} kKeyObjects[] = {{1, "red box"}, {2, "window"}, {6, "brown disc"}, {10, "green box"}};

// The smallest difference in lightness between two key objects, and which pair it is.
std::pair<double, std::string> Closest(const Palette& shown, const Matrix& m) {
  std::pair<double, std::string> closest{1e9, ""};
  for (const auto& a : kKeyObjects)
    for (const auto& b : kKeyObjects) {
      if (a.entry >= b.entry) continue;
      const double d = std::fabs(Lightness(shown[a.entry], m) - Lightness(shown[b.entry], m));
      if (d < closest.first) closest = {d, std::string(a.name) + " / " + b.name};
    }
  return closest;
}

TEST(ContrastPalette, KeyObjectsDifferInLightnessForEachKindOfColourBlindness) {
  const Palette shown = ShownPalette(LevelPalette(), DisplayPalette::kContrast);
  for (const Vision& v : kVisions) {
    const auto [difference, pair] = Closest(shown, v.m);
    EXPECT_GE(difference, 15.0) << v.name << ": " << pair;
    // And none sinks into the black background.
    for (const auto& o : kKeyObjects)
      EXPECT_GE(Lightness(shown[o.entry], v.m), 20.0) << v.name << ": " << o.name;
  }
  // The standard colours are what needs mending: red boxes and brown discs are as light.
  const auto [standard, pair] = Closest(LevelPalette(), kVisions[0].m);
  EXPECT_LT(standard, 5.0) << pair;
}

TEST(ContrastPalette, KeepsEachObjectsHue) {
  const Palette shown = ShownPalette(LevelPalette(), DisplayPalette::kContrast);
  const Rgb red = shown[1], brown = shown[6], green = shown[10];
  EXPECT_TRUE(red.r > 2 * red.g && red.g >= red.b) << "red boxes";
  EXPECT_TRUE(brown.r > brown.g && brown.g > brown.b) << "brown discs";
  EXPECT_TRUE(green.g > 2 * green.r && green.g > 2 * green.b) << "green boxes";
  EXPECT_EQ(shown[2], (Rgb{63, 63, 63})) << "the window";
}

// The game's own palette changes still show as it means them.
TEST(ContrastPalette, FollowsTheColoursTheGameSetsNotTheEntries) {
  struct Case {
    const char* what;
    void (*set)(Video&);
  };
  const Case cases[] = {
      {"paused: every entry black",
       [](Video& v) {
         for (int n = 1; n < 16; ++n) v.SetPaletteEntry(n, 0);
       }},
      {"dark stage: the red boxes black",
       [](Video& v) {
         v.SetPaletteEntry(1, 0);
         v.SetPaletteEntry(15, 0);
       }},
      {"bonus stage: numbers 3 to 9 alike in magenta",
       [](Video& v) {
         for (int n = 3; n <= 9; ++n) v.SetPaletteEntry(n, 4128831);
       }},
      {"passageway: numbers 3 to 11 alike in magenta",
       [](Video& v) {
         for (int n = 3; n <= 11; ++n) v.SetPaletteEntry(n, 63 + 65536L * 63);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Video v;
    v.SetPaletteEntry(1, 55);
    v.SetPaletteEntry(15, 55);
    c.set(v);
    const Palette& set = v.CurrentPalette();
    const Palette shown = ShownPalette(set, DisplayPalette::kContrast);
    for (int a = 0; a < 16; ++a) {
      if (set[a] == Rgb{}) {
        EXPECT_EQ(shown[a], Rgb{}) << "entry " << a << " is black";
      }
      for (int b = 0; b < 16; ++b) {
        if (set[a] == set[b]) {
          EXPECT_EQ(shown[a], shown[b]) << "entries " << a << ", " << b;
        }
      }
    }
  }
  // Brown in entry 6 of the starting palette and the same brown set into entry 13.
  Video v;
  v.SetPaletteEntry(13, 42 + 256L * 21);
  const Palette shown = ShownPalette(v.CurrentPalette(), DisplayPalette::kContrast);
  EXPECT_EQ(shown[13], shown[6]);
  EXPECT_NE(shown[6], v.CurrentPalette()[6]);
}

TEST(StandardPalette, ShowsEveryPaletteAsItIs) {
  Video paused;
  for (int n = 1; n < 16; ++n) paused.SetPaletteEntry(n, 0);
  for (const Palette& p : {kStartingPalette, LevelPalette(), paused.CurrentPalette()})
    EXPECT_EQ(ShownPalette(p, DisplayPalette::kStandard), p);
}

// A level-like picture: a red box, a green box, a brown disc, the window in the frame.
void DrawLevel(Video& v) {
  v.SetPaletteEntry(1, 55);
  v.SetPaletteEntry(15, 55);
  v.SetPaletteEntry(2, 63 + 256L * 63 + 65536L * 63);
  v.DrawBox(1, 1, 639, 395, 12);
  v.DrawLine(276, 1, 364, 1, 2);
  v.FillBox(40, 40, 60, 60, 1);
  v.FillBox(100, 40, 120, 60, 10);
  v.DrawCircle(200, 50, 8, 6);
  v.FloodFill(200, 50, 6);
  v.DrawLine(320, 380, 320, 394, 14);
}

class ScreenshotFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("kelmo_screenshot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(ScreenshotFile, ReadsBackAsThePictureInTheShownColours) {
  Video v;
  DrawLevel(v);
  const auto standardFile = dir_ / "standard.png", contrastFile = dir_ / "contrast.png";
  ASSERT_TRUE(WriteScreenshot(standardFile, v, DisplayPalette::kStandard));
  ASSERT_TRUE(WriteScreenshot(contrastFile, v, DisplayPalette::kContrast));
  const test::PngPicture standard = test::ReadPng(standardFile);
  const test::PngPicture contrast = test::ReadPng(contrastFile);
  for (const test::PngPicture* shot : {&standard, &contrast}) {
    EXPECT_EQ(shot->width, 640);
    EXPECT_EQ(shot->height, 480);
    EXPECT_TRUE(shot->indexed());
    EXPECT_EQ(shot->bitDepth, 8);
    ASSERT_EQ(shot->palette.size(), 16u);
    ASSERT_TRUE(std::equal(shot->pixels.begin(), shot->pixels.end(), v.Pixels()))
        << "the colour numbers are the surface's";
  }
  const Palette shown[2] = {ShownPalette(v.CurrentPalette(), DisplayPalette::kStandard),
                            ShownPalette(v.CurrentPalette(), DisplayPalette::kContrast)};
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    for (int k = 0; k < 2; ++k) {
      const auto& c = (k ? contrast : standard).palette[i];
      EXPECT_EQ(c, (std::array<std::uint8_t, 3>{ToByte(shown[k][i].r), ToByte(shown[k][i].g),
                                                ToByte(shown[k][i].b)}));
    }
    const bool key = i == 1 || i == 6 || i == 10 || i == 15;
    EXPECT_EQ(standard.palette[i] != contrast.palette[i], key);
  }
  EXPECT_EQ(standard.Rgb(50, 50), 0xdf0000u) << "red 55";
  EXPECT_EQ(standard.Rgb(300, 1), 0xffffffu) << "the window";
}

// The failure says why, in the words of the call that failed: the open, or a write the
// disk refused (/dev/full takes nothing): at the last flush for a black picture, which fits
// the buffer, or amid libpng's writing for a noisy one.
TEST_F(ScreenshotFile, AFileThatCannotBeWrittenIsReportedWithItsReason) {
  const struct {
    std::filesystem::path path;
    bool noisy;
    const char* reason;
  } cases[] = {
      {dir_ / "no such directory" / "shot.png", false, "No such file or directory"},
      {dir_, false, "Is a directory"},
      {"/dev/full", false, "No space left on device"},
      {"/dev/full", true, "No space left on device"},
  };
  Video noisy;
  std::mt19937 random(1);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) noisy.SetPixel(x, y, static_cast<int>(random() % 16));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string() + (c.noisy ? ", noisy" : ""));
    const Written written = WriteScreenshot(c.path, c.noisy ? noisy : Video());
    EXPECT_FALSE(written);
    EXPECT_EQ(written.error, c.reason);
  }
}

TEST_F(ScreenshotFile, NamesTellTheLocalTimeAndNeverReplaceAnEarlierShot) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;  // January
  t.tm_mday = 2;
  t.tm_hour = 3;
  t.tm_min = 4;
  t.tm_sec = 5;
  const char* expected[] = {"kelmo-20260102-030405.png", "kelmo-20260102-030405-2.png",
                            "kelmo-20260102-030405-3.png"};
  std::error_code error;
  for (const char* name : expected) {
    const auto path = FreeScreenshotPath(dir_, t, error);
    ASSERT_TRUE(path) << error.message();
    EXPECT_EQ(*path, dir_ / name);
    Video v;
    ASSERT_TRUE(WriteScreenshot(*path, v));
  }
  t.tm_sec = 6;
  EXPECT_EQ(FreeScreenshotPath(dir_, t, error), dir_ / "kelmo-20260102-030406.png")
      << "the next second";
  // A directory that cannot be looked at gives no name, and says why.
  std::filesystem::create_directory_symlink("loop", dir_ / "loop");
  EXPECT_EQ(FreeScreenshotPath(dir_ / "loop", t, error), std::nullopt);
  EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels) << error.message();
}

}  // namespace
}  // namespace kelmo

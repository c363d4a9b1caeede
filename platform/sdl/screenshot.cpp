#include "platform/sdl/screenshot.h"

#include <array>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/sdl/png_file.h"

namespace kelmo {

namespace {

// The contrast palette recolours the colours the game sets, not the entries that hold them.
// The game rewrites entries as it goes: the pause makes every entry black, the secret
// passageway and the bonus stage make several entries the same bright magenta so that their
// numbers look alike, the dark stage hides the red boxes by making entry 1 black. Mapped by
// value, all of that still shows as the game means it: black stays black, equal stays equal.
//
// Of the playfield's objects, the red boxes (red 55) and the brown discs lie within 1 of
// each other in lightness (CIE L* 47 and 46), and the green boxes sit close to the white
// window (89 and 100); to a protanope or deuteranope red, green and brown differ in little
// but lightness. So they are spread out in lightness, keeping their hues: brown about 27,
// red about 51, green about 77, the window white at 100. Simulated protanopia,
// deuteranopia and tritanopia keep every pair of the four at least 20 apart.
struct Recolour {
  Rgb from;
  Rgb to;
};
constexpr Recolour kContrast[] = {
    {{55, 0, 0}, {52, 20, 8}},     // red boxes: a lighter vermilion
    {{21, 63, 21}, {18, 54, 12}},  // green boxes: a darker green
    {{42, 21, 0}, {26, 12, 6}},    // brown discs: a darker brown
};

}  // namespace

Palette ShownPalette(const Palette& palette, DisplayPalette display) {
  if (display == DisplayPalette::kStandard) return palette;
  Palette shown = palette;
  for (Rgb& c : shown)
    for (const Recolour& r : kContrast)
      if (c == r.from) {
        c = r.to;
        break;
      }
  return shown;
}

std::optional<std::filesystem::path> FreeScreenshotPath(const std::filesystem::path& dir,
                                                        const std::tm& local,
                                                        std::error_code& error) {
  error.clear();
  char stamp[32];
  if (std::strftime(stamp, sizeof stamp, "kelmo-%Y%m%d-%H%M%S", &local) == 0) {
    error = std::make_error_code(std::errc::invalid_argument);
    return std::nullopt;
  }
  std::filesystem::path path = dir / (std::string(stamp) + ".png");
  for (int n = 2; n <= 1000; ++n) {
    if (!std::filesystem::exists(path, error)) {
      if (error) return std::nullopt;
      return path;
    }
    path = dir / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  }
  error = std::make_error_code(std::errc::file_exists);
  return std::nullopt;
}

Written WriteScreenshot(const std::filesystem::path& path, const Video& video,
                        DisplayPalette display) {
  const Palette shown = ShownPalette(video.CurrentPalette(), display);
  std::array<std::array<std::uint8_t, 3>, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = {ToByte(shown[i].r), ToByte(shown[i].g), ToByte(shown[i].b)};
  return WriteIndexedPng(path, kScreenWidth, kScreenHeight, video.Pixels(), colours);
}

}  // namespace kelmo

/*
 * Saves a video surface as an indexed PNG, handing over its pixels untouched beside a table of
 * sixteen byte-valued colours made from its current palette.
 */
#include "platform/screenshot.h"

#include <array>
#include <cstdint>

#include "platform/png_file.h"

namespace kelmo {

Palette ShownPalette(const Palette& palette, DisplayPalette display) {
  if (display == DisplayPalette::kStandard) return palette;
  return palette;  // the contrast colours are still to come
}

bool WriteScreenshot(const std::filesystem::path& path, const Video& video,
                     DisplayPalette display) {
  const Palette shown = ShownPalette(video.CurrentPalette(), display);
  std::array<std::array<std::uint8_t, 3>, 16> colours{};
  // Entry i has to stay at index i, because the pixels are numbers into this table.
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = {ToByte(shown[i].r), ToByte(shown[i].g), ToByte(shown[i].b)};
  return WriteIndexedPng(path, kScreenWidth, kScreenHeight, video.Pixels(), colours);
}

}  // namespace kelmo

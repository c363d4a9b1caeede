#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kelmo::test {

// A PNG file as libpng reads it, without conversions.
struct PngPicture {
  int width = 0;
  int height = 0;
  int colourType = -1;  // PNG_COLOR_TYPE_*
  int bitDepth = 0;
  std::vector<std::uint8_t> pixels;                  // one byte a pixel when 8-bit indexed
  std::vector<std::array<std::uint8_t, 3>> palette;  // PLTE, when there is one
  bool indexed() const { return colourType == 3; }
  // The colour of pixel (x, y) of an indexed picture, as 0xRRGGBB.
  std::uint32_t Rgb(int x, int y) const;
};

// Reads `file`; throws std::runtime_error with the reason when it is not a readable PNG.
PngPicture ReadPng(const std::filesystem::path& file);

}  // namespace kelmo::test

#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kelmo::test {

// A screenshot as xwd writes it, as 0xRRGGBB pixels row by row.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads an XWD file of a true-colour screen (ZPixmap, 16 to 32 bits a pixel). Throws
// std::runtime_error with the reason when the file is not one.
Screenshot ReadXwd(const std::filesystem::path& file);

// Where the 640x480 surface lies in a screenshot of the window: the largest whole scale that
// fits, centred.
struct Placement {
  int scale = 0;
  int left = 0;
  int top = 0;
};
Placement PlaceSurface(const Screenshot& shot);

// The colour of surface pixel (x, y): the top-left screen pixel of its block.
std::uint32_t SurfaceRgb(const Screenshot& shot, const Placement& at, int x, int y);

// The text rows of the surface shown in a screenshot, read back without knowing the palette:
// black is blank, any other colour may be a glyph.
std::string ShotRow(const Screenshot& shot, const Placement& at, int row);

}  // namespace kelmo::test

// Checks the PNG files that Print Screen saves, for run_options_test.sh:
//   kelmo_png_check shown FILE.png FILE.xwd [Y1 Y2]
//     the PNG is a 640x480 8-bit indexed picture whose every pixel (of rows Y1 to Y2 when
//     given) has the colour that the window shows in the xwd screenshot
//   kelmo_png_check compare A.png B.png
//     the two hold the same colour numbers; prints the palette entries whose colours differ
// Both print what is wrong and exit 1 when a check fails.
#include <cstdio>
#include <exception>
#include <string>

#include "tests/support/png_read.h"
#include "tests/window/xwd.h"

namespace kelmo::test {
namespace {

bool Picture(const PngPicture& png, const char* name) {
  if (png.width == 640 && png.height == 480 && png.indexed() && png.bitDepth == 8 &&
      png.palette.size() >= 16)
    return true;
  std::printf("%s: %dx%d, colour type %d, depth %d, %zu colours; not a 640x480 indexed picture\n",
              name, png.width, png.height, png.colourType, png.bitDepth, png.palette.size());
  return false;
}

int Shown(const char* pngFile, const char* xwdFile, int y1, int y2) {
  const PngPicture png = ReadPng(pngFile);
  if (!Picture(png, pngFile)) return 1;
  const Screenshot shot = ReadXwd(xwdFile);
  const Placement at = PlaceSurface(shot);
  long wrong = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t want = SurfaceRgb(shot, at, x, y), got = png.Rgb(x, y);
      if (want != got && wrong++ == 0)
        std::printf("pixel %d,%d: the PNG has %06x, the window shows %06x\n", x, y, got, want);
    }
  if (wrong) {
    std::printf("%ld pixels of the PNG differ from the window\n", wrong);
    return 1;
  }
  return 0;
}

int Compare(const char* aFile, const char* bFile) {
  const PngPicture a = ReadPng(aFile), b = ReadPng(bFile);
  if (!Picture(a, aFile) || !Picture(b, bFile)) return 1;
  if (a.pixels != b.pixels) {
    std::printf("%s and %s hold different colour numbers\n", aFile, bFile);
    return 1;
  }
  std::string entries;
  for (std::size_t i = 0; i < 16; ++i)
    if (a.palette[i] != b.palette[i]) entries += (entries.empty() ? "" : " ") + std::to_string(i);
  std::printf("%s\n", entries.c_str());
  return 0;
}

}  // namespace
}  // namespace kelmo::test

int main(int argc, char** argv) {
  using namespace kelmo::test;
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "shown" && (argc == 4 || argc == 6))
      return Shown(argv[2], argv[3], argc == 6 ? std::stoi(argv[4]) : 0,
                   argc == 6 ? std::stoi(argv[5]) : 479);
    if (mode == "compare" && argc == 4) return Compare(argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::printf("kelmo_png_check: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: kelmo_png_check shown FILE.png FILE.xwd [Y1 Y2]\n"
               "       kelmo_png_check compare A.png B.png\n");
  return 2;
}

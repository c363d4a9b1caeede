// Counts the surface pixels of a colour in rectangles of an xwd screenshot of the game's
// window, so that scripts can check what the window draws:
//   kelmo_xwd_pixels FILE.xwd RRGGBB X1 Y1 X2 Y2 [RRGGBB X1 Y1 X2 Y2 ...]
// prints for each rectangle (surface coordinates, both corners included) a line
// "MATCHING TOTAL COMMONEST": the pixels near the colour, all pixels, and the commonest colour.
// Near is within 8 of each component, since the display may round the palette's 0..63 a little
// differently.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>

#include "tests/window/xwd.h"

namespace {

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = static_cast<int>(a >> shift & 0xff), cb = static_cast<int>(b >> shift & 0xff);
    if (std::abs(ca - cb) > 8) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelmo;
  if (argc < 7 || (argc - 2) % 5 != 0) {
    std::fprintf(stderr, "usage: kelmo_xwd_pixels FILE.xwd RRGGBB X1 Y1 X2 Y2 ...\n");
    return 2;
  }
  try {
    const test::Screenshot shot = test::ReadXwd(argv[1]);
    const test::Placement at = test::PlaceSurface(shot);
    for (int q = 2; q < argc; q += 5) {
      const auto colour = static_cast<std::uint32_t>(std::stoul(argv[q], nullptr, 16));
      const int x1 = std::stoi(argv[q + 1]), y1 = std::stoi(argv[q + 2]);
      const int x2 = std::stoi(argv[q + 3]), y2 = std::stoi(argv[q + 4]);
      long matching = 0, total = 0;
      std::map<std::uint32_t, long> seen;
      for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
          const std::uint32_t rgb = test::SurfaceRgb(shot, at, x, y);
          ++total;
          ++seen[rgb];
          if (Near(rgb, colour)) ++matching;
        }
      }
      std::uint32_t commonest = 0;
      long most = 0;
      for (const auto& [rgb, n] : seen) {
        if (n > most) {
          most = n;
          commonest = rgb;
        }
      }
      std::printf("%ld %ld %06x\n", matching, total, commonest);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelmo_xwd_pixels: %s\n", e.what());
    return 1;
  }
}

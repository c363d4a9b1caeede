// The next arrow towards the white window for a snake standing at (x, y), on a surface read
// from the page: the native tests' route planner, so the page's touch test steers a level by
// what its screen shows. Prints ArrowUp, ArrowLeft, ArrowRight or ArrowDown, or "none" when no
// way is open.
//   kelmo_web_route SURFACE X Y   (SURFACE: 640x480 colour numbers, a byte each, rows)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/keyboard.h"
#include "platform/video.h"
#include "tests/support/scripted_player.h"

int main(int argc, char** argv) {
  using namespace kelmo;
  if (argc != 4) {
    std::fprintf(stderr, "usage: kelmo_web_route SURFACE X Y\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> colours{std::istreambuf_iterator<char>(in), {}};
  if (colours.size() != static_cast<std::size_t>(kScreenWidth * kScreenHeight)) {
    std::fprintf(stderr, "kelmo_web_route: %s holds %zu bytes, not a 640x480 surface\n",
                 argv[1], colours.size());
    return 2;
  }
  Video v;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) v.SetPixel(x, y, colours[y * kScreenWidth + x]);
  }
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  const auto arrow = test::WayTo(v, x, y, test::AtWindow);
  const char* name = !arrow                   ? "none"
                     : *arrow == keys::kUp    ? "ArrowUp"
                     : *arrow == keys::kLeft  ? "ArrowLeft"
                     : *arrow == keys::kRight ? "ArrowRight"
                                              : "ArrowDown";
  std::printf("%s\n", name);
  return 0;
}

// Prints the 30 text rows of the game's surface in an xwd screenshot of its window, so that
// scripts can check what the window shows: kelmo_xwd_text FILE.xwd
#include <cstdio>
#include <exception>

#include "platform/video.h"
#include "tests/window/xwd.h"

int main(int argc, char** argv) {
  using namespace kelmo;
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelmo_xwd_text FILE.xwd\n");
    return 2;
  }
  try {
    const test::Screenshot shot = test::ReadXwd(argv[1]);
    const test::Placement at = test::PlaceSurface(shot);
    for (int row = 1; row <= kTextRows; ++row)
      std::printf("%s\n", test::ShotRow(shot, at, row).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelmo_xwd_text: %s\n", e.what());
    return 1;
  }
}

// Writes the window's icon at the sizes of the hicolor icon theme:
// OUT/NxN/apps/kelmo.png for each N.
#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/sdl/icon.h"
#include "platform/sdl/png_file.h"
#include "tools/icon_scale.h"

// Scales one drawing to each size in turn and writes each result as a PNG into that size's own
// directory, stopping with exit code 1 at the first failure; sizes written before it stay on disk.
int main(int argc, char** argv) {
  using namespace kelmo;
  if (argc != 2) {
    std::cerr << "usage: kelmo_icons OUT\n";
    return 2;
  }
  const auto pixels = IconPixels();
  const std::vector<std::uint32_t> icon(pixels.begin(), pixels.end());
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / name / "apps";
    std::error_code error;
    // A directory that already exists sets no error, so OUT may hold an earlier run's tree.
    std::filesystem::create_directories(dir, error);
    const std::vector<std::uint32_t> scaled = ScaleIcon(icon, kIconSize, size);
    // A directory failure skips the write and puts its message in a Written, so the single check
    // below reports both kinds of failure.
    const Written written = error ? Written{error.message()}
                                  : WriteArgbPng(dir / "kelmo.png", size, size, scaled.data());
    if (!written) {
      std::cerr << "kelmo_icons: cannot write " << (dir / "kelmo.png").string() << ": "
                << written.error << '\n';
      return 1;
    }
  }
  return 0;
}

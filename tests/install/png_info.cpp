// Reads a PNG whole with libpng and prints its size, then the pixel at each X,Y given as
// RRGGBBAA: `kelmo_png_info FILE [X,Y]...`. Fails on a file that does not read as a PNG.
#include <png.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: kelmo_png_info FILE [X,Y]...\n";
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) {
    std::cerr << argv[1] << ": " << image.message << '\n';
    return 1;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::cerr << argv[1] << ": " << image.message << '\n';
    return 1;
  }
  std::cout << image.width << 'x' << image.height;
  for (int i = 2; i < argc; ++i) {
    unsigned x = 0, y = 0;
    if (std::sscanf(argv[i], "%u,%u", &x, &y) != 2 || x >= image.width || y >= image.height) {
      std::cerr << "\nno pixel " << argv[i] << '\n';
      return 2;
    }
    const png_byte* p = &pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    char text[10];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", p[0], p[1], p[2], p[3]);
    std::cout << ' ' << text;
  }
  std::cout << '\n';
  return 0;
}

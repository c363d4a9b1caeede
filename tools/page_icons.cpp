// Writes the page's icons, drawn from the window's own: OUT/icon-N.png for each size the page
// names (its link and its manifest), and OUT/favicon.ico holding the small sizes as PNGs.
// Built by the page's build and run under Node, whose zlib packs the pictures: that build has
// no zlib of its own.
//   kelmo_page_icons OUT
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/icon.h"
#include "tools/icon_scale.h"

// zlib's stream of `size` bytes at `from` into `to`, at most `room` bytes: its length, or -1
// where it does not fit.
EM_JS(int, kelmo_js_deflate, (const std::uint8_t* from, int size, std::uint8_t* to, int room), {
  var packed = require('zlib').deflateSync(HEAPU8.subarray(from, from + size), {level : 9});
  if (packed.length > room) return -1;
  HEAPU8.set(packed, to);
  return packed.length;
});

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void PutLe(Bytes& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
  Put32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put32(png, Crc32(png.data() + start, png.size() - start));
}

// The icon at `size` pixels a side as an 8-bit RGBA PNG; empty where zlib failed.
Bytes IconPng(int size) {
  const auto drawn = kelmo::IconPixels();
  const std::vector<std::uint32_t> pixels =
      kelmo::ScaleIcon({drawn.begin(), drawn.end()}, kelmo::kIconSize, size);
  Bytes rows;
  for (int y = 0; y < size; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < size; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * size + x)];
      for (int shift : {16, 8, 0, 24}) rows.push_back(static_cast<std::uint8_t>(p >> shift));
    }
  }
  Bytes packed(rows.size() + rows.size() / 100 + 64);
  const int length = kelmo_js_deflate(rows.data(), static_cast<int>(rows.size()), packed.data(),
                                      static_cast<int>(packed.size()));
  if (length < 0) return {};
  packed.resize(static_cast<std::size_t>(length));
  Bytes header;
  Put32(header, static_cast<std::uint32_t>(size));
  Put32(header, static_cast<std::uint32_t>(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  return png;
}

// An ICO file of PNG pictures, each of its size (under 256).
Bytes Ico(const std::vector<std::pair<int, Bytes>>& pictures) {
  Bytes ico;
  PutLe(ico, 0, 2);
  PutLe(ico, 1, 2);  // an icon, not a cursor
  PutLe(ico, static_cast<std::uint32_t>(pictures.size()), 2);
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pictures.size());
  for (const auto& [size, png] : pictures) {
    ico.insert(ico.end(), {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size), 0, 0});
    PutLe(ico, 1, 2);   // planes
    PutLe(ico, 32, 2);  // bits a pixel
    PutLe(ico, static_cast<std::uint32_t>(png.size()), 4);
    PutLe(ico, offset, 4);
    offset += static_cast<std::uint32_t>(png.size());
  }
  for (const auto& picture : pictures)
    ico.insert(ico.end(), picture.second.begin(), picture.second.end());
  return ico;
}

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) return true;
  std::cerr << "kelmo_page_icons: cannot write " << path.string() << '\n';
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kelmo_page_icons OUT\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code error;
  std::filesystem::create_directories(out, error);
  // 32 for the page's link; 192 and 512, which an installed app's launcher and splash take.
  for (int size : {32, 192, 512}) {
    const Bytes png = IconPng(size);
    if (png.empty() || !Write(out / ("icon-" + std::to_string(size) + ".png"), png)) return 1;
  }
  std::vector<std::pair<int, Bytes>> small;
  for (int size : {16, 32, 48}) {
    small.emplace_back(size, IconPng(size));
    if (small.back().second.empty()) return 1;
  }
  return Write(out / "favicon.ico", Ico(small)) ? 0 : 1;
}

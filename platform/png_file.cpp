/*
 * Writes two pixel layouts as 8-bit PNG files through one shared libpng loop. The public functions
 * pass Write a header callback, run once before the picture data, and a row callback that fills a
 * one-row buffer just before libpng takes it. A longjmp out of libpng skips the callbacks' frames
 * too, so their locals must stay trivial.
 */
#include "platform/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace kelmo {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Writes the rows made by `row(y, out)` with the header set by `header`. libpng reports
// errors by longjmp, so nothing with a destructor may live in this frame past setjmp.
template <typename Header, typename Row>
bool Write(const std::filesystem::path& path, int height, std::size_t rowBytes, Header header,
           Row row) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Made before setjmp, so the error return below still frees it.
  std::vector<png_byte> buffer(rowBytes);
  // The first pass gives 0 and goes on; a libpng error comes back here with another value. `png`
  // and `info` are not changed in between, so both still hold good.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  header(png, info);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    row(y, buffer.data());
    png_write_row(png, buffer.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing here turns a late write error, such as a full disk, into false; FileCloser drops the
  // result of fclose.
  return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

}  // namespace

bool WriteIndexedPng(const std::filesystem::path& path, int width, int height,
                     const std::uint8_t* pixels,
                     std::span<const std::array<std::uint8_t, 3>> colours) {
  // A PNG palette has 1 to 256 entries. Tested before the file is opened, so a refusal leaves an
  // existing file as it was.
  if (colours.empty() || colours.size() > 256) return false;
  std::vector<png_color> table;
  for (const auto& c : colours) table.push_back({c[0], c[1], c[2]});
  const auto w = static_cast<std::size_t>(width);
  return Write(
      path, height, w,
      [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, table.data(), static_cast<int>(table.size()));
      },
      [&](int y, png_byte* out) {
        const std::uint8_t* in = pixels + static_cast<std::size_t>(y) * w;
        for (std::size_t x = 0; x < w; ++x) out[x] = in[x];
      });
}

bool WriteArgbPng(const std::filesystem::path& path, int width, int height,
                  const std::uint32_t* pixels) {
  const auto w = static_cast<std::size_t>(width);
  return Write(
      path, height, w * 4,
      [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
      },
      [&](int y, png_byte* out) {
        const std::uint32_t* in = pixels + static_cast<std::size_t>(y) * w;
        for (std::size_t x = 0; x < w; ++x) {
          // Shifts make the byte order the same on any machine: 0x80FF4020 becomes FF 40 20 80.
          out[4 * x] = static_cast<png_byte>(in[x] >> 16);
          out[4 * x + 1] = static_cast<png_byte>(in[x] >> 8);
          out[4 * x + 2] = static_cast<png_byte>(in[x]);
          out[4 * x + 3] = static_cast<png_byte>(in[x] >> 24);
        }
      });
}

}  // namespace kelmo

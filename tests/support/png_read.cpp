/*
 * Loads a PNG through libpng row by row, keeping the stored pixel bytes and palette without
 * conversion. Errors inside libpng jump back to ReadPng, which releases the reader and throws with
 * the reason.
 */
#include "tests/support/png_read.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/system_file.h"

namespace kelmo::test {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp: the reason is kept here first.
void Complain(png_structp png, png_const_charp message) {
  // The pointer ReadPng gave to png_create_read_struct.
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  *reason = message;
  // libpng requires an error handler not to return.
  png_longjmp(png, 1);
}

}  // namespace

std::uint32_t PngPicture::Rgb(int x, int y) const {
  // Assumes one byte a pixel. A position past the pixels or an index past the palette throws
  // std::out_of_range.
  const auto& c = palette.at(pixels.at(static_cast<std::size_t>(y) * width + x));
  return std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
}

PngPicture ReadPng(const std::filesystem::path& file) {
  // Closes the file on the throwing paths too.
  std::unique_ptr<std::FILE, FileCloser> f(OpenStream(file, "rb"));
  if (!f) throw std::runtime_error("cannot open " + Utf8Of(file));
  // Everything that changes after setjmp lives behind pointers made before it.
  const auto reason = std::make_unique<std::string>();
  const auto picture = std::make_unique<PngPicture>();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reason.get(), Complain, nullptr);
  if (!png) throw std::runtime_error("libpng cannot start");
  png_infop info = png_create_info_struct(png);
  // Zero on the first pass; an error in a later libpng call comes back here with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error(Utf8Of(file) + " is not a readable PNG: " + *reason);
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  picture->width = static_cast<int>(png_get_image_width(png, info));
  picture->height = static_cast<int>(png_get_image_height(png, info));
  picture->colourType = png_get_color_type(png, info);
  picture->bitDepth = png_get_bit_depth(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  // Without a palette the call returns 0 and the vector stays empty.
  if (png_get_PLTE(png, info, &colours, &count))
    for (int i = 0; i < count; ++i)
      picture->palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // Rows lie end to end; at 8-bit indexed, rowBytes equals the width, as Rgb expects.
  picture->pixels.resize(rowBytes * static_cast<std::size_t>(picture->height));
  for (int y = 0; y < picture->height; ++y)
    png_read_row(png, picture->pixels.data() + rowBytes * static_cast<std::size_t>(y), nullptr);
  // Reads on to the end of the file, so damage after the pixels is reported too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return std::move(*picture);
}

}  // namespace kelmo::test

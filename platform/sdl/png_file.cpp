#include "platform/sdl/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/system_file.h"

namespace kelmo {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Where libpng writes, and what went wrong there. errno is taken at the call that failed:
// libpng's unwinding, or its message, could change it.
struct Output {
  std::FILE* file = nullptr;
  std::string error;
};

// The first failure is the one to tell.
void Fail(Output* out, std::string error) {
  if (out->error.empty()) out->error = std::move(error);
}

void WriteData(png_structp png, png_bytep data, std::size_t size) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, size, out->file) != size) {
    Fail(out, std::strerror(errno));
    png_error(png, "write");
  }
}

void FlushData(png_structp png) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  if (std::fflush(out->file) != 0) {
    Fail(out, std::strerror(errno));
    png_error(png, "flush");
  }
}

// libpng's own failures (and the write's above) end here; its default would print them.
[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  Fail(static_cast<Output*>(png_get_error_ptr(png)), std::string("libpng: ") + message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Writes the rows made by `row(y, out)` with the header set by `header`. libpng reports
// errors by longjmp, so nothing with a destructor may be made in this frame past setjmp, and
// what changes past it (the failure) lives outside the frame.
template <typename Header, typename Row>
Written Write(const std::filesystem::path& path, int height, std::size_t rowBytes, Header header,
              Row row) {
  std::unique_ptr<std::FILE, FileCloser> file(OpenStream(path, "wb"));
  if (!file) return {std::strerror(errno)};
  const auto out = std::make_unique<Output>(Output{file.get(), {}});
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, out.get(), PngError, PngWarning);
  if (!png) return {"libpng: out of memory"};
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {"libpng: out of memory"};
  }
  std::vector<png_byte> buffer(rowBytes);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {out->error};
  }
  png_set_write_fn(png, out.get(), WriteData, FlushData);
  header(png, info);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    row(y, buffer.data());
    png_write_row(png, buffer.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The last bytes go out at the flush and the close: a full disk may show only there.
  if (std::fflush(file.get()) != 0) return {std::strerror(errno)};
  if (std::fclose(file.release()) != 0) return {std::strerror(errno)};
  return {};
}

}  // namespace

Written WriteIndexedPng(const std::filesystem::path& path, int width, int height,
                        const std::uint8_t* pixels,
                        std::span<const std::array<std::uint8_t, 3>> colours) {
  if (colours.empty() || colours.size() > 256) return {"not 1 to 256 colours"};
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

Written WriteArgbPng(const std::filesystem::path& path, int width, int height,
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
          out[4 * x] = static_cast<png_byte>(in[x] >> 16);
          out[4 * x + 1] = static_cast<png_byte>(in[x] >> 8);
          out[4 * x + 2] = static_cast<png_byte>(in[x]);
          out[4 * x + 3] = static_cast<png_byte>(in[x] >> 24);
        }
      });
}

}  // namespace kelmo

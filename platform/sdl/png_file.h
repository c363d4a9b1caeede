#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kelmo {

// A file written, or why not: strerror's words for the call that failed (libpng's for a
// failure of its own). Tests true when the file was written.
struct Written {
  std::string error;
  explicit operator bool() const { return error.empty(); }
};

// PNG files through libpng. Where the file cannot be written it may be left part-written.

// An 8-bit indexed picture: `pixels` holds width x height colour numbers, row by row, each an
// index into `colours` (8-bit red, green, blue).
Written WriteIndexedPng(const std::filesystem::path& path, int width, int height,
                        const std::uint8_t* pixels,
                        std::span<const std::array<std::uint8_t, 3>> colours);

// A picture with alpha: width x height pixels of 0xAARRGGBB, row by row.
Written WriteArgbPng(const std::filesystem::path& path, int width, int height,
                     const std::uint32_t* pixels);

}  // namespace kelmo

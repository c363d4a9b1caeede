#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

namespace kelmo {

// PNG files through libpng. Both return false (the file may be left part-written) when the
// file cannot be written.

// An 8-bit indexed picture: `pixels` holds width x height colour numbers, row by row, each an
// index into `colours` (8-bit red, green, blue).
bool WriteIndexedPng(const std::filesystem::path& path, int width, int height,
                     const std::uint8_t* pixels,
                     std::span<const std::array<std::uint8_t, 3>> colours);

// A picture with alpha: width x height pixels of 0xAARRGGBB, row by row.
bool WriteArgbPng(const std::filesystem::path& path, int width, int height,
                  const std::uint32_t* pixels);

}  // namespace kelmo

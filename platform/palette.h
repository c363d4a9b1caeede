#pragma once
#include <array>
#include <cstdint>

namespace kelmo {

// One palette entry; each component 0..63.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 16>;

// How the palette's colours are shown: as they are, or in colours that stay apart for players
// with the common kinds of colour blindness. The surface's colour numbers are the same in both.
enum class DisplayPalette { kStandard, kContrast };

// The palette that setting the graphics mode restores.
extern const Palette kStartingPalette;

// A palette value as the game passes it: red + 256 x green + 65536 x blue.
Rgb PaletteValue(long value);

// 0..63 to 0..255 for the display.
inline std::uint8_t ToByte(std::uint8_t component) {
  return static_cast<std::uint8_t>((component * 255 + 31) / 63);
}

}  // namespace kelmo

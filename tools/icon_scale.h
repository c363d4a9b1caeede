#pragma once
#include <cstdint>
#include <vector>

namespace kelmo {

// A square icon of 0xAARRGGBB pixels scaled from `size` to `to` pixels a side. Larger sizes
// take the nearest pixel, so the drawing stays as sharp as it is drawn; smaller ones average
// the area each pixel covers, so that no two-pixel line of the drawing is lost and none comes
// out thicker than another.
std::vector<std::uint32_t> ScaleIcon(const std::vector<std::uint32_t>& icon, int size, int to);

}  // namespace kelmo

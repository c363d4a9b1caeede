#pragma once
#include <array>
#include <cstdint>

namespace kelmo {

// The window's icon, drawn in code: the snake's yellow trail on black running up to the white
// window in the top edge of a grey frame, past a red and a green box.
inline constexpr int kIconSize = 32;
// 0xAARRGGBB pixels, row by row.
std::array<std::uint32_t, kIconSize * kIconSize> IconPixels();

}  // namespace kelmo

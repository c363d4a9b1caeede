#pragma once

namespace kelmo {

// The standard PC 8x16 glyphs of code page 437: glyph c is 16 rows of 8 pixels, row r in byte
// kFont8x16[16 * c + r], leftmost pixel in the high bit.
extern const unsigned char kFont8x16[256 * 16];

}  // namespace kelmo

#pragma once
#include <cstdint>
#include <vector>

#include "platform/video.h"

namespace kelmo {

// Presenting only what changed: the parts of the surface that differ from what the window
// shows, and whole-number scaling of such a part into the window's pixels.

struct FrameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Rectangles of the 640x480 surface that together hold every pixel of `drawn` whose colour
// number differs between `now` and `shown`, and every pixel anywhere whose colour number has
// bit `recoloured & (1 << n)` set (its palette entry changed). Outside `drawn`, `now` is taken
// to equal `shown`: only there are pixels compared. Found in runs of 8 pixels, so a rectangle
// may hold unchanged pixels beside changed ones; none when nothing changed.
std::vector<FrameRect> ChangedRects(const std::uint8_t* now, const std::uint8_t* shown,
                                    std::uint16_t recoloured, const DrawnArea& drawn);

// Copies rectangles of `from` into `to`: what the window shows once they are drawn, without
// copying the whole surface for a change of a few rows.
void CopyRects(const std::uint8_t* from, std::uint8_t* to, const std::vector<FrameRect>& rects);

// Where the surface goes in a window of the given size: the largest whole scale that fits
// (at least 1), centred.
struct FramePlacement {
  int scale = 1;
  int left = 0;
  int top = 0;
};
FramePlacement PlaceFrame(int windowWidth, int windowHeight);

// A window's pixels: `bytesPerPixel` of 1 to 4, rows `pitch` bytes apart, clipped to
// width x height.
struct FrameTarget {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;
  int bytesPerPixel = 4;
  int width = 0;
  int height = 0;
};

// Draws surface rectangle `r` into the target at `at`, each surface pixel as a square of
// at.scale pixels of `colours[colour number]` (a pixel value of the target's format).
// Returns the rectangle of the target that was drawn (clipped).
FrameRect ScaleRect(const std::uint8_t* surface, const FrameRect& r,
                    const std::uint32_t colours[16], const FramePlacement& at,
                    const FrameTarget& target);

}  // namespace kelmo

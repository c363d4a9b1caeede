#pragma once
#include <filesystem>

#include "platform/palette.h"
#include "platform/video.h"

namespace kelmo {

// The colours the palette's entries are shown in.
Palette ShownPalette(const Palette& palette, DisplayPalette display);

// Writes the picture as shown (the surface's colour numbers, in the shown colours of its
// current palette) as a 640x480 indexed PNG. False when the file cannot be written.
bool WriteScreenshot(const std::filesystem::path& path, const Video& video,
                     DisplayPalette display = DisplayPalette::kStandard);

}  // namespace kelmo

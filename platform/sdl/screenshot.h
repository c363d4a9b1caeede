#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/palette.h"
#include "platform/sdl/png_file.h"
#include "platform/video.h"

namespace kelmo {

// The colours the palette's entries are shown in.
Palette ShownPalette(const Palette& palette, DisplayPalette display);

// Writes the picture as shown (the surface's colour numbers, in the shown colours of its
// current palette) as a 640x480 indexed PNG.
Written WriteScreenshot(const std::filesystem::path& path, const Video& video,
                        DisplayPalette display = DisplayPalette::kStandard);

// A name for a screenshot taken at `local` time in `dir` that no file has yet:
// kelmo-YYYYMMDD-HHMMSS.png, or with -2, -3 ... before .png for more in the same second.
// Nothing, with `error` saying why, when the directory cannot be looked at or a thousand names
// are taken.
std::optional<std::filesystem::path> FreeScreenshotPath(const std::filesystem::path& dir,
                                                        const std::tm& local,
                                                        std::error_code& error);

}  // namespace kelmo

#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/square_wave.h"
#include "platform/palette.h"

namespace kelmo {

// What the command line asks for. With no option given the game plays as it always has: in a
// window that fits the display, its files in the working directory.
struct Options {
  bool help = false;
  bool version = false;

  bool fullscreen = false;
  int scale = 0;  // 1..8, or 0 for the largest that fits the display
  bool mute = false;
  int volume = kDefaultVolume;
  DisplayPalette palette = DisplayPalette::kStandard;

  std::optional<std::filesystem::path> dir;  // --dir
  bool userDir = false;                      // --user-dir

  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> replay;
  bool headless = false;
  std::optional<std::filesystem::path> screenshot;

  // Chosen so that the square wave is not harsh on headphones (see VolumeAmplitude).
  static constexpr int kDefaultVolume = kelmo::kDefaultVolume;
};

// The options, or what is wrong with the command line (then the program says so with a short
// usage and ends with status 2).
struct ParsedCommandLine {
  Options options;
  std::string error;  // empty when the command line is good
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The full usage of --help.
std::string UsageText();
// The usage line and the hint printed after a wrong command line.
std::string ShortUsage();
// "kelmo" and the version.
std::string VersionText();

}  // namespace kelmo

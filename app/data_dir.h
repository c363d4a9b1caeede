#pragma once
#include <filesystem>
#include <stdexcept>

#include "app/options.h"

namespace kelmo {

// A data directory that cannot be made or written; what() names it.
struct DataDirError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The player's own data directory: $XDG_DATA_HOME/kelmo, or ~/.local/share/kelmo when that is
// unset (or not absolute, which the XDG rules say to ignore); on Windows %APPDATA%\kelmo.
// Throws DataDirError when there is none (no HOME).
std::filesystem::path UserDataDir();
// Where that is, as --help says it.
extern const char* const kUserDataDirWhere;

// Makes `dir` (and its parents) when missing and checks that files can be made in it.
// Throws DataDirError otherwise.
void MakeDataDir(const std::filesystem::path& dir);

// Where the game's files live for these options: --dir, --user-dir, or the working directory;
// the first two are made when missing.
std::filesystem::path DataDirFor(const Options& o);

}  // namespace kelmo

/*
 * Works out the player's data path from the environment alone, without touching the disk:
 * XDG_DATA_HOME=/data gives /data/kelmo, while a relative value falls through to HOME.
 */
#include "app/data_dir.h"

#include <cstdlib>

namespace kelmo {

const char* const kUserDataDirWhere = "$XDG_DATA_HOME/kelmo, or ~/.local/share/kelmo";

std::filesystem::path UserDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "kelmo";
  const char* home = std::getenv("HOME");
  if (!home || !*home)
    throw DataDirError("no data directory for --user-dir: neither XDG_DATA_HOME nor HOME is set");
  return std::filesystem::path(home) / ".local" / "share" / "kelmo";
}

}  // namespace kelmo

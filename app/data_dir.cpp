#include "app/data_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace kelmo {

std::filesystem::path UserDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "kelmo";
  const char* home = std::getenv("HOME");
  if (!home || !*home)
    throw DataDirError("no data directory for --user-dir: neither XDG_DATA_HOME nor HOME is set");
  return std::filesystem::path(home) / ".local" / "share" / "kelmo";
}

void MakeDataDir(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error)
    throw DataDirError("cannot make the directory " + dir.string() + ": " + error.message());
  if (!std::filesystem::is_directory(dir, error))
    throw DataDirError("cannot make the directory " + dir.string() + ": it is not a directory");
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    throw DataDirError("cannot write in the directory " + dir.string() + ": " +
                       std::strerror(errno));
}

std::filesystem::path DataDirFor(const Options& o) {
  std::filesystem::path dir;
  if (o.dir) {
    dir = *o.dir;
  } else if (o.userDir) {
    dir = UserDataDir();
  } else {
    return ".";
  }
  MakeDataDir(dir);
  return dir;
}

}  // namespace kelmo

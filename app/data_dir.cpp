/*
 * Settles where the game's files live and checks a chosen directory before it is used. DataDirFor
 * picks the path, --dir ahead of --user-dir, and MakeDataDir throws at the first step that fails.
 */
#include "app/data_dir.h"

#include <system_error>

#include "platform/system_file.h"

namespace kelmo {

void MakeDataDir(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error)
    throw DataDirError("cannot make the directory " + Utf8Of(dir) + ": " + error.message());
  if (!std::filesystem::is_directory(dir, error))
    throw DataDirError("cannot make the directory " + Utf8Of(dir) + ": it is not a directory");
  if (const std::string cannot = CannotWriteIn(dir); !cannot.empty())
    throw DataDirError("cannot write in the directory " + Utf8Of(dir) + ": " + cannot);
}

std::filesystem::path DataDirFor(const Options& o) {
  std::filesystem::path dir;
  if (o.dir) {
    dir = *o.dir;
  } else if (o.userDir) {
    dir = UserDataDir();
  } else {
    // Returned as it is: the working directory is neither made nor tested here.
    return ".";
  }
  MakeDataDir(dir);
  return dir;
}

}  // namespace kelmo

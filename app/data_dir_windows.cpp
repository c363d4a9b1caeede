#include "app/data_dir.h"

// windows.h first: the other two need its types.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace kelmo {

const char* const kUserDataDirWhere = "%APPDATA%\\kelmo";

// The roaming application data folder (%APPDATA%), which follows the player from machine to
// machine as the saved games should; asked of the system, since the variable can be unset.
std::filesystem::path UserDataDir() {
  PWSTR folder = nullptr;
  const HRESULT got =
      ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &folder);
  if (FAILED(got)) {
    ::CoTaskMemFree(folder);
    throw DataDirError(
        "no data directory for --user-dir: the system has no application data folder");
  }
  std::filesystem::path dir(folder);
  ::CoTaskMemFree(folder);
  return dir / "kelmo";
}

}  // namespace kelmo

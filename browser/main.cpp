// The page's program: the game over the page's back end, its files in the browser's storage
// and the recording of the game so far kept for the page's link.
#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "platform/replay/recorder.h"
#include "platform/web/page_backend.h"
#include "shell/play_to_end.h"
#include "state/game.h"
#include "store/saved_games.h"
#include "store/top_ten.h"
#include "store/upload_check.h"

// The kept files `names` (one a line) of `dir` read in from the browser's storage; see
// browser/storage.js.
EM_JS(void, kelmo_js_load_files, (const char* dir, const char* names), {
  Asyncify.handleSleep(
      function(wakeUp) { window.kelmo.loadFiles(UTF8ToString(dir), UTF8ToString(names), wakeUp); });
});
EM_JS(void, kelmo_js_ended, (int status, const char* failure),
      { window.kelmo.end(status, UTF8ToString(failure)); });

namespace {

constexpr const char* kDataDir = "/kelmo";
std::string recordingSoFar;

}  // namespace

extern "C" {

// The build this program is of, as the page's script says its own (kelmo.build).
EMSCRIPTEN_KEEPALIVE const char* kelmo_build_id() { return KELMO_BUILD_ID; }

// The recording of the game so far, for the page's download link.
EMSCRIPTEN_KEEPALIVE const char* kelmo_recording_data() { return recordingSoFar.data(); }
EMSCRIPTEN_KEEPALIVE int kelmo_recording_size() { return static_cast<int>(recordingSoFar.size()); }

// An uploaded file at `path`, to be stored as `name`: 1 when the game's readers take it whole.
EMSCRIPTEN_KEEPALIVE int kelmo_check_upload(const char* name, const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return 0;
  const std::string n = name;
  if (n == kelmo::kSavedGamesFile) return kelmo::SavedGamesUploadOk(text) ? 1 : 0;
  if (n == kelmo::kTopTenFile) return kelmo::TopTenUploadOk(text) ? 1 : 0;
  return 0;
}
}

int main() {
  using namespace kelmo;
  std::string names;
  for (const std::string& name : CarriedFiles()) names += (names.empty() ? "" : "\n") + name;
  kelmo_js_load_files(kDataDir, names.c_str());
  WebBackend page;
  page.WatchFiles(kDataDir, CarriedFiles());
  Recorder recorder(
      page, [](std::string_view lines) { recordingSoFar.append(lines); }, kDataDir, CarriedFiles());
  Platform platform(recorder, kDataDir);
  Game g(platform);
  std::string failure;
  const int status = PlayToEnd(g, failure);
  recorder.End(platform, status);
  kelmo_js_ended(status, failure.c_str());
  return status;
}

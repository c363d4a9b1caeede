#include "app/run_game.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/data_dir.h"
#include "app/record_file.h"
#include "platform/replay/recorder.h"
#include "platform/sdl/window.h"
#include "platform/system_file.h"
#include "shell/main_loop.h"
#include "shell/play_to_end.h"
#include "state/game.h"
#include "store/saved_games.h"
#include "store/top_ten.h"

namespace kelmo {

namespace {

// A failure the game cannot go on after: one line on standard error, and where a window is
// open the same words in a message box, since a player started from a desktop sees no terminal.
int Fail(SdlWindow* window, const std::string& what) {
  std::cerr << "kelmo: " << what << '\n';
  if (window) window->ShowError(what);
  return 1;
}

}  // namespace

WindowOptions WindowOptionsFor(const Options& o, const std::filesystem::path& dataDir) {
  WindowOptions w;
  w.scale = o.scale;
  w.fullscreen = o.fullscreen;
  w.mute = o.mute;
  w.volume = o.volume;
  w.palette = o.palette;
  w.screenshotDir = dataDir;
  return w;
}

int RunGame(const Options& o) {
  std::filesystem::path dataDir;
  try {
    dataDir = DataDirFor(o);
  } catch (const DataDirError& e) {
    std::cerr << "kelmo: " << e.what() << '\n';
    return 1;
  }
  // The recording's file is looked at now, before any window, and touched only once the
  // game has started.
  std::optional<RecordFile> file;
  if (o.record) {
    if (const std::string clash = RecordingOverDataFile(*o.record, dataDir); !clash.empty()) {
      std::cerr << "kelmo: " << clash << '\n';
      return 2;
    }
    file.emplace(*o.record, dataDir);
    if (const std::string why = file->CannotWrite(); !why.empty()) {
      std::cerr << "kelmo: cannot create the recording " << Utf8Of(*o.record) << ": " << why
                << '\n';
      return 1;
    }
  }
  std::unique_ptr<SdlWindow> window;
  try {
    window = std::make_unique<SdlWindow>(WindowOptionsFor(o, dataDir));
    std::optional<Recorder> recorder;
    if (file) {
      recorder.emplace(
          *window, [&file](std::string_view lines) { file->Write(lines); }, dataDir,
          CarriedFiles());
    }
    Backend& backend = recorder ? static_cast<Backend&>(*recorder) : *window;
    Platform platform(backend, dataDir);
    Game g(platform);
    std::string failure;
    const int status = PlayToEnd(g, failure, [&file] {
      if (file) file->Start();
    });
    if (recorder) recorder->End(platform, status);
    if (!failure.empty()) return Fail(window.get(), failure);
    return status;
  } catch (const std::exception& e) {
    return Fail(window.get(), e.what());
  }
}

}  // namespace kelmo

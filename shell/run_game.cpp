#include "shell/run_game.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "platform/sdl_window.h"
#include "shell/data_dir.h"
#include "shell/main_loop.h"
#include "state/game.h"
#include "store/saved_games.h"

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
  std::unique_ptr<SdlWindow> window;
  try {
    window = std::make_unique<SdlWindow>(WindowOptionsFor(o, dataDir));
    Platform platform(*window, dataDir);
    Game g(platform);
    if (!StartUp(g))
      return Fail(window.get(), "cannot open or create " +
                                    platform.files.PathOf(kSavedGamesFile).string() +
                                    " (is the directory writable?)");
    RunMainLoop(g, GameTurnOperations());
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    return Fail(window.get(), e.what());
  }
}

}  // namespace kelmo

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "platform/sdl_window.h"
#include "shell/main_loop.h"
#include "state/game.h"
#include "store/saved_games.h"

namespace {

// A failure the game cannot go on after: one line on standard error, and where a window is
// open the same words in a message box, since a player started from a desktop sees no terminal.
int Fail(kelmo::SdlWindow* window, const std::string& what) {
  std::cerr << "kelmo: " << what << '\n';
  if (window) window->ShowError(what);
  return 1;
}

}  // namespace

int main() {
  using namespace kelmo;
  std::unique_ptr<SdlWindow> window;
  try {
    window = std::make_unique<SdlWindow>();
    Platform platform(*window);
    Game g(platform);
    if (!StartUp(g))
      return Fail(window.get(), "cannot open or create " +
                                    platform.files.PathOf(kSavedGamesFile).string() +
                                    " (is the working directory writable?)");
    RunMainLoop(g, GameTurnOperations());
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    return Fail(window.get(), e.what());
  }
}

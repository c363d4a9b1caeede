#include <exception>
#include <iostream>

#include "platform/sdl_window.h"
#include "shell/main_loop.h"
#include "state/game.h"
#include "store/saved_games.h"

int main() {
  using namespace kelmo;
  try {
    SdlWindow window;
    Platform platform(window);
    Game g(platform);
    if (!StartUp(g)) {
      std::cerr << "kelmo: cannot open or create "
                << platform.files.PathOf(kSavedGamesFile).string()
                << " (is the working directory writable?)\n";
      return 1;
    }
    RunMainLoop(g, GameTurnOperations());
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    std::cerr << "kelmo: " << e.what() << '\n';
    return 1;
  }
}

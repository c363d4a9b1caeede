/*
 * Runs start-up and then the main loop, turning the exceptions that end a run into an exit status
 * for the caller.
 */
#include "shell/play_to_end.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "shell/main_loop.h"
#include "state/game.h"
#include "store/saved_games.h"
#include "store/top_ten.h"

// Shared by the window and the page: neither needs the other's back end.
namespace kelmo {

std::vector<std::string> CarriedFiles() { return {kSavedGamesFile, kTopTenFile}; }

int PlayToEnd(Game& g, std::string& failure, const std::function<void()>& started) {
  try {
    if (!StartUp(g)) {
      failure = "cannot open or create " + g.p.files.PathOf(kSavedGamesFile).string() +
                " (is the directory writable?)";
      return 1;
    }
    if (started) started();
    // Never returns: only an exception leads out, so no return statement follows.
    RunMainLoop(g, GameTurnOperations());
  } catch (const ProgramExit& e) {
    // `failure` stays untouched, so RunGame shows no error when the player quits.
    return e.status;
  } catch (const std::exception& e) {
    failure = e.what();
    return 1;
  }
}

}  // namespace kelmo

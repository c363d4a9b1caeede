// Whole practice levels on the headless back end, as the tests play them: SetUpLevel and
// PlayLevel of levels 1 to 50 in turn (their challenge stages already done), the banner, the
// playfield, the run up to the start bar and the stop there. Either the player concedes at
// that first stop, or nobody presses a key and the level ends at its 120-second time limit.
// Levels per real second for each.
// headless_levels_bench [levels conceded] [levels to the time limit]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "game/level_setup.h"
#include "game/play_level.h"
#include "tests/headless/headless.h"
#include "platform/platform.h"
#include "state/game.h"

namespace {

using namespace kelmo;

constexpr int kLevels = 50;
// The banner lasts 3 s and the snake reaches the start bar 20 steps later: a key typed then
// reaches the stop, not the banner.
constexpr double kConcedeAt = 3.1;

struct Mode {
  const char* what;
  bool concede;
  long levels;
};

// False when a level did not end the way the mode has it end.
bool PlayLevels(const Mode& mode, double& wall, double& model) {
  Headless headless;
  headless.waitBound = 1e12;  // nobody waits for the script to end
  Platform p(headless);
  Game g(p);
  GameState& s = g.s;
  s.playerCount = 1;
  s.currentPlayer = 1;
  s.gameMode = kPracticeMode;
  s.soundOn = 0;
  for (int& done : s.Player().challengeDone) done = 1;
  p.video.SetGraphicsMode();

  const double model0 = p.clock.Model();
  const auto wall0 = std::chrono::steady_clock::now();
  for (long i = 0; i < mode.levels; ++i) {
    PlayerRecord& player = s.Player();
    player.level = static_cast<int>(i % kLevels) + 1;
    player.lives = 1;
    const int losses = player.losses;
    SetUpLevel(g);
    if (mode.concede) headless.TypeAt(p.clock.Model() + kConcedeAt, "c");
    PlayLevel(g);
    const bool timedOut = s.elapsed >= s.timeToBeat;
    if (player.losses != losses + 1 || timedOut == mode.concede) {
      std::fprintf(stderr, "headless_levels_bench: level %d did not end by %s\n", player.level,
                   mode.what);
      return false;
    }
  }
  wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  model = p.clock.Model() - model0;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const Mode modes[] = {
      {"conceding at the first stop", true, argc > 1 ? std::atol(argv[1]) : 10000},
      {"the time limit", false, argc > 2 ? std::atol(argv[2]) : 200},
  };
  for (const Mode& mode : modes) {
    double wall = 0, model = 0;
    if (!PlayLevels(mode, wall, model)) return 1;
    std::printf(
        "headless_levels_bench: %ld levels ended by %s in %.3f s real = %.0f levels a"
        " second (%.1f modelled s a level, %.0f times real time)\n",
        mode.levels, mode.what, wall, static_cast<double>(mode.levels) / wall,
        model / static_cast<double>(mode.levels), model / wall);
  }
}

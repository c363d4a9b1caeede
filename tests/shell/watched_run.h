#pragma once
#include <functional>
#include <string>

#include "game/game.h"
#include "platform/headless.h"
#include "tests/support/harness.h"
#include "tests/support/screen_text.h"

namespace kelmo::test {

// The scripted back end, with a look at the program every time it hands modelled time over:
// for what the screen shows while the program waits (a prompt's animation, a timed pause).
class WatchedHeadless : public Headless {
 public:
  std::function<void(double model, const Platform& p)> watch;

  double Advance(double model, Platform& p) override {
    if (watch) watch(model, p);
    return Headless::Advance(model, p);
  }
};

// As Harness, on the watched back end.
struct WatchedGame {
  TempDir dir;
  WatchedHeadless backend;
  Platform platform{backend, dir.path()};
  Game g{platform};

  Ended Run(const std::function<void(Game&)>& f) {
    try {
      f(g);
      return Ended::kReturned;
    } catch (const ScriptEnded&) {
      return Ended::kScriptEnded;
    } catch (const ProgramExit&) {
      return Ended::kProgramExit;
    }
  }
};

// The text of a row as its pixels show it.
inline std::string PixelRow(const Platform& p, int row, int column, int length) {
  const Video& v = p.video;
  return ScreenRow([&v](int x, int y) { return v.GetPixel(x, y); }, row, column, length);
}

// The colour of the glyph of one cell; 0 when it is blank.
inline int PixelColour(const Platform& p, int row, int column) {
  const Video& v = p.video;
  int colour = 0;
  CellChar([&v](int x, int y) { return v.GetPixel(x, y); }, row, column, &colour);
  return colour;
}

}  // namespace kelmo::test

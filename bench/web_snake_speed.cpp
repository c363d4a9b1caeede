// The snake's speed on the page (snake_corridor.h): the page's back end under the corridor
// runs, a line each on the console for bench/web_page_bench.mjs to read.
#include <emscripten.h>

#include <cstdio>

#include "bench/snake_corridor.h"
#include "platform/platform.h"
#include "platform/web/page_backend.h"
#include "state/game.h"

int main() {
  using namespace kelmo;
  WebBackend page;
  Platform p(page);
  Game g(p);
  bench::SetUpCorridors(g);
  const auto wall = [] { return emscripten_get_now() / 1000; };
  const auto noCpu = [] { return 0.0; };  // the browser's processes are measured from outside
  bool ok = true;
  for (const int stepDelay : bench::kCorridorDelays) {
    bench::CorridorRun run;
    if (!bench::RunCorridor(g, stepDelay, 4, wall, noCpu, run)) ok = false;
    std::printf("corridor %d %ld %.6f %.6f %.3f %s\n", run.stepDelay, run.steps, run.wall,
                run.model, run.predicted, ok ? "ok" : "astray");
  }
  std::printf("corridor done\n");
  return ok ? 0 : 1;
}

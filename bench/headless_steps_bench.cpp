// The step loop on the headless back end, as the tests run it: a snake that looks at the pixel
// ahead, draws its head, erases its tail and spends a pass and a delay. Steps per real second.
// headless_steps_bench [steps]
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/headless/headless.h"
#include "platform/pace.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  using namespace kelmo;
  const long steps = argc > 1 ? std::atol(argv[1]) : 5'000'000;
  Headless headless;
  headless.waitBound = 1e12;  // nobody is waiting for a key
  Platform p(headless);
  p.video.SetGraphicsMode();
  p.video.DrawBox(1, 1, 639, 395, 12);

  constexpr int kTail = 100;
  std::array<std::array<int, 2>, kTail> tail{};
  int x = 320, y = 394, dx = 0, dy = -1, turns = 0;
  for (auto& t : tail) t = {x, y};
  const auto wall0 = std::chrono::steady_clock::now();
  for (long i = 0; i < steps; ++i) {
    p.clock.Delay(1);
    if (p.video.GetPixel(x + dx, y + dy) != 0) {
      // Turn right on each stop, and step inwards now and then so the path does not close.
      const int t = dx;
      dx = -dy;
      dy = t;
      if (++turns % 7 == 0) {
        x = 320;
        y = 200;
      }
      continue;
    }
    x += dx;
    y += dy;
    p.video.SetPixel(x, y, 14);
    auto& old = tail[i % kTail];
    p.video.SetPixel(old[0], old[1], 0);
    old = {x, y};
    p.clock.Spend(pace::kStepPass);
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  std::printf(
      "headless_steps_bench: %ld steps in %.3f s real = %.2f million steps a second"
      " (%.0f s modelled)\n",
      steps, wall, static_cast<double>(steps) / wall / 1e6, p.clock.Model());
}

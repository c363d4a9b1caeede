#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>

#include "platform/sdl/controller.h"
#include "tests/support/harness.h"

namespace kelmo {
namespace {

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

// The window may sleep on its window system's connection and this descriptor alone: a wake
// must leave it readable until the window's next look at the devices, and only until then
// (one left readable would end every sleep at once).
TEST(ControllerWake, ReadableFromTheWakeToTheNextLookOnly) {
  test::Harness h;
  SdlControllers controllers;
  const int fd = controllers.WakeFd();
  if (fd < 0) GTEST_SKIP() << "no game controller support here";
  EXPECT_FALSE(Readable(fd));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    WakeControllers();
    WakeControllers();  // a burst: one wake
    EXPECT_TRUE(Readable(fd));
    controllers.Update();
    EXPECT_FALSE(Readable(fd));
    // The wake's event handled, as the window's pump does: the next wake counts again.
    SDL_PumpEvents();
    SDL_Event e;
    int wakes = 0;
    while (SDL_PollEvent(&e)) wakes += controllers.Handle(e, h.platform) ? 1 : 0;
    EXPECT_EQ(wakes, 1);
  }
}

}  // namespace
}  // namespace kelmo

/*
 * Takes keys by polling; an empty string means that none is queued.
 */
#include "state/waiting.h"

namespace kelmo {

void FlushKeys(Game& g) {
  while (!g.keyboard.PollKey().empty()) {
  }
}

std::string WaitKey(Game& g) {
  Clock::IdleWait idle(g.clock, Clock::kForever);
  for (;;) {
    std::string k = g.keyboard.PollKey();
    if (!k.empty()) return k;
  }
}

void WaitLastKey(Game& g) {
  // A key left from an earlier wait would end the loop at once.
  g.s.lastKey.clear();
  Clock::IdleWait idle(g.clock, Clock::kForever);
  while (g.s.lastKey.empty()) g.s.lastKey = g.keyboard.PollKey();
}

}  // namespace kelmo

#include "state/game.h"

namespace kelmo {

void FlushKeys(Game& g) {
  while (!g.keyboard.PollKey().empty()) {
  }
}

std::string WaitKey(Game& g) {
  for (;;) {
    std::string k = g.keyboard.PollKey();
    if (!k.empty()) return k;
  }
}

void WaitLastKey(Game& g) {
  g.s.lastKey.clear();
  while (g.s.lastKey.empty()) g.s.lastKey = g.keyboard.PollKey();
}

}  // namespace kelmo

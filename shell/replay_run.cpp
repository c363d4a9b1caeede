#include "shell/replay_run.h"

#include <iostream>

namespace kelmo {

int RunReplay(const Options&) {
  std::cerr << "kelmo: replays are not built yet\n";
  return 1;
}

}  // namespace kelmo

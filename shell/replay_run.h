#pragma once
#include "shell/options.h"

namespace kelmo {

// Plays the recording of --replay again, in the window or (--headless) without one; returns
// the program's exit status.
int RunReplay(const Options& o);

}  // namespace kelmo

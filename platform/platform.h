#pragma once
#include <filesystem>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/video.h"

namespace kelmo {

// The five services over one back end. `dataDir` is where the game's files live (the
// working directory when the game is played).
class Platform {
 public:
  explicit Platform(Backend& backend, std::filesystem::path dataDir = ".");
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Backend& backend;
  Clock clock;
  Video video;
  Keyboard keyboard;
  Sound sound;
  Files files;
  Random random;
};

// Thrown to end the program where a player asks for it; main returns `status`.
struct ProgramExit {
  int status = 0;
};

}  // namespace kelmo

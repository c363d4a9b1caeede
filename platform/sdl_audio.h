#pragma once
#include <vector>

#include <SDL.h>

#include "platform/backend.h"
#include "platform/square_wave.h"

namespace kelmo {

// The tone generator on an SDL audio device: notes are queued to a square wave that the
// device's callback plays. Without a device the notes are dropped and the game is silent.
class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Open() const { return device_ != 0; }
  void Play(const std::vector<Note>& notes);

 private:
  static void Fill(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  SquareWave wave_{48000};
};

}  // namespace kelmo

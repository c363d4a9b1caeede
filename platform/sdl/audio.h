#pragma once
#include <chrono>
#include <vector>

#include <SDL.h>

#include "platform/backend.h"
#include "platform/host/square_wave.h"

namespace kelmo {

// The tone generator on an SDL audio device: notes are queued to a square wave that the
// device's callback plays. Without a device the notes are dropped and the game is silent.
//
// SDL's audio thread wakes for every buffer even while the device is paused, so a device
// with nothing to play is closed once it has been quiet for a while and opened again when
// notes come; the wave fades in and out, so neither clicks.
class SdlAudio {
 public:
  // How long an open device may stay quiet, in seconds.
  static constexpr double kQuietClose = 1.5;

  // Looks for a device; without one says so in one line on standard error. `volume` is
  // 0..100 (see VolumeAmplitude).
  explicit SdlAudio(double quietClose = kQuietClose, int volume = kDefaultVolume);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // A device was found at start (the game is not silent).
  bool Available() const { return subsystem_; }
  // The device is open now.
  bool Open() const { return device_ != 0; }
  void Play(const std::vector<Note>& notes);
  // Closes the device once it has been quiet long enough; cheap, call it often.
  void Idle();

 private:
  using Time = std::chrono::steady_clock::time_point;
  bool OpenDevice();
  void CloseDevice();
  // No device after all: says so in one line and lets the subsystem go.
  void Silence();
  static void Fill(void* self, Uint8* stream, int bytes);

  std::chrono::steady_clock::duration quietClose_;
  SDL_AudioDeviceID device_ = 0;
  bool playing_ = false;  // unpaused since it was opened
  bool opened_ = false;   // it has opened once: a device that goes away may come back
  bool subsystem_ = false;
  SDL_AudioSpec spec_{};
  float amplitude_;
  SquareWave wave_;
  Time quietFrom_{};  // when what was queued has been played, as far as the wall clock knows
};

}  // namespace kelmo

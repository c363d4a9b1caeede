#include "platform/sdl/audio.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/system_file.h"

namespace kelmo {

namespace {

// Runs `open` with standard error silenced: a sound library that finds no device prints
// several lines of its own there, and the player needs at most one, ours.
template <typename Open>
auto Quietly(Open open) {
  const StderrSilenced quiet;
  return open();
}

}  // namespace

namespace {
std::chrono::steady_clock::duration Span(double seconds) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}
}  // namespace

SdlAudio::SdlAudio(double quietClose, int volume)
    : quietClose_(Span(quietClose)), amplitude_(VolumeAmplitude(volume)), wave_(48000, amplitude_) {
  if (Quietly([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) != 0) {
    std::fprintf(stderr, "kelmo: no sound (%s); the game is silent\n", SDL_GetError());
    return;
  }
  subsystem_ = true;
  // A driver that lists a device has one: opening it only to close it again would cost the
  // start a wait for the device's thread. Those that list none are asked by opening.
  if (SDL_GetNumAudioDevices(0) > 0) return;
  if (!OpenDevice()) {
    Silence();
    return;
  }
  quietFrom_ = std::chrono::steady_clock::now();  // Idle closes it unless notes come first
}

void SdlAudio::Silence() {
  std::fprintf(stderr, "kelmo: no sound device (%s); the game is silent\n", SDL_GetError());
  SDL_QuitSubSystem(SDL_INIT_AUDIO);  // its threads would go on looking for one
  subsystem_ = false;
}

SdlAudio::~SdlAudio() {
  CloseDevice();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::OpenDevice() {
  SDL_AudioSpec want{};
  want.freq = spec_.freq > 0 ? spec_.freq : 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms: a tone starts promptly after the game asks for it
  want.callback = &SdlAudio::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = Quietly([&] {
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  });
  if (device_ == 0) return false;
  if (have.freq != wave_.SampleRate()) wave_ = SquareWave(have.freq, amplitude_);
  spec_ = have;
  opened_ = true;
  return true;
}

void SdlAudio::CloseDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // stops the callback first
  device_ = 0;
  playing_ = false;
}

void SdlAudio::Play(const std::vector<Note>& notes) {
  if (!subsystem_) return;
  double seconds = 0;
  for (const Note& n : notes) seconds += n.seconds > 0 ? n.seconds : 0;
  const Time now = std::chrono::steady_clock::now();
  if (device_ == 0 && !OpenDevice()) {
    if (!opened_) Silence();  // listed, but never there
    return;
  }
  if (!playing_) {
    wave_.Queue(notes);  // the device is paused: no callback yet
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
  } else {
    SDL_LockAudioDevice(device_);
    wave_.Queue(notes);
    SDL_UnlockAudioDevice(device_);
  }
  quietFrom_ = std::max(quietFrom_, now) + Span(seconds);
}

void SdlAudio::Idle() {
  if (device_ == 0) return;
  const Time now = std::chrono::steady_clock::now();
  if (now < quietFrom_ + quietClose_) return;
  SDL_LockAudioDevice(device_);
  const bool idle = wave_.Idle();
  SDL_UnlockAudioDevice(device_);
  if (idle) {
    CloseDevice();
  } else {
    quietFrom_ = now;  // the device plays slower than the wall clock: look again later
  }
}

// Runs on the audio thread with the device locked.
void SdlAudio::Fill(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->wave_.Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace kelmo

#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/music.h"

namespace kelmo {

class Platform;

// A request as the game made it.
struct SoundRequest {
  enum class Kind { kTone, kTune };
  Kind kind = Kind::kTone;
  int frequency = 0;  // tones
  int ticks = 0;      // tones
  std::string music;  // tunes
};

// Told of each request as it is made. The game runs with none: only the tests keep a log.
class SoundObserver {
 public:
  virtual ~SoundObserver() = default;
  virtual void Requested(const SoundRequest& request) = 0;
};

// Tones and tunes share one queue and play in order. In background mode (set by a tune's
// "mb") a request returns once queued; before that a request holds the program until it
// has sounded.
class Sound {
 public:
  explicit Sound(Platform& p);

  void Tone(int frequency, int ticks);
  void PlayTune(std::string_view music);

  // `observer` (or none, with nullptr) is told of every request from now on.
  void Observe(SoundObserver* observer) { observer_ = observer; }

 private:
  void Queue(const std::vector<Note>& notes);

  Platform& p_;
  MusicState state_;
  double queueEnd_ = 0;  // modelled time at which the queued sound has finished
  SoundObserver* observer_ = nullptr;
};

}  // namespace kelmo

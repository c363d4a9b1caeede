#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/music.h"

namespace kelmo {

class Platform;

// A request as the game made it, kept for the tests.
struct SoundRequest {
  enum class Kind { kTone, kTune };
  Kind kind = Kind::kTone;
  int frequency = 0;  // tones
  int ticks = 0;      // tones
  std::string music;  // tunes
};

// Tones and tunes share one queue and play in order. In background mode (set by a tune's
// "mb") a request returns once queued; before that a request holds the program until it
// has sounded.
class Sound {
 public:
  explicit Sound(Platform& p);

  void Tone(int frequency, int ticks);
  void PlayTune(std::string_view music);

  const std::vector<SoundRequest>& Requests() const { return requests_; }
  const std::vector<Note>& Notes() const { return notes_; }  // every note queued so far

 private:
  void Queue(const std::vector<Note>& notes);

  Platform& p_;
  MusicState state_;
  double queueEnd_ = 0;  // modelled time at which the queued sound has finished
  std::vector<SoundRequest> requests_;
  std::vector<Note> notes_;
};

}  // namespace kelmo

/*
 * Turns tones and tunes into notes for the back end and tracks when the queued sound will end.
 * Unless background play is on, it holds the program's clock until then.
 */
#include "platform/sound.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/platform.h"

namespace kelmo {

Sound::Sound(Platform& p) : p_(p) {}

void Sound::Queue(const std::vector<Note>& notes) {
  double seconds = 0;
  for (const Note& n : notes) seconds += n.seconds;
  // With the queue ending at 5.0 and the clock at 3.0, half a second more ends at 5.5; had it
  // ended at 2.0, at 3.5.
  queueEnd_ = std::max(queueEnd_, p_.clock.Model()) + seconds;
  if (!notes.empty()) p_.backend.PlayNotes(notes);
}

void Sound::Tone(int frequency, int ticks) {
  if (observer_) observer_->Requested({SoundRequest::Kind::kTone, frequency, ticks, {}});
  Queue({Note{static_cast<double>(frequency), std::max(ticks, 0) / Clock::kTicksPerSecond}});
  // Until a tune has asked for background play, a tone holds the program while it sounds.
  if (!state_.background) p_.clock.Hold(queueEnd_ - p_.clock.Model());
}

void Sound::PlayTune(std::string_view music) {
  if (observer_) observer_->Requested({SoundRequest::Kind::kTune, 0, 0, std::string(music)});
  Queue(ParseMusic(music, state_));
  if (!state_.background) p_.clock.Hold(queueEnd_ - p_.clock.Model());
}

}  // namespace kelmo

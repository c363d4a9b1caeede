#pragma once
#include <vector>

#include "platform/sound.h"

namespace kelmo::test {

// What the tests hear: each request the game made of the sound, and the notes that reached
// the back end, in order. The game keeps neither.
struct SoundLog : SoundObserver {
  std::vector<SoundRequest> requests;
  std::vector<Note> notes;

  void Requested(const SoundRequest& request) override { requests.push_back(request); }
};

}  // namespace kelmo::test

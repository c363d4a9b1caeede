#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/recording.h"

namespace kelmo {

// Thrown when a replay stops before the game has ended: it went otherwise than the
// recording, or a recording cut short has been played as far as it says. `what` is the line
// to say.
struct ReplayStopped {
  std::string what;
};

// A back end that plays a recording again: each key in the call it was recorded in, each
// jump of the clock where it came, and the end of the run where the back end ended it. Over
// a window, which paces and shows the replay (its own keys and jumps left out), or alone: as
// fast as the machine allows.
class Replayer : public Backend {
 public:
  Replayer(const recording::Recording& r, Backend* window);

  double Advance(double model, Platform& p) override;
  void WantKey(double model, Platform& p) override;
  void PlayNotes(const std::vector<Note>& notes) override {
    if (window_) window_->PlayNotes(notes);
  }
  double ClockOrigin() const override { return r_.origin; }

  // The window was closed by whoever watched: the replay ends there, unchecked.
  bool ClosedByViewer() const { return closedByViewer_; }

  // After the game ended with `status`: empty when the end is the recorded one, or the line
  // that says how the replay went otherwise. `files`: the carried files as they are now, in
  // the recording's order.
  std::string Verdict(const Platform& p, int status,
                      const std::vector<std::optional<std::string>>& files) const;

 private:
  void Deliver(recording::Call call, double model, std::uint64_t nth, Platform& p);
  const recording::Event* Next() const {
    return next_ < r_.events.size() ? &r_.events[next_] : nullptr;
  }

  const recording::Recording& r_;
  Backend* window_;
  recording::Calls calls_;
  std::size_t next_ = 0;
  double stopAt_ = 0;  // a recording cut short: where its replay stops
  bool closedByViewer_ = false;
};

// The line a replay that went otherwise says, from "the replay went otherwise".
std::string OtherwiseText(double model, const std::string& what);

}  // namespace kelmo

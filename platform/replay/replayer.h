#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/replay/recording.h"
#include "platform/replay/surface_digester.h"

namespace kelmo {

// Thrown when a replay stops before the game has ended: it went otherwise than the
// recording, or a recording cut short has been played as far as it says. `what` is the line
// to say.
struct ReplayStopped {
  std::string what;
};

// Where a replay takes the recorded events from, one at a time, in their order.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // The next event, or nothing after the last one. May throw ReplayStopped.
  virtual std::optional<recording::Event> Take() = 0;
};

// A back end that plays a recording again: each key in the call it was recorded in, each
// jump of the clock where it came, and the end of the run where the back end ended it. Over
// a window, which paces and shows the replay (its own keys and jumps left out), or alone: as
// fast as the machine allows.
class Replayer : public Backend {
 public:
  // The events of `r` itself.
  Replayer(const recording::Recording& r, Backend* window);
  // The events from `events`, which must give those `tally` counted; `r` has none.
  Replayer(const recording::Recording& r, const recording::Tally& tally, EventSource& events,
           Backend* window);
  ~Replayer() override;
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  double Advance(double model, Platform& p) override;
  void WantKey(double model, Platform& p) override;
  void PlayNotes(const std::vector<Note>& notes) override {
    if (window_) window_->PlayNotes(notes);
  }
  double ClockOrigin() const override { return r_.origin; }
  // Alone, nothing is due before the next recorded event, heartbeat or end.
  double QuietUntil() override;

  // The window was closed by whoever watched: the replay ends there, unchecked.
  bool ClosedByViewer() const { return closedByViewer_; }

  // After the game ended with `status`: empty when the end is the recorded one, or the line
  // that says how the replay went otherwise. `files`: the carried files as they are now, in
  // the recording's order. May throw ReplayStopped, as the events' source does.
  std::string Verdict(const Platform& p, int status,
                      const std::vector<std::optional<std::string>>& files);

 private:
  void Deliver(recording::Call call, double model, std::uint64_t nth, Platform& p);
  const recording::Event* Next();
  std::string CutShortText() const;
  void Taken() {
    next_.reset();
    peeked_ = false;
  }

  const recording::Recording& r_;
  std::unique_ptr<EventSource> own_;  // the events of `r_`, when they are its own
  EventSource& events_;
  Backend* window_;
  recording::Calls calls_;
  std::optional<recording::Event> next_;  // taken from the source, not yet replayed
  bool peeked_ = false;                   // next_ is what the source gave
  recording::Tally tally_;
  recording::SurfaceDigester picture_;
  bool closedByViewer_ = false;
};

// The line a replay that went otherwise says, from "the replay went otherwise".
std::string OtherwiseText(double model, const std::string& what);

}  // namespace kelmo

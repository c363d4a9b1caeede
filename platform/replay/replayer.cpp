/*
 * Plays a recording back as a back end and holds the run against it on the way. Each Advance or
 * WantKey call gets its number from calls_, then takes the events due at that time and number:
 * keys are pressed, a jump changes the time Advance returns, a heartbeat is compared with the
 * picture. Next looks one event ahead and Taken lets it go, so an event not yet due waits for a
 * later call. A difference, or the end of a recording cut short, throws ReplayStopped, and a
 * recorded closing throws ProgramExit; after the game has ended, Verdict compares how it ended.
 */
#include "platform/replay/replayer.h"

#include <algorithm>
#include <limits>

#include "platform/platform.h"

namespace kelmo {

using recording::Call;
using recording::Event;

namespace {

// What was recorded at the call (at, n) is due at the call (model, nth), or was already.
bool Due(double at, std::uint64_t n, double model, std::uint64_t nth) {
  // An event at time 2 with count 1 is due at (2, 1), (2, 3) and (3, 0), but not yet at (2, 0).
  return at < model || (at == model && n <= nth);
}
bool Due(const Event& e, double model, std::uint64_t nth) {
  return Due(e.model, e.nth, model, nth);
}

[[noreturn]] void Otherwise(double model, const std::string& what) {
  throw ReplayStopped{OtherwiseText(model, what)};
}

}  // namespace

std::string OtherwiseText(double model, const std::string& what) {
  return "the replay went otherwise than the recording at " + recording::TimeText(model) +
         " s: " + what;
}

namespace {

// The recording's own events, in memory.
class EventList : public EventSource {
 public:
  explicit EventList(const std::vector<Event>& events) : events_(events) {}
  std::optional<Event> Take() override {
    if (next_ == events_.size()) return std::nullopt;
    // Gives a copy, so the recording stays whole when Deliver moves the key out.
    return events_[next_++];
  }

 private:
  const std::vector<Event>& events_;
  std::size_t next_ = 0;
};

}  // namespace

// events_ refers to what own_ holds, so own_ must stay declared before it: members are set up in
// the order of their declaration.
Replayer::Replayer(const recording::Recording& r, Backend* window)
    : r_(r),
      own_(std::make_unique<EventList>(r.events)),
      events_(*own_),
      window_(window),
      tally_(recording::TallyOf(r)),
      picture_(r.format) {}

Replayer::Replayer(const recording::Recording& r, const recording::Tally& tally,
                   EventSource& events, Backend* window)
    : r_(r), events_(events), window_(window), tally_(tally), picture_(r.format) {}

Replayer::~Replayer() = default;

// peeked_ is kept apart from next_ so that the end of the source is remembered too: with peeked_
// set and next_ empty, Take is not called again.
const Event* Replayer::Next() {
  if (!peeked_) {
    next_ = events_.Take();
    peeked_ = true;
  }
  return next_ ? &*next_ : nullptr;
}

void Replayer::Deliver(Call call, double model, std::uint64_t nth, Platform& p) {
  while (const Event* e = Next()) {
    // Stops at the first event that is not a due key of this call, even if such a key stands
    // behind it: the recorded order holds.
    if (e->type != Event::Type::kKey || e->call != call || !Due(*e, model, nth)) return;
    // The key is moved out before Taken, which destroys the event that `e` points to.
    std::string key = std::move(next_->key);
    Taken();
    p.keyboard.Press(std::move(key));
  }
}

double Replayer::Advance(double model, Platform& p) {
  // Numbered before anything can stop the call, and on every call, or the counts would drift from
  // the recorded ones.
  const std::uint64_t nth = calls_.Enter(Call::kAdvance, model);
  if (window_) {
    try {
      window_->Advance(model, p);  // for the pace and the picture only
    } catch (const ProgramExit&) {
      // Marks this exit as the viewer's before passing it on; the recorded closing further down
      // throws the same type.
      closedByViewer_ = true;
      throw;
    }
  }
  // Past the cut of a recording cut short there is nothing to hold the run against.
  if (calls_.BeatDue(model) && (Next() || r_.end)) {
    const Event* e = Next();
    // The time must match exactly, which it can, as times are written to read back as the same
    // double.
    if (!e || e->type != Event::Type::kBeat || e->model != model)
      Otherwise(model, "no heartbeat was recorded here");
    if (e->digest != picture_.Of(p.video)) Otherwise(model, "the picture differs");
    Taken();
  }
  // After the heartbeat and before the jump: Deliver stops at a waiting heartbeat, and keys
  // standing before a jump must go before the jump can be seen.
  Deliver(Call::kAdvance, model, nth, p);
  double to = model;
  if (const Event* e = Next(); e && e->type == Event::Type::kJump && Due(*e, model, nth)) {
    // A jump can also be taken at a call later than its own, and the clock must not go back: a
    // jump to 5.25 met at 6 returns 6.
    to = std::max(model, e->to);
    Taken();
  }
  if (r_.end) {
    // The window's closing is played only when the events are used up and the call has reached the
    // recorded number, not merely the time.
    if (r_.end->closed && !Next() && Due(r_.end->model, r_.end->nth, model, nth))
      throw ProgramExit{r_.end->status};
    if (model > r_.end->model) Otherwise(model, "the game goes on past the recorded end");
  } else if (model >= tally_.lastBeat + recording::kBeatInterval && !Next()) {
    // Nothing was recorded before the next heartbeat was due: the run got at least that far.
    throw ReplayStopped{CutShortText()};
  }
  return to;
}

double Replayer::QuietUntil() {
  // A window paces and shows the replay by every call.
  if (window_) return -std::numeric_limits<double>::infinity();
  double until = calls_.NextBeat();
  if (const Event* e = Next()) until = std::min(until, e->model);
  // A recording cut short stops a heartbeat past its last.
  const double end = r_.end ? r_.end->model : tally_.lastBeat + recording::kBeatInterval;
  return std::min(until, end);
}

// Delivers only keys recorded in this kind of call; a heartbeat or jump next in line waits for an
// Advance.
void Replayer::WantKey(double model, Platform& p) {
  const std::uint64_t nth = calls_.Enter(Call::kWantKey, model);
  if (window_) window_->WantKey(model, p);
  Deliver(Call::kWantKey, model, nth, p);
}

// Returns the first difference found, beginning with events left over and the time, which tell
// more about where the runs parted than a differing picture does.
std::string Replayer::Verdict(const Platform& p, int status,
                              const std::vector<std::optional<std::string>>& files) {
  const double model = p.clock.Model();
  if (!r_.end) return CutShortText();
  const recording::End& end = *r_.end;
  if (Next()) return OtherwiseText(model, "the game ended before the recording's last event");
  if (model != end.model)
    return OtherwiseText(
        model, "the game ended, recorded to end at " + recording::TimeText(end.model) + " s");
  if (status != end.status)
    return OtherwiseText(model, "the exit status is " + std::to_string(status) + ", recorded " +
                                    std::to_string(end.status));
  if (picture_.Of(p.video) != end.surface) return OtherwiseText(model, "the last picture differs");
  if (recording::PaletteDigest(p.video.CurrentPalette()) != end.palette)
    return OtherwiseText(model, "the last palette differs");
  for (std::size_t i = 0; i < r_.files.size() && i < files.size(); ++i) {
    // An absent file gives no digest and an empty file gives one, so a file that vanished or
    // appeared counts as a difference.
    const auto digest =
        files[i] ? std::optional(recording::Digest(*files[i])) : std::optional<std::uint64_t>();
    if (i >= end.files.size() || digest != end.files[i])
      return OtherwiseText(model, "the file " + r_.files[i].name + " differs");
  }
  return {};
}

std::string Replayer::CutShortText() const {
  return "the recording was cut short at " + recording::TimeText(tally_.lastTime) + " s";
}

}  // namespace kelmo

/*
 * Passes each call on to the inner back end and writes what the run depends on to the sink: a
 * header at construction, then key, beat and jump lines, and one closing line from End. Every
 * Advance and WantKey first goes through Enter, which stores the call in current_ so that a key
 * press arriving during it is written with that call's place.
 */
#include "platform/replay/recorder.h"

#include <utility>

#include "platform/platform.h"

namespace kelmo {

using recording::Call;
using recording::Event;

Recorder::Recorder(Backend& inner, Sink sink, const std::filesystem::path& dataDir,
                   std::vector<std::string> carried, int format)
    : inner_(inner),
      sink_(std::move(sink)),
      dataDir_(dataDir),
      carried_(std::move(carried)),
      format_(format),
      picture_(format),
      origin_(inner.ClockOrigin()) {
  std::vector<recording::CarriedFile> files;
  for (const std::string& name : carried_)
    files.push_back({name, recording::CarriedBytes(dataDir_, name)});
  sink_(recording::HeaderText(origin_, files, format_));
}

void Recorder::Enter(Call call, double model, Platform& p) {
  // Installed on the first call only; it captures this recorder, which must outlive any press the
  // keyboard reports.
  if (!p.keyboard.onPress) {
    p.keyboard.onPress = [this](const std::string& key) {
      Event e = current_;
      e.type = Event::Type::kKey;
      e.key = key;
      sink_(recording::EventLine(e));
    };
  }
  current_.call = call;
  current_.model = model;
  current_.nth = calls_.Enter(call, model);
}

double Recorder::Advance(double model, Platform& p) {
  Enter(Call::kAdvance, model, p);
  // Taken before the inner call, so the digest shows the picture as the call found it.
  if (calls_.BeatDue(model)) {
    Event beat;
    beat.type = Event::Type::kBeat;
    beat.model = model;
    beat.digest = picture_.Of(p.video);
    sink_(recording::EventLine(beat));
  }
  const Event call = current_;
  double to = model;
  try {
    to = inner_.Advance(model, p);
  } catch (...) {
    // The window was closed (or failed): the end line says that the back end ended the run.
    closed_ = call;
    // Rethrown so that the run still ends; closed_ keeps the place for End.
    throw;
  }
  // No line is written when the inner back end returns the time it was given.
  if (to > model) {
    Event jump = call;
    jump.type = Event::Type::kJump;
    jump.to = to;
    sink_(recording::EventLine(jump));
  }
  return to;
}

void Recorder::WantKey(double model, Platform& p) {
  Enter(Call::kWantKey, model, p);
  inner_.WantKey(model, p);
}

void Recorder::End(const Platform& p, int status) {
  recording::End e;
  e.model = closed_ ? closed_->model : p.clock.Model();
  e.nth = closed_ ? closed_->nth : 0;
  e.status = status;
  e.closed = closed_.has_value();
  e.surface = picture_.Of(p.video);
  e.palette = recording::PaletteDigest(p.video.CurrentPalette());
  for (const std::string& name : carried_) {
    const auto bytes = recording::CarriedBytes(dataDir_, name);
    // A file without bytes still gets an entry, keeping the list in the order of carried_.
    e.files.push_back(bytes ? std::optional(recording::Digest(*bytes)) : std::nullopt);
  }
  sink_(recording::EndLine(e));
}

}  // namespace kelmo

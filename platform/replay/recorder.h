#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/replay/recording.h"
#include "platform/replay/surface_digester.h"

namespace kelmo {

// A back end over another one (the window, or the tests' headless one) that writes down, as
// the game goes, everything the run is a function of: see recording.h.
class Recorder : public Backend {
 public:
  // Takes whole lines of the recording; each must be written out before it returns, so that
  // a run killed at any moment leaves the recording whole up to there. May throw.
  using Sink = std::function<void(std::string_view lines)>;

  // Writes the start of the recording at once: the inner back end's clock origin and the
  // files `carried` of `dataDir` as they are now. `format`: an older one only for the tests'
  // recordings kept in it.
  Recorder(Backend& inner, Sink sink, const std::filesystem::path& dataDir,
           std::vector<std::string> carried, int format = recording::kFormat);

  double Advance(double model, Platform& p) override;
  void WantKey(double model, Platform& p) override;
  void PlayNotes(const std::vector<Note>& notes) override { inner_.PlayNotes(notes); }
  double ClockOrigin() const override { return origin_; }

  // The end of the run, with the program's exit status: the surface and the files as they
  // are now.
  void End(const Platform& p, int status);

 private:
  void Enter(recording::Call call, double model, Platform& p);

  Backend& inner_;
  Sink sink_;
  std::filesystem::path dataDir_;
  std::vector<std::string> carried_;
  int format_;
  recording::SurfaceDigester picture_;
  double origin_ = 0;
  recording::Calls calls_;
  recording::Event current_;                // the call under way: where a press comes in
  std::optional<recording::Event> closed_;  // the Advance the inner back end ended the run in
};

}  // namespace kelmo

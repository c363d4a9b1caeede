#pragma once
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace kelmo {

// Thrown by the headless back end when its script is used up and the program has waited
// longer than the bound since: the end of a scripted run.
struct ScriptEnded {
  double model = 0;  // modelled time at the end
};

// The back end of the tests: the modelled clock is the clock, keys come from a script, and
// sound goes nowhere (the tests' own back end, made from this one, keeps what it is handed).
class Headless : public Backend {
 public:
  // `clockOrigin`: the seconds the game's clock reads at the start, as the time of day would.
  explicit Headless(double clockOrigin = 0) : clockOrigin_(clockOrigin) {}

  // Typed as soon as the program next waits for a key.
  void Type(std::string key);
  // Each character of `text` in turn, as Type.
  void TypeText(std::string_view text);
  // Typed at modelled time `at` (or as soon after it as the keys before it allow).
  void TypeAt(double at, std::string key);

  // Modelled seconds the program may wait once the script is used up, or with a Type key
  // pending while it never asks for a key; then Advance throws ScriptEnded.
  double waitBound = 60;

  bool ScriptDone() const { return script_.empty(); }

  double Advance(double model, Platform& p) override;
  void WantKey(double model, Platform& p) override;
  double ClockOrigin() const override { return clockOrigin_; }

 private:
  struct Scripted {
    std::optional<double> at;
    std::string key;
  };
  void Deliver(double model, Platform& p);

  double clockOrigin_ = 0;
  std::deque<Scripted> script_;
  double lastActivity_ = 0;
};

}  // namespace kelmo

#include "tests/headless/headless.h"

#include <utility>

#include "platform/platform.h"

namespace kelmo {

void Headless::Type(std::string key) { script_.push_back({std::nullopt, std::move(key)}); }

void Headless::TypeText(std::string_view text) {
  for (const char c : text) Type(std::string(1, c));
}

void Headless::TypeAt(double at, std::string key) { script_.push_back({at, std::move(key)}); }

void Headless::Deliver(double model, Platform& p) {
  p.keyboard.Press(std::move(script_.front().key));
  script_.pop_front();
  lastActivity_ = model;
}

double Headless::Advance(double model, Platform& p) {
  while (!script_.empty() && script_.front().at && *script_.front().at <= model) Deliver(model, p);
  if (!script_.empty() && script_.front().at) {
    lastActivity_ = model;  // a key is still to come: waiting for it is expected
  } else if (model - lastActivity_ > waitBound) {
    // Either the script is used up, or its next key waits for a program that has not asked
    // for a key all this time: in both cases the run would never end by itself.
    throw ScriptEnded{model};
  }
  return model;
}

void Headless::WantKey(double model, Platform& p) {
  if (!script_.empty() && !script_.front().at) Deliver(model, p);
}

}  // namespace kelmo

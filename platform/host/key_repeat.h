#pragma once
#include <optional>
#include <string>

namespace kelmo {

// The typematic repeat of a PC keyboard: the key pressed last repeats while it is held, first
// after a delay, then at a steady rate. Times are wall-clock seconds.
class KeyRepeat {
 public:
  static constexpr double kDelay = 0.5;
  static constexpr double kInterval = 0.1;

  // `key` names the physical key; `text` is what each repeat types.
  void Press(int key, std::string text, double now);
  void Release(int key);
  void ReleaseAll() { held_.reset(); }

  // The text of a repeat that is due by `now`, if any. A repeat that fell far behind (the
  // program was held up) is not made up for: at most one is due per call.
  std::optional<std::string> Due(double now);

  // When the next repeat is due, if a key is held.
  std::optional<double> Next() const { return held_ ? std::optional(held_->next) : std::nullopt; }

 private:
  struct Held {
    int key;
    std::string text;
    double next;
  };
  std::optional<Held> held_;
};

}  // namespace kelmo

/*
 * Keeps one held key and moves its due time on with each repeat handed out.
 */
#include "platform/host/key_repeat.h"

namespace kelmo {

void KeyRepeat::Press(int key, std::string text, double now) {
  held_ = Held{key, std::move(text), now + kDelay};
}

void KeyRepeat::Release(int key) {
  if (held_ && held_->key == key) held_.reset();
}

std::optional<std::string> KeyRepeat::Due(double now) {
  if (!held_ || now < held_->next) return std::nullopt;
  held_->next += kInterval;
  // Due at 1.0 but asked at 1.5: 1.1 has passed, so 1.6 is next.
  if (held_->next <= now) held_->next = now + kInterval;
  return held_->text;
}

}  // namespace kelmo

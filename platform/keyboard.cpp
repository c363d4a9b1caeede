#include "platform/keyboard.h"

#include <utility>
#include <vector>

#include "platform/pace.h"
#include "platform/platform.h"

namespace kelmo {

Keyboard::Keyboard(Platform& p) : p_(p) {}

void Keyboard::Press(std::string key) {
  ++presses_;
  if (onPress) onPress(key);
  if (queue_.size() < kQueueCapacity) queue_.push_back(std::move(key));
}

std::string Keyboard::PollKey() {
  if (queue_.empty()) {
    // A key typed now is returned by the next poll, so that emptying the queue never eats
    // the key the player types after it.
    p_.backend.WantKey(p_.clock.Model(), p_);
    p_.clock.Spend(pace::kEmptyPoll);
    return {};
  }
  std::string key = std::move(queue_.front());
  queue_.pop_front();
  return key;
}

std::string Keyboard::ReadLine(std::string_view prompt, bool asTyped) {
  Video& v = p_.video;
  v.PrintText(prompt, false);
  // The echo stays on its row: one wrapped onto the next would be left behind there.
  const std::size_t room = static_cast<std::size_t>(kTextColumns + 1 - v.CursorColumn());
  std::string text;
  // Where each echoed character went, so that Backspace finds it again after a wrap.
  std::vector<std::pair<int, int>> cells;
  for (;;) {
    const std::string key = PollKey();
    if (key.empty()) continue;
    if (key == keys::kEnter) break;
    if (key == keys::kBackspace) {
      if (text.empty()) continue;
      text.pop_back();
      const auto [row, column] = cells.back();
      cells.pop_back();
      v.Locate(row, column);
      v.PrintText(" ", false);
      v.Locate(row, column);
      continue;
    }
    if (key.size() != 1) continue;
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c < 32 || c > 126 || text.size() >= room) continue;
    cells.emplace_back(v.CursorRow(), v.CursorColumn());
    text.push_back(static_cast<char>(c));
    v.PrintText(key, false);
  }
  if (!asTyped) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  return text;
}

}  // namespace kelmo

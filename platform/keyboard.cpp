#include "platform/keyboard.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pace.h"
#include "platform/platform.h"

namespace kelmo {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kCursorHeight = 2;  // the bottom pixel rows of the cell, as on a PC

// The cursor of the line entry. Whatever it covers is kept and put back exactly when it goes
// off or moves: the screen is the game's collision map, and a cursor left behind would be an
// obstacle.
class LineCursor {
 public:
  LineCursor(Video& v, const Clock& clock) : v_(v), clock_(clock) {
    ink_.width = kCellWidth;
    ink_.height = kCursorHeight;
    ink_.pixels.assign(kCellWidth * kCursorHeight, static_cast<std::uint8_t>(v.TextColour()));
  }
  // Also when the entry ends by an exception (the window closed).
  ~LineCursor() { Show(false); }
  LineCursor(const LineCursor&) = delete;
  LineCursor& operator=(const LineCursor&) = delete;

  // On at once in the cell at the text cursor, or nowhere; it blinks from now on.
  void Place(bool somewhere) {
    Show(false);
    placed_ = somewhere;
    x_ = kCellWidth * (v_.CursorColumn() - 1);
    y_ = kCellHeight * v_.CursorRow() - kCursorHeight;
    since_ = clock_.Model();
    Show(placed_);
  }

  // Turns the cursor on or off as its time has come.
  void Blink() {
    if (!placed_) return;
    const auto phase = static_cast<long>((clock_.Model() - since_) / Keyboard::kCursorBlink);
    Show(phase % 2 == 0);
  }

  // Off, with the pixels under it put back.
  void Hide() { Show(false); }

  // The modelled time of its next blink.
  double NextBlink() const {
    if (!placed_) return Clock::kForever;
    const auto phase = static_cast<long>((clock_.Model() - since_) / Keyboard::kCursorBlink);
    return since_ + static_cast<double>(phase + 1) * Keyboard::kCursorBlink;
  }

 private:
  void Show(bool on) {
    if (on == shown_) return;
    if (on) {
      under_ = v_.CaptureImage(x_, y_, x_ + kCellWidth - 1, y_ + kCursorHeight - 1);
      v_.PutImage(x_, y_, ink_);
    } else {
      v_.PutImage(x_, y_, under_);
    }
    shown_ = on;
  }

  Video& v_;
  const Clock& clock_;
  Image ink_;
  Image under_;
  bool placed_ = false;
  bool shown_ = false;
  int x_ = 0;
  int y_ = 0;
  double since_ = 0;
};

}  // namespace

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
  LineCursor cursor(v, p_.clock);
  cursor.Place(true);
  // Cleared however the entry ends, a stop unwinding through it included.
  struct Entering {
    bool& flag;
    explicit Entering(bool& f) : flag(f) { flag = true; }
    ~Entering() { flag = false; }
  } entering(inLineEntry_);
  Clock::IdleWait idle(p_.clock, cursor.NextBlink());
  for (;;) {
    idle.Until(cursor.NextBlink());
    const std::string key = PollKey();
    if (key.empty()) {
      cursor.Blink();
      continue;
    }
    if (key == keys::kEnter) break;
    if (key == keys::kBackspace) {
      if (text.empty()) continue;
      cursor.Hide();
      text.pop_back();
      const auto [row, column] = cells.back();
      cells.pop_back();
      v.Locate(row, column);
      v.PrintText(" ", false);
      v.Locate(row, column);
      cursor.Place(true);
      continue;
    }
    if (key.size() != 1) continue;
    const unsigned char c = static_cast<unsigned char>(key[0]);
    if (c < 32 || c > 126 || text.size() >= room) continue;
    cursor.Hide();
    cells.emplace_back(v.CursorRow(), v.CursorColumn());
    text.push_back(static_cast<char>(c));
    v.PrintText(key, false);
    // A full row has no next cell, and the cursor on the last character would say that the
    // next key overwrites it, when it is dropped.
    cursor.Place(text.size() < room);
  }
  cursor.Hide();
  if (!asTyped) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  return text;
}

}  // namespace kelmo

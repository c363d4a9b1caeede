#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace kelmo {

class Platform;

// Key texts as PollKey returns them: one character, or code 0 and a scan code.
namespace keys {
inline const std::string kUp{"\0H", 2};
inline const std::string kDown{"\0P", 2};
inline const std::string kLeft{"\0K", 2};
inline const std::string kRight{"\0M", 2};
inline const std::string kCentre{"\0L", 2};  // keypad 5
inline const std::string kEnter{"\r"};
inline const std::string kBackspace{"\b"};
inline const std::string kEscape{"\x1b"};
}  // namespace keys

class Keyboard {
 public:
  // The type-ahead queue holds this many keys; a key pressed when it is full is dropped.
  static constexpr std::size_t kQueueCapacity = 32;

  explicit Keyboard(Platform& p);

  // Returns at once: the oldest queued key, or the empty text.
  std::string PollKey();

  // The line entry's cursor is on this long, then off this long: 16 frames of the PC's 70 Hz
  // text display.
  static constexpr double kCursorBlink = 16.0 / 70.0;

  // Prints the prompt at the text cursor and echoes what is typed after it in the text colour;
  // Backspace removes the last character, Enter ends the entry. Only printable characters are
  // taken, and only as far as the end of the text row the echo starts on. Without asTyped,
  // leading and trailing spaces are removed. While it waits, a blinking underline in the text
  // colour marks the cell where the next character goes; when the row is full there is none.
  // The pixels under it are put back, so the entry leaves the picture text alone would.
  std::string ReadLine(std::string_view prompt, bool asTyped);

  // True while ReadLine waits: a back end with no keyboard of its own (a touch screen, a
  // game controller) offers a way to type then.
  bool InLineEntry() const { return inLineEntry_; }

  // From the back ends: a key was pressed.
  void Press(std::string key);

  // Key presses so far, dropped ones included (Sleep watches this).
  std::uint64_t Presses() const { return presses_; }
  std::size_t Queued() const { return queue_.size(); }

  // Told of every press as it comes, dropped ones included (a recording watches this).
  std::function<void(const std::string& key)> onPress;

 private:
  Platform& p_;
  std::deque<std::string> queue_;
  std::uint64_t presses_ = 0;
  bool inLineEntry_ = false;
};

}  // namespace kelmo

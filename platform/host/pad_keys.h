#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmo {

// A game controller's controls, by their place on a pad of the common layout (Xbox names: a
// PlayStation pad's cross is kA, circle kB, square kX, triangle kY). The triggers count as
// buttons once pulled half way.
enum class PadButton {
  kA,
  kB,
  kX,
  kY,
  kLeftShoulder,
  kRightShoulder,
  kLeftTrigger,
  kRightTrigger,
  kBack,
  kStart,
  kLeftStick,  // the sticks pressed in
  kRightStick,
  kUp,  // the d-pad
  kDown,
  kLeft,
  kRight,
  kGuide,
  kCount
};

// The button at `index` of a pad in the browser's standard layout (the Gamepad API's
// "standard" mapping; a joystick's buttons are guessed to follow it too); nullopt past it.
std::optional<PadButton> StandardPadButton(int index);

// The keys a pad types: every back end hands its pads' changes here and the texts that come
// back to Keyboard::Press, so a recording holds keys only. Outside a line entry:
//   d-pad, left stick    the arrow keys
//   A  Enter     B  Escape     X  y     Y  n
//   Start  p (pause)   Back  q (quit)   left shoulder  s (sound)   right shoulder  h (heart)
//   right stick pressed in  c (concede)
//   left trigger held:  A B X Y, the shoulders, Up Right Down Left type 1 2 3 4 5 6 7 8 9 0
//   right trigger held: A B X Y, the left and right shoulder type a b c d e r
// While a line entry waits, the d-pad and the stick pick letters: Up types A, or steps the
// letter just typed on through the alphabet (Backspace, then the next); Down steps back;
// Right keeps the letter (with none picked: a space); Left is Backspace. A is Enter, B
// Backspace, X a space; the triggers' digits and letters type as ever. Held buttons do not
// repeat: a menu has nothing to scroll, and the snake runs on by itself.
class PadKeys {
 public:
  // How far a stick must lean (of its travel) to give a direction, and how far back it must
  // come before the direction is let go: a stick at rest, or wobbling at the edge, types
  // nothing.
  static constexpr double kDeadZone = 0.5;
  static constexpr double kLetGo = 0.35;
  static constexpr double kTriggerPull = 0.5;

  // The program as the pad is used: whether its line entry waits, and Keyboard::Presses().
  struct Context {
    bool lineEntry = false;
    std::uint64_t presses = 0;
  };

  // The key texts to hand over, in order, for a button pressed or let go.
  std::vector<std::string> Button(PadButton b, bool down, Context c);
  // The left stick: x from -1 (left) to 1, y from -1 (up) to 1.
  std::vector<std::string> Stick(double x, double y, Context c);
  // A trigger as an axis, 0 (at rest) to 1.
  std::vector<std::string> Trigger(PadButton trigger, double pull, Context c);

  // The pad was lost: nothing of it stays held.
  void Reset() { *this = PadKeys{}; }

 private:
  enum class Dir { kNone, kUp, kDown, kLeft, kRight };
  std::vector<std::string> Pressed(PadButton b, Context c);
  std::vector<std::string> Picker(PadButton direction);
  std::vector<std::string> Typed(std::vector<std::string> keys, Context c);

  std::array<bool, static_cast<int>(PadButton::kCount)> held_{};
  Dir stick_ = Dir::kNone;
  std::optional<int> picked_;   // the letter the picker typed last, still open to a step
  std::uint64_t expected_ = 0;  // Keyboard::Presses() once our keys are in
};

}  // namespace kelmo

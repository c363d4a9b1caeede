/*
 * Turns changes of a pad's buttons, triggers and left stick into key texts for the caller to hand
 * on. A trigger is reduced to a button, and a button to the moment it goes down; that moment, like
 * a new stick direction, goes through one chooser, which tries the held trigger's layer first,
 * then the line entry's keys or the plain ones. The letter picker replaces its own last letter, so
 * it compares the caller's press count with the one it expects and forgets the letter when they
 * differ.
 */
#include "platform/host/pad_keys.h"

#include <cmath>

#include "platform/keyboard.h"

namespace kelmo {

namespace {

using B = PadButton;

constexpr int kLetters = 26;

int Index(PadButton b) { return static_cast<int>(b); }

// The ten buttons a held trigger turns into digits or letters, in their order.
constexpr PadButton kLayer[] = {
    B::kA,  B::kB,     B::kX,    B::kY,   B::kLeftShoulder, B::kRightShoulder,
    B::kUp, B::kRight, B::kDown, B::kLeft};

// The text's length sets how many buttons take part, so it must not exceed kLayer's ten. With
// "abcder", kY is entry 3 and gives "d", while kUp lies past the end and gives nothing.
std::string LayerKey(PadButton b, const char* characters) {
  for (int i = 0; characters[i]; ++i)
    if (kLayer[i] == b) return std::string(1, characters[i]);
  return {};
}

std::string PlainKey(PadButton b) {
  switch (b) {
    case B::kA: return keys::kEnter;
    case B::kB: return keys::kEscape;
    case B::kX: return "y";
    case B::kY: return "n";
    case B::kStart: return "p";
    case B::kBack: return "q";
    case B::kLeftShoulder: return "s";
    case B::kRightShoulder: return "h";
    case B::kRightStick: return "c";
    case B::kUp: return keys::kUp;
    case B::kDown: return keys::kDown;
    case B::kLeft: return keys::kLeft;
    case B::kRight: return keys::kRight;
    default: return {};
  }
}

}  // namespace

std::optional<PadButton> StandardPadButton(int index) {
  static constexpr PadButton kStandard[] = {B::kA,
                                            B::kB,
                                            B::kX,
                                            B::kY,
                                            B::kLeftShoulder,
                                            B::kRightShoulder,
                                            B::kLeftTrigger,
                                            B::kRightTrigger,
                                            B::kBack,
                                            B::kStart,
                                            B::kLeftStick,
                                            B::kRightStick,
                                            B::kUp,
                                            B::kDown,
                                            B::kLeft,
                                            B::kRight,
                                            B::kGuide};
  if (index < 0 || index >= static_cast<int>(std::size(kStandard))) return std::nullopt;
  return kStandard[index];
}

// Every key returned must pass through here and be pressed by the caller: with 7 presses so far
// and two keys returned, the next call must report 9, or the picked letter is forgotten.
std::vector<std::string> PadKeys::Typed(std::vector<std::string> keys, Context c) {
  expected_ = c.presses + keys.size();
  return keys;
}

std::vector<std::string> PadKeys::Picker(PadButton direction) {
  const auto letter = [](int i) { return std::string(1, static_cast<char>('A' + i)); };
  switch (direction) {
    case B::kUp:
    case B::kDown: {
      const int step = direction == B::kUp ? 1 : -1;
      if (!picked_) {
        picked_ = direction == B::kUp ? 0 : kLetters - 1;
        return {letter(*picked_)};
      }
      // Adding kLetters keeps the remainder from going negative: Down from A gives (0 - 1 + 26) %
      // 26 = 25, which is Z.
      picked_ = (*picked_ + step + kLetters) % kLetters;
      return {keys::kBackspace, letter(*picked_)};
    }
    case B::kRight:
      // Nothing is typed here, since the letter already stands in the line; forgetting it makes
      // the next Up or Down start a new one.
      if (picked_) {
        picked_.reset();
        return {};
      }
      return {" "};
    case B::kLeft: picked_.reset(); return {keys::kBackspace};
    default: return {};
  }
}

std::vector<std::string> PadKeys::Pressed(PadButton b, Context c) {
  // A key from elsewhere (the keyboard) came after the letter we picked: it is not ours to
  // take back any more.
  if (!c.lineEntry || c.presses != expected_) picked_.reset();
  std::string layer;
  if (held_[Index(B::kLeftTrigger)]) {
    layer = LayerKey(b, "1234567890");
  } else if (held_[Index(B::kRightTrigger)]) {
    layer = LayerKey(b, "abcder");
  }
  // A button without a place in the layer falls through to its usual key; so does the trigger
  // itself, which has none and types nothing.
  if (!layer.empty()) {
    picked_.reset();
    return Typed({layer}, c);
  }
  if (!c.lineEntry) {
    std::string key = PlainKey(b);
    return key.empty() ? std::vector<std::string>{} : Typed({key}, c);
  }
  switch (b) {
    case B::kUp:
    case B::kDown:
    case B::kLeft:
    case B::kRight: return Typed(Picker(b), c);
    case B::kA: picked_.reset(); return Typed({keys::kEnter}, c);
    case B::kB: picked_.reset(); return Typed({keys::kBackspace}, c);
    case B::kX: picked_.reset(); return Typed({" "}, c);
    default: return {};
  }
}

std::vector<std::string> PadKeys::Button(PadButton b, bool down, Context c) {
  if (b == B::kCount) return {};
  bool& held = held_[Index(b)];
  const bool pressed = down && !held;
  // Stored before Pressed runs, which reads the triggers from held_. A repeated "down" finds the
  // button already held and types nothing.
  held = down;
  return pressed ? Pressed(b, c) : std::vector<std::string>{};
}

std::vector<std::string> PadKeys::Trigger(PadButton trigger, double pull, Context c) {
  const bool held = held_[Index(trigger)];
  // Half way pulls it; it is let go only well back from there, so a trembling finger at the
  // point does not flick it.
  const bool down = held ? pull >= kTriggerPull - 0.15 : pull >= kTriggerPull;
  return Button(trigger, down, c);
}

std::vector<std::string> PadKeys::Stick(double x, double y, Context c) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  Dir now = Dir::kNone;
  if (std::fmax(ax, ay) >= kDeadZone) {
    // The larger lean wins and a tie goes to the vertical, so (0.6, 0.6) is down.
    now = ax > ay ? (x < 0 ? Dir::kLeft : Dir::kRight) : (y < 0 ? Dir::kUp : Dir::kDown);
  } else {
    // Inside the dead zone the direction it had holds until the stick is nearly back.
    const double along = stick_ == Dir::kLeft || stick_ == Dir::kRight ? ax : ay;
    // The side counts as well as the distance: a jump from x = -0.8 to 0.4 lets go of left, though
    // 0.4 is above kLetGo.
    const bool sameSide = (stick_ == Dir::kLeft && x < 0) || (stick_ == Dir::kRight && x > 0) ||
                          (stick_ == Dir::kUp && y < 0) || (stick_ == Dir::kDown && y > 0);
    if (stick_ != Dir::kNone && sameSide && along >= kLetGo) now = stick_;
  }
  // Only a change types, so a direction held types once; rolling from one to another types the new
  // one without a return to the centre.
  if (now == stick_) return {};
  stick_ = now;
  switch (now) {
    case Dir::kUp: return Pressed(B::kUp, c);
    case Dir::kDown: return Pressed(B::kDown, c);
    case Dir::kLeft: return Pressed(B::kLeft, c);
    case Dir::kRight: return Pressed(B::kRight, c);
    case Dir::kNone: return {};
  }
  return {};
}

}  // namespace kelmo

#include "platform/host/pad_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace kelmo {
namespace {

using B = PadButton;

// A pad and the keyboard it types on: the keys so far, joined by '|'.
struct Rig {
  PadKeys pad;
  bool lineEntry = false;
  std::uint64_t presses = 0;
  std::string typed;

  void Take(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      if (!typed.empty()) typed += '|';
      typed += Name(k);
      ++presses;
    }
  }
  static std::string Name(const std::string& k) {
    if (k == keys::kUp) return "Up";
    if (k == keys::kDown) return "Down";
    if (k == keys::kLeft) return "Left";
    if (k == keys::kRight) return "Right";
    if (k == keys::kEnter) return "Enter";
    if (k == keys::kEscape) return "Esc";
    if (k == keys::kBackspace) return "BS";
    return k;
  }
  PadKeys::Context Now() const { return {lineEntry, presses}; }
  void Down(B b) { Take(pad.Button(b, true, Now())); }
  void Up(B b) { Take(pad.Button(b, false, Now())); }
  void Tap(B b) {
    Down(b);
    Up(b);
  }
  void Stick(double x, double y) { Take(pad.Stick(x, y, Now())); }
};

TEST(PadKeys, EachButtonTypesItsKeyOnceAPress) {
  const struct {
    B button;
    const char* key;
  } cases[] = {
      {B::kA, "Enter"},
      {B::kB, "Esc"},
      {B::kX, "y"},
      {B::kY, "n"},
      {B::kStart, "p"},
      {B::kBack, "q"},
      {B::kLeftShoulder, "s"},
      {B::kRightShoulder, "h"},
      {B::kRightStick, "c"},
      {B::kUp, "Up"},
      {B::kDown, "Down"},
      {B::kLeft, "Left"},
      {B::kRight, "Right"},
      {B::kGuide, ""},
      {B::kLeftStick, ""},
  };
  for (const auto& c : cases) {
    Rig r;
    r.Down(c.button);
    r.Down(c.button);  // a second report of the same press
    r.Up(c.button);
    EXPECT_EQ(r.typed, c.key) << static_cast<int>(c.button);
  }
}

TEST(PadKeys, HeldTriggersTurnButtonsIntoDigitsAndLetters) {
  Rig r;
  r.Down(B::kLeftTrigger);
  for (B b : {B::kA, B::kB, B::kX, B::kY, B::kLeftShoulder, B::kRightShoulder, B::kUp, B::kRight,
              B::kDown, B::kLeft, B::kStart})
    r.Tap(b);
  r.Up(B::kLeftTrigger);
  EXPECT_EQ(r.typed, "1|2|3|4|5|6|7|8|9|0|p");  // Start has no digit: its own key
  r.typed.clear();
  r.Take(r.pad.Trigger(B::kRightTrigger, 0.49, r.Now()));
  r.Tap(B::kA);  // not pulled far enough: Enter
  r.Take(r.pad.Trigger(B::kRightTrigger, 0.5, r.Now()));
  for (B b : {B::kA, B::kB, B::kX, B::kY, B::kLeftShoulder, B::kRightShoulder}) r.Tap(b);
  r.Take(r.pad.Trigger(B::kRightTrigger, 0.4, r.Now()));  // eased off a little: still held
  r.Tap(B::kA);
  r.Take(r.pad.Trigger(B::kRightTrigger, 0.1, r.Now()));
  r.Tap(B::kA);
  EXPECT_EQ(r.typed, "Enter|a|b|c|d|e|r|a|Enter");
}

TEST(PadKeys, StickGivesADirectionPastTheDeadZoneOnce) {
  const struct {
    std::vector<std::pair<double, double>> moves;
    const char* typed;
  } cases[] = {
      {{{0.3, -0.3}, {0, 0}}, ""},                       // rest and small wobble
      {{{0, -0.5}, {0, -1}, {0, -0.6}, {0, 0}}, "Up"},   // one push, however far
      {{{0.9, 0.2}, {0.2, 0.9}}, "Right|Down"},          // the leaning axis wins
      {{{-0.6, 0}, {-0.4, 0}, {-0.6, 0}}, "Left"},       // back to the edge, not past it
      {{{-0.6, 0}, {-0.3, 0}, {-0.6, 0}}, "Left|Left"},  // nearly back: let go
      {{{-0.6, 0}, {0.4, 0}, {-0.6, 0}}, "Left|Left"},   // flicked over to the other side
  };
  for (const auto& c : cases) {
    Rig r;
    for (auto [x, y] : c.moves) r.Stick(x, y);
    EXPECT_EQ(r.typed, c.typed) << c.typed;
  }
}

TEST(PadKeys, LineEntryPicksLettersWithTheDpad) {
  const struct {
    std::vector<B> taps;
    const char* typed;
  } cases[] = {
      {{B::kUp, B::kUp, B::kUp}, "A|BS|B|BS|C"},
      {{B::kDown, B::kUp}, "Z|BS|A"},  // round the alphabet both ways
      {{B::kUp, B::kRight, B::kUp}, "A|A"},
      {{B::kRight, B::kLeft}, " |BS"},
      {{B::kUp, B::kLeft, B::kUp}, "A|BS|A"},  // Backspace ends the pick: Up starts at A
      {{B::kUp, B::kA}, "A|Enter"},
      {{B::kUp, B::kB, B::kX, B::kY, B::kStart}, "A|BS| "},  // no game keys in a name
  };
  for (const auto& c : cases) {
    Rig r;
    r.lineEntry = true;
    for (B b : c.taps) r.Tap(b);
    EXPECT_EQ(r.typed, c.typed) << c.typed;
  }
}

TEST(PadKeys, APickDoesNotOutliveItsEntryOrTakeBackTheKeyboardsKey) {
  Rig r;
  r.lineEntry = true;
  r.Tap(B::kUp);
  ++r.presses;  // a key from the keyboard
  r.Tap(B::kUp);
  EXPECT_EQ(r.typed, "A|A");

  Rig s;
  s.lineEntry = true;
  s.Tap(B::kUp);
  s.lineEntry = false;
  s.Tap(B::kUp);
  s.lineEntry = true;  // the next entry
  s.Tap(B::kUp);
  EXPECT_EQ(s.typed, "A|Up|A");

  Rig t;
  t.lineEntry = true;
  t.Stick(0, -1);  // the stick picks as the d-pad does
  t.Stick(0, 0);
  t.Stick(0, -1);
  t.Down(B::kLeftTrigger);
  t.Tap(B::kA);
  EXPECT_EQ(t.typed, "A|BS|B|1");
}

}  // namespace
}  // namespace kelmo

#include "platform/host/key_table.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace kelmo {
namespace {

std::string Scan(unsigned char code) { return std::string{'\0', static_cast<char>(code)}; }

constexpr KeyMods kNone{};
constexpr KeyMods kShift{true, false, false, false};
constexpr KeyMods kCaps{false, true, false, false};
constexpr KeyMods kCapsShift{true, true, false, false};
constexpr KeyMods kNum{false, false, true, false};
constexpr KeyMods kNumShift{true, false, true, false};
constexpr KeyMods kCtrl{false, false, false, true};

// What the page types for a KeyboardEvent's code and key: the same as the window does for the
// same key (see keymap_test.cpp).
std::string PageText(std::string_view code, std::string_view key, KeyMods mods) {
  return DomKeyText(code, key, mods);
}

struct DomCase {
  const char* code;
  const char* key;
  KeyMods mods;
  std::string text;
};

TEST(PageKeyText, GivesWhatAPcKeyboardTypes) {
  const DomCase cases[] = {
      {"KeyA", "a", kNone, "a"},
      {"KeyA", "A", kShift, "A"},
      {"KeyQ", "Q", kCaps, "Q"},
      {"KeyQ", "q", kCapsShift, "q"},
      {"KeyQ", "q", kNum, "q"},
      // The case is the PC's rule, whatever case the browser reports.
      {"KeyA", "A", kCapsShift, "a"},
      {"KeyQ", "a", kNone, "a"},  // a letter is the layout's (AZERTY's A is where Q is)
      {"Digit1", "1", kCaps, "1"},
      {"Digit1", "!", kShift, "!"},
      {"Digit0", ")", kShift, ")"},
      {"Slash", "?", kShift, "?"},
      {"Quote", "\"", kShift, "\""},
      {"Comma", ",", kNone, ","},
      {"Backquote", "~", kShift, "~"},
      {"Space", " ", kShift, " "},
      {"Enter", "Enter", kNone, keys::kEnter},
      {"NumpadEnter", "Enter", kNum, keys::kEnter},
      {"Backspace", "Backspace", kNone, keys::kBackspace},
      {"Escape", "Escape", kCtrl, keys::kEscape},
      {"ArrowUp", "ArrowUp", kNone, keys::kUp},
      {"ArrowDown", "ArrowDown", kShift, keys::kDown},
      {"ArrowLeft", "ArrowLeft", kNum, keys::kLeft},
      {"ArrowRight", "ArrowRight", kNone, keys::kRight},
      // The keypad: digits with Num Lock, the cursor keys without; Shift swaps them.
      {"Numpad8", "ArrowUp", kNone, keys::kUp},
      {"Numpad8", "8", kNum, "8"},
      {"Numpad8", "ArrowUp", kNumShift, keys::kUp},
      {"Numpad2", "2", kShift, "2"},
      {"Numpad5", "Clear", kNone, keys::kCentre},
      {"Numpad0", "Insert", kNone, Scan(82)},
      {"NumpadDecimal", ".", kNum, "."},
      {"NumpadDecimal", "Delete", kNone, Scan(83)},
      {"NumpadAdd", "+", kNone, "+"},
      {"NumpadSubtract", "-", kNum, "-"},
      {"NumpadMultiply", "*", kNone, "*"},
      {"NumpadDivide", "/", kNone, "/"},
      // What the keypad typed tells the lock state where the browser reports none, or a
      // wrong one: a digit is a digit, a cursor key a cursor key.
      {"Numpad8", "8", kNone, "8"},
      {"Numpad8", "8", kNumShift, "8"},
      {"Numpad8", "ArrowUp", kNum, keys::kUp},
      {"Numpad8", "ArrowUp", kShift, keys::kUp},
      {"Numpad6", "ArrowRight", kNum, keys::kRight},
      {"Numpad7", "Home", kNum, Scan(71)},
      {"Numpad9", "PageUp", kNum, Scan(73)},
      {"Numpad1", "End", kNum, Scan(79)},
      {"Numpad3", "PageDown", kNum, Scan(81)},
      {"Numpad5", "Clear", kNum, keys::kCentre},
      {"NumpadDecimal", "Delete", kNum, Scan(83)},
      {"NumpadDecimal", ",", kNone, "."},  // a comma where the layout's decimal sign is one
      {"Numpad4", "Unidentified", kNum, "4"},
      {"Numpad4", "Unidentified", kNone, keys::kLeft},
      {"F1", "F1", kNone, Scan(59)},
      {"F10", "F10", kShift, Scan(68)},
      {"F12", "F12", kNone, Scan(134)},
      {"F11", "F11", kNone, ""},  // full screen, as in the window
      {"Home", "Home", kNone, Scan(71)},
      {"End", "End", kNone, Scan(79)},
      {"PageUp", "PageUp", kNone, Scan(73)},
      {"PageDown", "PageDown", kNone, Scan(81)},
      {"Insert", "Insert", kNone, Scan(82)},
      {"Delete", "Delete", kNone, Scan(83)},
      {"Tab", "Tab", kNone, "\t"},
      {"Tab", "Tab", kShift, Scan(15)},
      {"KeyA", "a", kCtrl, ""},  // the browser's and the desktop's shortcuts type nothing
      {"ShiftLeft", "Shift", kShift, ""},
      {"CapsLock", "CapsLock", kCaps, ""},
      {"KeyE", "\xc3\xa9", kNone, ""},  // a character a PC's code page here does not type
  };
  for (const DomCase& c : cases)
    EXPECT_EQ(PageText(c.code, c.key, c.mods), c.text) << c.code << " " << c.key;
}

}  // namespace
}  // namespace kelmo

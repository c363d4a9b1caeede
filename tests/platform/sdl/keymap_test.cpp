/*
 * Checks KeyText, which turns an SDL key, its scan code and the modifier state into what a PC
 * keyboard gives for it: a character, a zero byte followed by a scan code, or nothing. One table
 * holds the key presses with the text expected of each, and a single loop feeds the rows to
 * KeyText and compares. No row depends on another, so rows can be added or reordered freely. Scan
 * builds the two-byte answers that have no named constant in the table.
 */
#include "platform/sdl/keymap.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace kelmo {
namespace {

// Code 0 and a PC scan code.
std::string Scan(unsigned char code) { return std::string{'\0', static_cast<char>(code)}; }

// One key press and its answer. SDL's key code follows the keyboard layout and its scan code the
// place of the key, and KeyText is given both.
struct Case {
  SDL_Keycode key;
  SDL_Scancode scan;
  // SDL's modifier bits, ORed together. KMOD_SHIFT is the left and the right bit at once, so the
  // table tries a single Shift as well as the pair.
  Uint16 mod;
  // Held as std::string because a scan-code answer begins with a zero byte: Scan(71) has length 2
  // but would read as empty if taken for a C string. An empty text means that the key types
  // nothing.
  std::string text;
};

TEST(KeyText, GivesWhatAPcKeyboardTypes) {
  // Keypad 8 shows how Num Lock and Shift combine: neither gives cursor up, Num Lock alone gives
  // "8", both give cursor up again, and Shift alone gives "8". Caps Lock and Shift cancel out for
  // letters in the same way, so Q with both is "q".
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a"},
      {SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, "A"},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_CAPS, "Q"},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_CAPS | KMOD_RSHIFT, "q"},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_NUM, "q"},
      {SDLK_1, SDL_SCANCODE_1, KMOD_CAPS, "1"},  // Caps Lock is for letters only
      {SDLK_1, SDL_SCANCODE_1, KMOD_SHIFT, "!"},
      {SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_SHIFT, "?"},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_SHIFT, "\""},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, ","},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_SHIFT, "~"},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_SHIFT, " "},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, keys::kEnter},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, keys::kEnter},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, keys::kBackspace},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, keys::kEscape},
      {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, keys::kUp},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_SHIFT, keys::kDown},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NUM, keys::kLeft},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, keys::kRight},
      // The keypad: digits and point with Num Lock, the cursor keys without it; Shift swaps
      // the two while held.
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, keys::kUp},
      {SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, keys::kDown},
      {SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, keys::kLeft},
      {SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, keys::kRight},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, keys::kCentre},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, Scan(71)},
      {SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, Scan(79)},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, Scan(73)},
      {SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, Scan(81)},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, Scan(82)},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, Scan(83)},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, "0"},
      {SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, "4"},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, "5"},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, "7"},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, "8"},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NUM | KMOD_CAPS, "9"},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, "."},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, keys::kUp},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM | KMOD_RSHIFT, keys::kCentre},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LSHIFT, "8"},
      // The keypad's operators and Enter do not depend on Num Lock.
      {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, "/"},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NUM, "*"},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NONE, "-"},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NUM, "+"},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, keys::kEnter},
      // Tab, the function keys and the cursor block, whatever the layout calls them.
      {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, "\t"},
      {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, Scan(15)},
      {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, Scan(59)},
      {SDLK_F2, SDL_SCANCODE_F2, KMOD_NONE, Scan(60)},
      {SDLK_F5, SDL_SCANCODE_F5, KMOD_NUM, Scan(63)},
      {SDLK_F9, SDL_SCANCODE_F9, KMOD_NONE, Scan(67)},
      {SDLK_F10, SDL_SCANCODE_F10, KMOD_LSHIFT, Scan(68)},
      {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, Scan(134)},
      {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, Scan(71)},
      {SDLK_END, SDL_SCANCODE_END, KMOD_NUM, Scan(79)},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, Scan(73)},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, Scan(81)},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, Scan(82)},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_LCTRL, Scan(83)},
      {SDLK_UP, SDL_SCANCODE_UP, KMOD_NUM, Scan(72)},
      // Keys that type nothing.
      {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, ""},
      {SDLK_x, SDL_SCANCODE_X, KMOD_LALT, ""},
      {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, ""},  // the window's full-screen toggle
      {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, ""},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, ""},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. The rows have no
  // names of their own; the message identifies them by SDL's key name and the modifier bits as a
  // number.
  for (const Case& c : cases)
    EXPECT_EQ(KeyText(c.key, c.scan, c.mod), c.text)
        << SDL_GetScancodeName(c.scan) << " mod " << c.mod;
}

}  // namespace
}  // namespace kelmo

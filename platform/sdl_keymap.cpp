/*
 * Turns one SDL key press into the text the game reads: a character, a zero byte followed by a PC
 * scan code, or an empty string for a key that types nothing. KeyText tries the keypad first, then
 * the keys found by position, then Enter, Backspace and Escape, and last the printable characters.
 * The modifiers come in with each call, so nothing is remembered between presses.
 */
#include "platform/sdl_keymap.h"

#include <string_view>

#include "platform/keyboard.h"

namespace kelmo {

namespace {

// The punctuation of a US keyboard and the same keys with Shift.
constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
// KeyText takes an index found in kPlain into this string, so both must keep the same length and
// order: '2' is at index 2, and so is '@'.
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

// PC scan codes of the keys that type code 0 and a scan code.
enum Scan : unsigned char {
  kF1 = 59,  // F1..F10 are 59..68
  // Not part of the F1 run: counting on from 59 would give 70.
  kF12 = 134,
  kHome = 71,
  kUp = 72,
  kPageUp = 73,
  kLeft = 75,
  kCentre = 76,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPageDown = 81,
  kInsert = 82,
  kDelete = 83,
  kBackTab = 15,
};

// Built from a list of characters because a C string would end at the leading zero byte.
std::string Extended(unsigned char scan) { return std::string{'\0', static_cast<char>(scan)}; }

// The keys outside the typing block and the keypad.
std::string Special(SDL_Scancode scan, bool shift) {
  // F3, for example, gives 59 + 2 = 61.
  if (scan >= SDL_SCANCODE_F1 && scan <= SDL_SCANCODE_F10)
    return Extended(static_cast<unsigned char>(kF1 + (scan - SDL_SCANCODE_F1)));
  switch (scan) {
    case SDL_SCANCODE_F12: return Extended(kF12);
    case SDL_SCANCODE_UP: return Extended(kUp);
    case SDL_SCANCODE_DOWN: return Extended(kDown);
    case SDL_SCANCODE_LEFT: return Extended(kLeft);
    case SDL_SCANCODE_RIGHT: return Extended(kRight);
    case SDL_SCANCODE_HOME: return Extended(kHome);
    case SDL_SCANCODE_END: return Extended(kEnd);
    case SDL_SCANCODE_PAGEUP: return Extended(kPageUp);
    case SDL_SCANCODE_PAGEDOWN: return Extended(kPageDown);
    case SDL_SCANCODE_INSERT: return Extended(kInsert);
    case SDL_SCANCODE_DELETE: return Extended(kDelete);
    case SDL_SCANCODE_TAB: return shift ? Extended(kBackTab) : "\t";
    default: return "";
  }
}

// The keypad types its digits with Num Lock on and the cursor keys with it off; Shift turns
// one into the other while held, as on a PC.
std::string Keypad(SDL_Scancode scan, bool digits) {
  struct Key {
    SDL_Scancode scan;
    char digit;
    unsigned char cursor;
  };
  static constexpr Key kTwoWay[] = {
      {SDL_SCANCODE_KP_0, '0', kInsert},      {SDL_SCANCODE_KP_1, '1', kEnd},
      {SDL_SCANCODE_KP_2, '2', kDown},        {SDL_SCANCODE_KP_3, '3', kPageDown},
      {SDL_SCANCODE_KP_4, '4', kLeft},        {SDL_SCANCODE_KP_5, '5', kCentre},
      {SDL_SCANCODE_KP_6, '6', kRight},       {SDL_SCANCODE_KP_7, '7', kHome},
      {SDL_SCANCODE_KP_8, '8', kUp},          {SDL_SCANCODE_KP_9, '9', kPageUp},
      {SDL_SCANCODE_KP_PERIOD, '.', kDelete},
  };
  for (const Key& k : kTwoWay)
    if (k.scan == scan) return digits ? std::string(1, k.digit) : Extended(k.cursor);
  switch (scan) {
    case SDL_SCANCODE_KP_ENTER: return keys::kEnter;
    case SDL_SCANCODE_KP_DIVIDE: return "/";
    case SDL_SCANCODE_KP_MULTIPLY: return "*";
    case SDL_SCANCODE_KP_MINUS: return "-";
    case SDL_SCANCODE_KP_PLUS: return "+";
    default: return "";
  }
}

// Relies on SDL numbering the keypad from divide to period without gaps.
bool IsKeypad(SDL_Scancode scan) {
  return (scan >= SDL_SCANCODE_KP_DIVIDE && scan <= SDL_SCANCODE_KP_PERIOD);
}

}  // namespace

std::string KeyText(SDL_Keycode key, SDL_Scancode scan, Uint16 mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  // Num Lock on with Shift held compares true with true and gives false, so keypad 7 acts as Home.
  if (IsKeypad(scan)) return Keypad(scan, ((mod & KMOD_NUM) != 0) != shift);
  if (std::string text = Special(scan, shift); !text.empty()) return text;
  switch (key) {
    case SDLK_RETURN: return keys::kEnter;
    case SDLK_BACKSPACE: return keys::kBackspace;
    case SDLK_ESCAPE: return keys::kEscape;
    default: break;
  }
  // Comes after the keys above, so Ctrl+Left still gives its code while Ctrl+A types nothing.
  if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return "";
  if (key >= SDLK_a && key <= SDLK_z) {
    // Shift and Caps Lock together cancel out and give a small letter.
    const bool upper = shift != ((mod & KMOD_CAPS) != 0);
    return std::string(1, static_cast<char>(upper ? key - 'a' + 'A' : key));
  }
  if (key == SDLK_SPACE) return " ";
  // Keys beyond ASCII, such as an accented letter, fall through to the empty string.
  if (key > ' ' && key < 127) {
    const char c = static_cast<char>(key);
    const auto at = kPlain.find(c);
    if (shift && at != std::string_view::npos) return std::string(1, kShifted[at]);
    return std::string(1, c);
  }
  return "";
}

}  // namespace kelmo

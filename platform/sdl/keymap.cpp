/*
 * Finds the text for an SDL key by giving PcKeyText a KeyId from the scan code, a character from
 * the key code and flags from the modifier bits.
 */
#include "platform/sdl/keymap.h"

#include "platform/host/key_table.h"

namespace kelmo {

namespace {

// SDL's scan codes of the keys that type by their place on the keyboard.
KeyId IdOf(SDL_Scancode scan) {
  // Offsets carry over, so KeyId must list its function keys in SDL's order: F3 is 2 past F1 and
  // becomes kF1 + 2.
  if (scan >= SDL_SCANCODE_F1 && scan <= SDL_SCANCODE_F12)
    return static_cast<KeyId>(static_cast<int>(KeyId::kF1) + (scan - SDL_SCANCODE_F1));
  // SDL numbers keypad 1 to 9 in a row with 0 after 9, so 0 is matched in the switch instead.
  if (scan >= SDL_SCANCODE_KP_1 && scan <= SDL_SCANCODE_KP_9)
    return static_cast<KeyId>(static_cast<int>(KeyId::kKp1) + (scan - SDL_SCANCODE_KP_1));
  switch (scan) {
    case SDL_SCANCODE_UP: return KeyId::kUp;
    case SDL_SCANCODE_DOWN: return KeyId::kDown;
    case SDL_SCANCODE_LEFT: return KeyId::kLeft;
    case SDL_SCANCODE_RIGHT: return KeyId::kRight;
    case SDL_SCANCODE_HOME: return KeyId::kHome;
    case SDL_SCANCODE_END: return KeyId::kEnd;
    case SDL_SCANCODE_PAGEUP: return KeyId::kPageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyId::kPageDown;
    case SDL_SCANCODE_INSERT: return KeyId::kInsert;
    case SDL_SCANCODE_DELETE: return KeyId::kDelete;
    case SDL_SCANCODE_TAB: return KeyId::kTab;
    case SDL_SCANCODE_KP_0: return KeyId::kKp0;
    case SDL_SCANCODE_KP_PERIOD: return KeyId::kKpPeriod;
    case SDL_SCANCODE_KP_ENTER: return KeyId::kKpEnter;
    case SDL_SCANCODE_KP_DIVIDE: return KeyId::kKpDivide;
    case SDL_SCANCODE_KP_MULTIPLY: return KeyId::kKpMultiply;
    case SDL_SCANCODE_KP_MINUS: return KeyId::kKpMinus;
    case SDL_SCANCODE_KP_PLUS: return KeyId::kKpPlus;
    default: return KeyId::kOther;
  }
}

}  // namespace

std::string KeyText(SDL_Keycode key, SDL_Scancode scan, Uint16 mod) {
  KeyMods mods;
  mods.shift = (mod & KMOD_SHIFT) != 0;
  mods.capsLock = (mod & KMOD_CAPS) != 0;
  mods.numLock = (mod & KMOD_NUM) != 0;
  // Ctrl, Alt and GUI, left or right, merge into one flag.
  mods.command = (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
  // Below 128 SDL's key code is the layout's character.
  const int character = key >= 0 && key < 128 ? static_cast<int>(key) : -1;
  // Key code 97 goes through as 'a'; 233, or a code built from a scan code such as an arrow's, is
  // passed as -1.
  return PcKeyText(IdOf(scan), character, mods);
}

}  // namespace kelmo

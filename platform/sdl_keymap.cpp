#include "platform/sdl_keymap.h"

#include <string_view>

#include "platform/keyboard.h"

namespace kelmo {

namespace {

// The punctuation of a US keyboard and the same keys with Shift.
constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

std::string Keypad(SDL_Scancode scan, bool numLock) {
  switch (scan) {
    case SDL_SCANCODE_KP_ENTER: return keys::kEnter;
    case SDL_SCANCODE_KP_5: return keys::kCentre;
    case SDL_SCANCODE_KP_8: return numLock ? "8" : keys::kUp;
    case SDL_SCANCODE_KP_2: return numLock ? "2" : keys::kDown;
    case SDL_SCANCODE_KP_4: return numLock ? "4" : keys::kLeft;
    case SDL_SCANCODE_KP_6: return numLock ? "6" : keys::kRight;
    case SDL_SCANCODE_KP_0: return numLock ? "0" : "";
    case SDL_SCANCODE_KP_1: return numLock ? "1" : "";
    case SDL_SCANCODE_KP_3: return numLock ? "3" : "";
    case SDL_SCANCODE_KP_7: return numLock ? "7" : "";
    case SDL_SCANCODE_KP_9: return numLock ? "9" : "";
    case SDL_SCANCODE_KP_PERIOD: return numLock ? "." : "";
    case SDL_SCANCODE_KP_DIVIDE: return "/";
    case SDL_SCANCODE_KP_MULTIPLY: return "*";
    case SDL_SCANCODE_KP_MINUS: return "-";
    case SDL_SCANCODE_KP_PLUS: return "+";
    default: return "";
  }
}

bool IsKeypad(SDL_Scancode scan) {
  return (scan >= SDL_SCANCODE_KP_DIVIDE && scan <= SDL_SCANCODE_KP_PERIOD);
}

}  // namespace

std::string KeyText(SDL_Keycode key, SDL_Scancode scan, Uint16 mod) {
  if (IsKeypad(scan)) return Keypad(scan, (mod & KMOD_NUM) != 0);
  switch (scan) {
    case SDL_SCANCODE_UP: return keys::kUp;
    case SDL_SCANCODE_DOWN: return keys::kDown;
    case SDL_SCANCODE_LEFT: return keys::kLeft;
    case SDL_SCANCODE_RIGHT: return keys::kRight;
    default: break;
  }
  switch (key) {
    case SDLK_RETURN: return keys::kEnter;
    case SDLK_BACKSPACE: return keys::kBackspace;
    case SDLK_ESCAPE: return keys::kEscape;
    default: break;
  }
  if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return "";
  const bool shift = (mod & KMOD_SHIFT) != 0;
  if (key >= SDLK_a && key <= SDLK_z) {
    const bool upper = shift != ((mod & KMOD_CAPS) != 0);
    return std::string(1, static_cast<char>(upper ? key - 'a' + 'A' : key));
  }
  if (key == SDLK_SPACE) return " ";
  if (key > ' ' && key < 127) {
    const char c = static_cast<char>(key);
    const auto at = kPlain.find(c);
    if (shift && at != std::string_view::npos) return std::string(1, kShifted[at]);
    return std::string(1, c);
  }
  return "";
}

}  // namespace kelmo

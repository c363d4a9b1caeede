/*
 * Checks the table that turns an SDL key, its scancode and the modifiers held into the text the
 * program's keyboard deals in. Printable keys give their character on a US layout, named keys one
 * of the keys:: strings, and the rest an empty string. Each row is a single call of KeyText, so
 * the rows do not depend on their order.
 */
#include "platform/sdl_keymap.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace kelmo {
namespace {

// `text` is a std::string because a key's text can begin with a zero byte, as the keypad centre's
// "\0L" does; a plain C string comparison would stop there.
struct Case {
  SDL_Keycode key;
  SDL_Scancode scan;
  Uint16 mod;
  std::string text;
};

TEST(KeyText, GivesWhatAPcKeyboardTypes) {
  // Shift and Caps Lock cancel out on a letter, so q with both stays "q". Num Lock changes keypad
  // digits but neither letters nor the separate arrow keys.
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
      // The keypad: arrows without Num Lock, digits with it; its centre key is always "\0L".
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, keys::kUp},
      {SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, keys::kDown},
      {SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, keys::kLeft},
      {SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, keys::kRight},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, "8"},
      {SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, "4"},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, keys::kCentre},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, keys::kCentre},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, "7"},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, ""},
      // Keys that type nothing.
      {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, ""},
      {SDLK_x, SDL_SCANCODE_X, KMOD_LALT, ""},
      {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, ""},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, ""},
  };
  // A mismatch does not stop the loop; the key's name and modifier number tell which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(KeyText(c.key, c.scan, c.mod), c.text)
        << SDL_GetKeyName(c.key) << " mod " << c.mod;
}

}  // namespace
}  // namespace kelmo

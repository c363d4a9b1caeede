#pragma once
#include <string>

#include <SDL.h>

namespace kelmo {

// The key text that a PC keyboard gives for a key press (see keys:: in keyboard.h), from
// SDL's key code (the layout's character), scan code (the physical key, for the keypad, the
// function and cursor keys and Tab) and modifiers (Shift, Caps Lock, Num Lock). Empty for a
// key that gives none (F11 and the modifiers); characters typed with Ctrl, Alt or the system
// key held give none either.
std::string KeyText(SDL_Keycode key, SDL_Scancode scan, Uint16 mod);

}  // namespace kelmo

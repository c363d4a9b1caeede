#pragma once
#include <string>
#include <string_view>

namespace kelmo {

// The keys that type by where they are on the keyboard rather than by the layout's
// character: the function and cursor keys, Tab and the keypad. Shared by the window (from
// SDL's scan codes) and the page (from the DOM's KeyboardEvent.code).
enum class KeyId {
  kOther,  // types the layout's character, if any
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kTab,
  kKp0,
  kKp1,
  kKp2,
  kKp3,
  kKp4,
  kKp5,
  kKp6,
  kKp7,
  kKp8,
  kKp9,
  kKpPeriod,
  kKpEnter,
  kKpDivide,
  kKpMultiply,
  kKpMinus,
  kKpPlus,
};

struct KeyMods {
  bool shift = false;
  bool capsLock = false;
  bool numLock = false;
  bool command = false;  // Ctrl, Alt or the system key held
};

// The layout's characters that are not printable.
inline constexpr int kCharReturn = '\r';
inline constexpr int kCharBackspace = '\b';
inline constexpr int kCharEscape = 27;

// The key text a PC keyboard gives (see keys:: in keyboard.h) for key `id` whose layout
// character, unshifted and lower case, is `character` (0..127, or -1 for none). Empty for a
// key that gives none (F11 and the modifiers); characters typed with `command` give none.
std::string PcKeyText(KeyId id, int character, KeyMods mods);

// The page's keys: KeyboardEvent.code to the key id.
KeyId DomKeyId(std::string_view code);
// The character for PcKeyText of a KeyboardEvent: the unshifted US character of a key of
// the typing block (its position, as Shift is applied by PcKeyText), else the layout's own
// character in `key` in lower case; -1 for none.
int DomKeyCharacter(std::string_view code, std::string_view key);
// The key text of a KeyboardEvent. On the keypad what the key typed (a digit, or a cursor key
// such as "ArrowUp") says whether Num Lock was on, since some browsers report no lock state;
// `mods.numLock` decides only when the key says neither.
std::string DomKeyText(std::string_view code, std::string_view key, KeyMods mods);

}  // namespace kelmo

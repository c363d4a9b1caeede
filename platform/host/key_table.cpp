/*
 * Turns a key press into the text a PC program reads: one character for a typing key, or code 0
 * and a scan code for a cursor or function key. A browser's press enters at DomKeyText, which
 * finds the key's id and unshifted character and settles Num Lock by what was typed. PcKeyText
 * then tries the keypad, the special keys and the characters in that order. An empty string means
 * the press types nothing.
 */
#include "platform/host/key_table.h"

#include <array>
#include <utility>

#include "platform/keyboard.h"

namespace kelmo {

namespace {

// The punctuation of a US keyboard and the same keys with Shift.
constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
// Runs parallel to kPlain, index for index: '2' at index 2 becomes '@'. Both must keep the same
// length and order.
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

// PC scan codes of the keys that type code 0 and a scan code.
enum Scan : unsigned char {
  kF1 = 59,  // F1..F10 are 59..68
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

// Two characters long and beginning with a zero, so it must travel by length; read as a C string
// it would look empty.
std::string Extended(unsigned char scan) { return std::string{'\0', static_cast<char>(scan)}; }

// The keys outside the typing block and the keypad.
std::string Special(KeyId id, bool shift) {
  // Counts on the ids F1 to F10 being consecutive: F10 is 9 past F1 and gives 59 + 9 = 68. F12
  // lies outside that run of scan codes and has its own case.
  if (id >= KeyId::kF1 && id <= KeyId::kF10)
    return Extended(
        static_cast<unsigned char>(kF1 + (static_cast<int>(id) - static_cast<int>(KeyId::kF1))));
  switch (id) {
    case KeyId::kF12: return Extended(kF12);
    case KeyId::kUp: return Extended(kUp);
    case KeyId::kDown: return Extended(kDown);
    case KeyId::kLeft: return Extended(kLeft);
    case KeyId::kRight: return Extended(kRight);
    case KeyId::kHome: return Extended(kHome);
    case KeyId::kEnd: return Extended(kEnd);
    case KeyId::kPageUp: return Extended(kPageUp);
    case KeyId::kPageDown: return Extended(kPageDown);
    case KeyId::kInsert: return Extended(kInsert);
    case KeyId::kDelete: return Extended(kDelete);
    case KeyId::kTab: return shift ? Extended(kBackTab) : "\t";
    default: return "";
  }
}

bool IsKeypad(KeyId id) { return id >= KeyId::kKp0 && id <= KeyId::kKpPlus; }

// The keypad types its digits with Num Lock on and the cursor keys with it off; Shift turns
// one into the other while held, as on a PC.
std::string Keypad(KeyId id, bool digits) {
  // Indexed by distance from kKp0, the digits and then the period, so KeyId must keep that order:
  // 7 gives kHome, the period kDelete.
  static constexpr unsigned char kCursor[] = {kInsert, kEnd,  kDown, kPageDown, kLeft,  kCentre,
                                              kRight,  kHome, kUp,   kPageUp,   kDelete};
  if (id <= KeyId::kKpPeriod) {
    const int n = static_cast<int>(id) - static_cast<int>(KeyId::kKp0);
    if (!digits) return Extended(kCursor[n]);
    return std::string(1, id == KeyId::kKpPeriod ? '.' : static_cast<char>('0' + n));
  }
  switch (id) {
    case KeyId::kKpEnter: return keys::kEnter;
    case KeyId::kKpDivide: return "/";
    case KeyId::kKpMultiply: return "*";
    case KeyId::kKpMinus: return "-";
    case KeyId::kKpPlus: return "+";
    default: return "";
  }
}

}  // namespace

std::string PcKeyText(KeyId id, int character, KeyMods mods) {
  if (IsKeypad(id)) return Keypad(id, mods.numLock != mods.shift);
  // Comes before the command test, so an arrow still gives its scan code while command is set.
  if (std::string text = Special(id, mods.shift); !text.empty()) return text;
  switch (character) {
    case kCharReturn: return keys::kEnter;
    case kCharBackspace: return keys::kBackspace;
    case kCharEscape: return keys::kEscape;
    default: break;
  }
  // Enter, Backspace and Escape have returned by now; only letters, digits, punctuation and the
  // space are silenced.
  if (mods.command) return "";
  if (character >= 'a' && character <= 'z') {
    // Shift undoes Caps Lock: with both on, 'a' stays 'a'. Digits and punctuation below look at
    // Shift alone.
    const bool upper = mods.shift != mods.capsLock;
    return std::string(1, static_cast<char>(upper ? character - 'a' + 'A' : character));
  }
  if (character == ' ') return " ";
  if (character > ' ' && character < 127) {
    const char c = static_cast<char>(character);
    const auto at = kPlain.find(c);
    // A character not in kPlain, such as a '!' that arrives already shifted, passes unchanged.
    if (mods.shift && at != std::string_view::npos) return std::string(1, kShifted[at]);
    return std::string(1, c);
  }
  return "";
}

KeyId DomKeyId(std::string_view code) {
  static constexpr std::pair<std::string_view, KeyId> kCodes[] = {
      {"F1", KeyId::kF1},
      {"F2", KeyId::kF2},
      {"F3", KeyId::kF3},
      {"F4", KeyId::kF4},
      {"F5", KeyId::kF5},
      {"F6", KeyId::kF6},
      {"F7", KeyId::kF7},
      {"F8", KeyId::kF8},
      {"F9", KeyId::kF9},
      {"F10", KeyId::kF10},
      {"F11", KeyId::kF11},
      {"F12", KeyId::kF12},
      {"ArrowUp", KeyId::kUp},
      {"ArrowDown", KeyId::kDown},
      {"ArrowLeft", KeyId::kLeft},
      {"ArrowRight", KeyId::kRight},
      {"Home", KeyId::kHome},
      {"End", KeyId::kEnd},
      {"PageUp", KeyId::kPageUp},
      {"PageDown", KeyId::kPageDown},
      {"Insert", KeyId::kInsert},
      {"Delete", KeyId::kDelete},
      {"Tab", KeyId::kTab},
      {"Numpad0", KeyId::kKp0},
      {"Numpad1", KeyId::kKp1},
      {"Numpad2", KeyId::kKp2},
      {"Numpad3", KeyId::kKp3},
      {"Numpad4", KeyId::kKp4},
      {"Numpad5", KeyId::kKp5},
      {"Numpad6", KeyId::kKp6},
      {"Numpad7", KeyId::kKp7},
      {"Numpad8", KeyId::kKp8},
      {"Numpad9", KeyId::kKp9},
      {"NumpadDecimal", KeyId::kKpPeriod},
      {"NumpadEnter", KeyId::kKpEnter},
      {"NumpadDivide", KeyId::kKpDivide},
      {"NumpadMultiply", KeyId::kKpMultiply},
      {"NumpadSubtract", KeyId::kKpMinus},
      {"NumpadAdd", KeyId::kKpPlus},
  };
  for (const auto& [name, id] : kCodes)
    if (name == code) return id;
  return KeyId::kOther;
}

// Digits and listed punctuation go by position, so Shift+2 yields '2' here whatever `key` says,
// and PcKeyText applies Shift just once. Letters go by `key`, and so follow the user's layout.
int DomKeyCharacter(std::string_view code, std::string_view key) {
  static constexpr std::pair<std::string_view, char> kPositions[] = {
      {"Backquote", '`'},    {"Minus", '-'},      {"Equal", '='},     {"BracketLeft", '['},
      {"BracketRight", ']'}, {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},
      {"Comma", ','},        {"Period", '.'},     {"Slash", '/'},     {"Space", ' '},
  };
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return code[5];
  for (const auto& [name, c] : kPositions)
    if (name == code) return c;
  if (key == "Enter") return kCharReturn;
  if (key == "Backspace") return kCharBackspace;
  if (key == "Escape") return kCharEscape;
  if (key.size() == 1) {
    const char c = key[0];
    // Case is dropped because PcKeyText makes it again from Shift and Caps Lock.
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    if (c > ' ' && c < 127) return c;
  }
  return -1;
}

std::string DomKeyText(std::string_view code, std::string_view key, KeyMods mods) {
  static constexpr std::string_view kCursorKeys[] = {
      "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home",  "End",
      "PageUp",  "PageDown",  "Insert",    "Delete",     "Clear",
  };
  const KeyId id = DomKeyId(code);
  if (id >= KeyId::kKp0 && id <= KeyId::kKpPeriod) {
    // Digits when Num Lock and Shift differ: the lock state that gives what was typed.
    const bool digit = key.size() == 1 && ((key[0] >= '0' && key[0] <= '9') || key == "." ||
                                           key == ",");  // some layouts' decimal separator
    bool cursor = false;
    for (const std::string_view name : kCursorKeys) cursor = cursor || key == name;
    // Keypad digits need the two to differ: "7" with Shift down sets Num Lock off, and '7' comes
    // out.
    if (digit) mods.numLock = !mods.shift;
    // "Home" with Shift up sets Num Lock off, the two agree, and scan code 71 comes out. When
    // `key` is of neither kind, the lock state passed in decides.
    if (cursor) mods.numLock = mods.shift;
  }
  return PcKeyText(id, DomKeyCharacter(code, key), mods);
}

}  // namespace kelmo

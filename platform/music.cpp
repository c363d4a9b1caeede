#include "platform/music.h"

#include <array>
#include <cctype>

namespace kelmo {

namespace {

// C, C sharp .. B of octave 6, in Hz.
constexpr std::array<int, 12> kOctave6{4186, 4435, 4699, 4978, 5274, 5588,
                                       5920, 6272, 6645, 7040, 7459, 7902};

// Semitone of each note letter a..g above C.
constexpr std::array<int, 7> kLetterSemitone{9, 11, 0, 2, 4, 5, 7};

// Reads the command letters and numbers of a MusicString.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool Done() const { return at_ >= text_.size(); }
  char Next() { return static_cast<char>(std::tolower(static_cast<unsigned char>(text_[at_++]))); }
  bool Take(char c) {
    if (Done() || std::tolower(static_cast<unsigned char>(text_[at_])) != c) return false;
    ++at_;
    return true;
  }
  // The digits that follow, or -1 when none do.
  int Number() {
    if (Done() || !std::isdigit(static_cast<unsigned char>(text_[at_]))) return -1;
    long n = 0;
    while (!Done() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
      if (n < 100000) n = n * 10 + (text_[at_] - '0');
      ++at_;
    }
    return static_cast<int>(n);
  }
  int Dots() {
    int dots = 0;
    while (Take('.')) ++dots;
    return dots;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Each dot adds half of what the previous one added.
double Seconds(const MusicState& s, int length, int dots) {
  double seconds = 60.0 / s.tempo * 4 / length;
  for (double part = seconds / 2; dots > 0; --dots, part /= 2) seconds += part;
  return seconds;
}

// A note of `seconds` at `frequency`, or a rest (frequency 0), with the gap that the
// articulation leaves after a note.
void AddNote(std::vector<Note>& notes, const MusicState& s, int frequency, double seconds) {
  if (frequency == 0) {
    notes.push_back({0, seconds});
    return;
  }
  double sounding = seconds;
  switch (s.articulation) {
    case MusicState::Articulation::kLegato: break;
    case MusicState::Articulation::kNormal: sounding = seconds * 7 / 8; break;
    case MusicState::Articulation::kStaccato: sounding = seconds * 3 / 4; break;
  }
  notes.push_back({static_cast<double>(frequency), sounding});
  if (sounding < seconds) notes.push_back({0, seconds - sounding});
}

}  // namespace

int NotePitch(int octave, int semitone) {
  // Semitones below C or above B belong to the neighbouring octaves.
  octave += semitone >= 0 ? semitone / 12 : -((11 - semitone) / 12);
  semitone = ((semitone % 12) + 12) % 12;
  const long f6 = kOctave6[static_cast<std::size_t>(semitone)];
  const int k = 6 - octave;
  if (k <= 0) return static_cast<int>(f6 << -k);
  if (k > 30) return 0;
  // Exact halving with halves rounded up.
  return static_cast<int>((f6 + (1L << (k - 1))) >> k);
}

std::vector<Note> ParseMusic(std::string_view music, MusicState& state) {
  std::vector<Note> notes;
  Reader r(music);
  while (!r.Done()) {
    const char c = r.Next();
    if (c >= 'a' && c <= 'g') {
      int semitone = kLetterSemitone[static_cast<std::size_t>(c - 'a')];
      for (;;) {
        if (r.Take('+') || r.Take('#')) {
          ++semitone;
        } else if (r.Take('-')) {
          --semitone;
        } else {
          break;
        }
      }
      int length = r.Number();
      if (length < 1 || length > 64) length = state.length;
      const int dots = r.Dots();
      AddNote(notes, state, NotePitch(state.octave, semitone), Seconds(state, length, dots));
      continue;
    }
    switch (c) {
      case 'o': {
        const int n = r.Number();
        if (n >= 0 && n <= 6) state.octave = n;
        break;
      }
      case 'l': {
        const int n = r.Number();
        if (n >= 1 && n <= 64) state.length = n;
        break;
      }
      case 't': {
        const int n = r.Number();
        if (n >= 1) state.tempo = n;
        break;
      }
      case 'p': {  // a rest of length n
        int n = r.Number();
        if (n < 1 || n > 64) n = state.length;
        AddNote(notes, state, 0, Seconds(state, n, r.Dots()));
        break;
      }
      case 'n': {  // note number: 1 = C of octave 0, 0 = a rest
        const int n = r.Number();
        if (n == 0) {
          AddNote(notes, state, 0, Seconds(state, state.length, 0));
        } else if (n >= 1 && n <= 84) {
          AddNote(notes, state, NotePitch(0, n - 1), Seconds(state, state.length, 0));
        }
        break;
      }
      case 'm':
        if (r.Take('l')) {
          state.articulation = MusicState::Articulation::kLegato;
        } else if (r.Take('n')) {
          state.articulation = MusicState::Articulation::kNormal;
        } else if (r.Take('s')) {
          state.articulation = MusicState::Articulation::kStaccato;
        } else if (r.Take('b')) {
          state.background = true;
        } else if (r.Take('f')) {
          state.background = false;
        }
        break;
      default:  // anything else is skipped
        break;
    }
  }
  return notes;
}

}  // namespace kelmo

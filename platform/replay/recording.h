#pragma once
// A recording of a run of the game: everything the run is a function of (the clock's origin,
// the data files at the start, each key press with the back-end call it came in, each jump of
// the modelled clock), a heartbeat each modelled second, and how the run ended. Short text, one
// line an event, written as the run goes so that a killed run leaves it whole up to its cut.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/palette.h"
#include "platform/replay/picture_digest.h"

namespace kelmo {

class Video;

namespace recording {

// The format's versions: the first line of a recording names its own. 2 differs from 1 only
// in the picture's digest (WordDigest, not Digest); both are read and replayed.
inline constexpr int kOldestFormat = 1;
inline constexpr int kFormat = 2;  // the one written
// A recording is outside input: every size in it is bounded.
inline constexpr std::size_t kMostLineBytes = 1024;
inline constexpr std::size_t kMostBytes = 64u << 20;
inline constexpr std::size_t kMostKeyBytes = 4;
// File bytes carried on one data line, before escaping.
inline constexpr std::size_t kDataLineBytes = 64;
// Modelled seconds between two heartbeats.
inline constexpr double kBeatInterval = 1;

// The back-end call a key came in, or the clock jumped in.
enum class Call : char { kAdvance = 'A', kWantKey = 'W' };

struct Event {
  enum class Type : char { kKey, kJump, kBeat } type = Type::kKey;
  Call call = Call::kAdvance;  // kKey: the call it came in; kJump and kBeat: Advance
  double model = 0;            // the call's modelled time
  // How many calls of the same kind at this very modelled time came before the call: calls
  // at one time can follow each other with work of the program between them.
  std::uint64_t nth = 0;
  std::string key;           // kKey
  double to = 0;             // kJump: the modelled time the call returned
  std::uint64_t digest = 0;  // kBeat: the surface's, as the call found it
  bool operator==(const Event&) const = default;
};

struct CarriedFile {
  std::string name;
  std::optional<std::string> bytes;  // nothing: the file did not exist
  bool operator==(const CarriedFile&) const = default;
};

struct End {
  double model = 0;
  std::uint64_t nth = 0;  // closed: the Advance call that ended it
  int status = 0;
  bool closed = false;  // ended by the back end (the window closed), not by the program
  std::uint64_t surface = 0;
  std::uint64_t palette = 0;
  std::vector<std::optional<std::uint64_t>> files;  // as carried; nothing: absent at the end
  bool operator==(const End&) const = default;
};

struct Recording {
  int format = kFormat;
  double origin = 0;
  std::vector<CarriedFile> files;
  std::vector<Event> events;  // kept by Read only
  std::optional<End> end;     // nothing: cut short
  bool operator==(const Recording&) const = default;
};

// What a recording's events come to, counted as they are read.
struct Tally {
  std::uint64_t events = 0;
  double lastBeat = 0;  // the last heartbeat's time; 0 without one
  double lastTime = 0;  // the last modelled time the recording reached, its end's included
  void Add(const Event& e);
  bool operator==(const Tally&) const = default;
};
Tally TallyOf(const Recording& r);

struct ReadResult {
  Recording recording;
  Tally tally;
  std::string error;  // empty when read
  int line = 0;       // where the error is; 0: the whole
};

// The rules of the reader, for a recording carrying the files named `carried` (each once, and
// no other): it refuses a line that does not parse, a number in any spelling but the one the
// writer gives it, another program or format version, times that go back, sizes out of bounds
// and CR LF line ends. A recording without its end line is cut short: read as far as it goes,
// as long as it reaches the start of play. A last line without its line end is taken when it
// is a whole end line; any other is where the recording was cut (half a line, as a full disk
// leaves it), and left out.

// Reads a recording held in memory, its events kept.
ReadResult Read(std::string_view text, const std::vector<std::string>& carried);

// Reads a recording from a stream as it comes: the events one by one, only a line of the text
// held at a time besides the files (when kept) and the end.
class StreamReader {
 public:
  StreamReader(std::istream& in, const std::vector<std::string>& carried, bool keepFiles);
  ~StreamReader();
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // The next event; nothing after the last one, or where the recording is refused.
  std::optional<Event> Next();
  // Once Next gave nothing: the recording without its events, their tally, or the refusal.
  const ReadResult& Result() const;

 private:
  class Lines;
  std::unique_ptr<Lines> lines_;
};

// Reads a recording from a stream to its end, keeping its files but not its events.
ReadResult Check(std::istream& in, const std::vector<std::string>& carried);

// The lines of a recording, each with its line end.
std::string FirstLine(int format);
std::string HeaderText(double origin, const std::vector<CarriedFile>& files, int format = kFormat);
std::string EventLine(const Event& e);
std::string EndLine(const End& e);
// The whole recording.
std::string Text(const Recording& r);

// A number written so that it reads back as the same double.
std::string TimeText(double t);
// Bytes as one field: printable ASCII apart from '\' as it is, the rest as \xHH.
std::string Escape(std::string_view bytes);

// The bytes of file `name` in `dir` as a recording carries them (at most
// Files::kMostBytesRead); nothing when it does not exist or cannot be read.
std::optional<std::string> CarriedBytes(const std::filesystem::path& dir, const std::string& name);

// Numbers the back-end calls as a recording names them, and says when a heartbeat is due: the
// same for the recorder and the replayer, so that both count alike.
class Calls {
 public:
  // The call's `nth`: how many calls of its kind at this very time came before it.
  std::uint64_t Enter(Call call, double model);
  // Asked at each Advance: the first one of each heartbeat interval is due one.
  bool BeatDue(double model);
  // The time from which an Advance is due the next heartbeat.
  double NextBeat() const { return nextBeat_; }

 private:
  std::array<double, 2> last_{-1, -1};
  std::array<std::uint64_t, 2> count_{};
  double nextBeat_ = 0;
};

// The picture's, as the recording's format takes it.
std::uint64_t SurfaceDigest(const Video& v, int format);
std::uint64_t PaletteDigest(const Palette& palette);

}  // namespace recording
}  // namespace kelmo

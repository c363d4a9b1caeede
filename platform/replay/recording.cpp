/*
 * Turns recordings into text and text into recordings, refusing input that breaks a rule of the
 * format. StreamReader passes its work to Lines, which cuts the stream into lines in a fixed
 * buffer, numbers them and hands each to Reader; Reader is a state machine that wants the header
 * first, then events, then the end, and leaves a parsed event in a slot for Lines to give out.
 * Read and Check both run this path, Read collecting the events and Check dropping them. Text goes
 * the other way through HeaderText, EventLine and EndLine, whose field order the Reader methods
 * mirror. Calls numbers the back-end calls, and the digest functions reduce picture and palette to
 * 64 bits.
 */
#include "platform/replay/recording.h"

#include "platform/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <streambuf>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/video.h"

namespace kelmo::recording {

namespace {

// Times and counts beyond these are no run of the game.
constexpr double kMostTime = 1e9;
constexpr std::uint64_t kMostCount = 1'000'000'000'000;
// Lower case only: the parsers look digits up in this string, so "A" to "F" are refused and a
// digest has one spelling.
constexpr std::string_view kHex = "0123456789abcdef";

// The cast comes first because char may be signed: 0xe9 would be negative, and its shift a
// negative index. As unsigned it splits into 14 and 9, giving "\xe9".
void AppendHex(std::string& s, char c) {
  const auto u = static_cast<unsigned char>(c);
  s += "\\x";
  s.push_back(kHex[u >> 4]);
  s.push_back(kHex[u & 15]);
}

// Bytes of a recording as a message shows them: printable ASCII as it is, every other byte
// escaped, so that a damaged recording can neither move the terminal's cursor nor garble it.
std::string Shown(std::string_view bytes) {
  std::string s;
  for (const char c : bytes) {
    // Doubled, so that an escape made here cannot be confused with the same characters standing in
    // the recording.
    if (c == '\\') {
      s += "\\\\";
    } else if (c == '\r') {
      s += "\\r";
    } else if (c == '\t') {
      s += "\\t";
    } else if (c >= ' ' && c < 127) {
      s.push_back(c);
    } else {
      AppendHex(s, c);
    }
  }
  return s;
}

// Fills from the last digit back, four bits at a time, so leading zeros stay: 0x2f gives fourteen
// zeros and "2f". ParseHex takes no other length than these 16 digits.
std::string HexText(std::uint64_t x) {
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, x >>= 4) s[static_cast<std::size_t>(i)] = kHex[x & 15];
  return s;
}

// Splits at each single space and keeps empty fields, so a doubled or trailing space adds a field
// and upsets the counts the callers check. Even an empty line gives one field, which is why
// callers may read f[0] unasked.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t space = line.find(' ', from);
    // For the last field `space` is npos; the length is then at least what is left, and substr
    // clips it.
    fields.push_back(line.substr(from, space - from));
    if (space == std::string_view::npos) return fields;
    from = space + 1;
  }
}

// Writes the parsed value back and compares the texts. The sign bit is tested apart because -0
// equals 0, so comparing with zero would let it through.
std::optional<double> ParseTime(std::string_view s) {
  const std::optional<double> t = ParseExact(s);
  // Each time has one spelling, the writer's: not "04.07", "4.070", "4.07e0" or "-0".
  if (!t || !std::isfinite(*t) || std::signbit(*t) || *t > kMostTime || TimeText(*t) != s)
    return std::nullopt;
  return t;
}

// "0" passes and "007" does not. from_chars takes no plus sign or leading space, reports overflow
// through `ec`, and stops early at "12x", which the test of `end` catches.
std::optional<std::uint64_t> ParseCount(std::string_view s) {
  std::uint64_t n = 0;
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || n > kMostCount) return std::nullopt;
  return n;
}

// Sixteen digits of four bits fill the 64 exactly, so the shifts push no digit out.
std::optional<std::uint64_t> ParseHex(std::string_view s) {
  if (s.size() != 16) return std::nullopt;
  std::uint64_t x = 0;
  for (const char c : s) {
    const std::size_t d = kHex.find(c);
    if (d == std::string_view::npos) return std::nullopt;
    x = x << 4 | d;
  }
  return x;
}

// Undoes Escape, and gives nothing for text Escape would not write: "\x20" becomes a space, but
// "\x41" is refused because "A" is written plainly. An empty field gives empty bytes, which both
// callers refuse themselves.
std::optional<std::string> Unescape(std::string_view s) {
  std::string bytes;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c > ' ' && c < 127 && c != '\\') {
      bytes.push_back(c);
      continue;
    }
    // An escape needs all four of its characters; the length is tested before the later ones are
    // read.
    if (c != '\\' || i + 3 >= s.size() || s[i + 1] != 'x') return std::nullopt;
    const std::size_t hi = kHex.find(s[i + 2]);
    const std::size_t lo = kHex.find(s[i + 3]);
    if (hi == std::string_view::npos || lo == std::string_view::npos) return std::nullopt;
    const char byte = static_cast<char>(hi << 4 | lo);
    // Only what the writer escapes is escaped: one text for one recording.
    if (byte > ' ' && byte < 127 && byte != '\\') return std::nullopt;
    bytes.push_back(byte);
    // With the loop's own step this passes the four characters of the escape.
    i += 3;
  }
  return bytes;
}

// "1 and 2": the versions the reader takes.
std::string FormatsRead() {
  std::string s = std::to_string(kOldestFormat);
  for (int f = kOldestFormat + 1; f <= kFormat; ++f)
    s += (f == kFormat ? " and " : ", ") + std::to_string(f);
  return s;
}

// The reader's state: the header (origin, files), then the events, then the end.
class Reader {
 public:
  Reader(const std::vector<std::string>& carried, bool keepFiles)
      : carried_(carried), keepFiles_(keepFiles) {}

  // False with `error` set when the line is refused. An event line leaves its event in
  // `event`.
  bool Line(std::string_view line);
  // The text's last line, without its line end, and then the end of the text.
  bool Unended(std::string_view line);
  // At the end of the text; `cut`: its last line was left out.
  bool Finish(bool cut);

  ReadResult result;
  std::string error;
  std::optional<Event> event;

 private:
  // Returns false so that a check can set the message and refuse in one statement.
  bool Fail(std::string what) {
    error = std::move(what);
    return false;
  }
  // Counting is enough, as FileLine refuses a name not carried and a name given twice. The last
  // file must also have all its bytes.
  bool HeaderDone() const { return r().files.size() == carried_.size() && dataLeft_ == 0; }
  Recording& r() { return result.recording; }
  const Recording& r() const { return result.recording; }
  bool FileLine(const std::vector<std::string_view>& f);
  bool EventLine(const std::vector<std::string_view>& f);
  bool EndLine(const std::vector<std::string_view>& f);
  // Equal times pass, since several calls can share one modelled time. It also moves last_ on, so
  // later lines are held to this time.
  bool NotBefore(double t) {
    if (t < last_) return Fail("the time goes back");
    last_ = t;
    return true;
  }

  // Held by reference: the caller's list has to outlive the reader.
  const std::vector<std::string>& carried_;
  bool keepFiles_;
  int lines_ = 0;
  std::size_t dataLeft_ = 0;  // bytes still to come for the last file declared
  double last_ = 0;
};

// The order of the checks matters: length and line end hold for every line, the first two lines
// are known by their number alone, and what follows is told apart by its first field.
bool Reader::Line(std::string_view line) {
  ++lines_;
  if (line.size() > kMostLineBytes)
    return Fail("a line longer than " + std::to_string(kMostLineBytes) + " bytes");
  // Tested before the first line is compared, so that a recording with converted line ends is told
  // so and not called foreign.
  if (!line.empty() && line.back() == '\r')
    return Fail("the line ends in CR LF (Windows line ends); a recording's lines end in LF");
  if (lines_ == 1) {
    for (int format = kOldestFormat; format <= kFormat; ++format) {
      if (line != FirstLine(format)) continue;
      r().format = format;
      return true;
    }
    constexpr std::string_view ours = "kelmo recording ";
    // The rest of the line is raw input, hence Shown in the message.
    if (line.substr(0, ours.size()) == ours)
      return Fail("a recording of format version " + Shown(line.substr(ours.size())) +
                  "; this kelmo reads versions " + FormatsRead());
    return Fail("not a kelmo recording");
  }
  // Even an empty line after the end is refused.
  if (r().end) return Fail("a line after the end");
  const std::vector<std::string_view> f = Fields(line);
  if (lines_ == 2) {
    if (f.size() != 2 || f[0] != "origin") return Fail("no clock origin");
    const auto t = ParseTime(f[1]);
    if (!t) return Fail("not a clock origin");
    r().origin = *t;
    return true;
  }
  // These must come before the HeaderDone test, since they are the lines that complete the header.
  if (f[0] == "file" || f[0] == "data") return FileLine(f);
  if (!HeaderDone()) return Fail(dataLeft_ > 0 ? "a file's data is short" : "a file is missing");
  if (f[0] == "E") return EndLine(f);
  return EventLine(f);
}

bool Reader::FileLine(const std::vector<std::string_view>& f) {
  if (!r().events.empty()) return Fail("a file after the start of play");
  if (f[0] == "data") {
    // dataLeft_ is 0 before any file, after a file marked absent or empty, and once a file has all
    // its bytes; data is refused in each case.
    if (f.size() != 2 || dataLeft_ == 0) return Fail("data without a file");
    const auto bytes = Unescape(f[1]);
    if (!bytes || bytes->empty()) return Fail("data that does not parse");
    // Refused before the subtraction, which would otherwise wrap round below zero.
    if (bytes->size() > dataLeft_) return Fail("more data than the file's size");
    dataLeft_ -= bytes->size();
    // Without keepFiles_ the bytes are still parsed and counted, but a file that exists is left
    // with empty bytes. `bytes` is set here, as dataLeft_ is above 0 only after a size was read.
    if (keepFiles_) *r().files.back().bytes += *bytes;
    return true;
  }
  if (f.size() != 3) return Fail("a file line that does not parse");
  if (dataLeft_ > 0) return Fail("a file's data is short");
  const std::string name(f[1]);
  if (std::find(carried_.begin(), carried_.end(), name) == carried_.end()) {
    std::string names;
    for (const std::string& c : carried_) names += (names.empty() ? "" : " or ") + c;
    return Fail("a file other than " + names);
  }
  for (const CarriedFile& c : r().files) {
    if (c.name == name) return Fail("the file " + name + " twice");
  }
  CarriedFile file{name, std::nullopt};
  // "-" says the file did not exist, "0" that it existed and was empty; neither has data lines
  // after it.
  if (f[2] != "-") {
    const auto size = ParseCount(f[2]);
    if (!size || *size > Files::kMostBytesRead)
      return Fail("a file size that does not parse or is over " +
                  std::to_string(Files::kMostBytesRead) + " bytes");
    file.bytes.emplace();
    dataLeft_ = static_cast<std::size_t>(*size);
  }
  r().files.push_back(std::move(file));
  return true;
}

// The first field fixes the number of fields and the meaning of the last ones; time and count are
// then parsed in one place for all kinds. An event starts as a key event in Advance, so "A" and
// "W" set only the call and a jump keeps Advance.
bool Reader::EventLine(const std::vector<std::string_view>& f) {
  Event e;
  if (f[0] == "A" || f[0] == "W") {
    if (f.size() != 4) return Fail("a key line that does not parse");
    e.call = f[0] == "A" ? Call::kAdvance : Call::kWantKey;
    const auto key = Unescape(f[3]);
    if (!key || key->empty() || key->size() > kMostKeyBytes) return Fail("not a key");
    e.key = *key;
  } else if (f[0] == "J") {
    if (f.size() != 4) return Fail("a jump line that does not parse");
    e.type = Event::Type::kJump;
  } else if (f[0] == "H") {
    if (f.size() != 3) return Fail("a heartbeat line that does not parse");
    e.type = Event::Type::kBeat;
    const auto digest = ParseHex(f[2]);
    if (!digest) return Fail("not a digest");
    e.digest = *digest;
  } else {
    return Fail("a line that does not parse");
  }
  const auto t = ParseTime(f[1]);
  if (!t) return Fail("not a time");
  e.model = *t;
  if (!NotBefore(e.model)) return false;
  if (e.type != Event::Type::kBeat) {
    const auto nth = ParseCount(f[2]);
    if (!nth) return Fail("not a count");
    e.nth = *nth;
  }
  if (e.type == Event::Type::kJump) {
    const auto to = ParseTime(f[3]);
    if (!to || *to <= e.model) return Fail("not a jump forward");
    e.to = *to;
    // Play goes on from the jump's target: after "J 1 0 5.25" a line at time 3 goes back and is
    // refused.
    last_ = e.to;
  }
  // Counted only here, past the last check, so a refused line is not in the tally.
  result.tally.Add(e);
  event = std::move(e);
  return true;
}

// Seven fixed fields come first, then one for each carried file. The bound of 255 on the status
// also makes its cast to int lossless.
bool Reader::EndLine(const std::vector<std::string_view>& f) {
  if (f.size() != 7 + carried_.size()) return Fail("an end line that does not parse");
  End e;
  const auto t = ParseTime(f[1]);
  const auto nth = ParseCount(f[2]);
  const auto status = ParseCount(f[3]);
  const auto surface = ParseHex(f[5]);
  const auto palette = ParseHex(f[6]);
  if (!t || !nth || !status || *status > 255 || (f[4] != "closed" && f[4] != "exit") || !surface ||
      !palette)
    return Fail("an end line that does not parse");
  if (!NotBefore(*t)) return false;
  e.model = *t;
  e.nth = *nth;
  e.status = static_cast<int>(*status);
  e.closed = f[4] == "closed";
  e.surface = *surface;
  e.palette = *palette;
  result.tally.lastTime = std::max(result.tally.lastTime, e.model);
  for (std::size_t i = 7; i < f.size(); ++i) {
    if (f[i] == "-") {
      // An empty entry keeps the place of an absent file, so that the index still names the same
      // file.
      e.files.emplace_back();
      continue;
    }
    const auto digest = ParseHex(f[i]);
    if (!digest) return Fail("an end line that does not parse");
    e.files.emplace_back(*digest);
  }
  r().end = std::move(e);
  return true;
}

bool Reader::Unended(std::string_view line) {
  // Every line but the end line may be cut to another line that parses ("J 1 0 5.25" to
  // "J 1 0 5.2"); the end line's last field is a digest or "-", whole or not there.
  const std::vector<std::string_view> f = Fields(line);
  const bool wholeEnd =
      f[0] == "E" && f.size() == 7 + carried_.size() && (f.back() == "-" || f.back().size() == 16);
  // Past the end or over the length it is no cut the writer can leave: read, and refused.
  if (r().end || line.size() > kMostLineBytes || wholeEnd) return Line(line) && Finish(false);
  // The cut line is dropped unparsed and not counted in lines_, so Finish judges by the whole
  // lines before it.
  return Finish(true);
}

// The least that counts as a recording is its first line, its origin and all its files; events and
// end may be missing. `cut` tells a text of no bytes from one that stops inside its first line.
bool Reader::Finish(bool cut) {
  if (lines_ < 2 || !HeaderDone())
    return Fail(lines_ == 0 && !cut ? "empty" : "cut short before the game began");
  return true;
}

// The text of Read as a stream, so that it is read as a file is.
class MemoryBuffer : public std::streambuf {
 public:
  // setg wants a char*, but the stream only reads through it. The buffer holds no copy, so the
  // text must outlive it.
  explicit MemoryBuffer(std::string_view text) {
    char* at = const_cast<char*>(text.data());
    setg(at, at, at + text.size());
  }
};

std::string LargerThanTheBound() {
  return "larger than " + std::to_string(kMostBytes >> 20) + " MiB";
}

}  // namespace

void Tally::Add(const Event& e) {
  ++events;
  // Assigned and not compared, as events come in the order of time.
  if (e.type == Event::Type::kBeat) lastBeat = e.model;
  // `to` is 0 except for a jump, so it counts only there: a jump from 1 to 5.25 makes lastTime
  // 5.25.
  lastTime = std::max({lastTime, e.model, e.to});
}

// Gives for events in memory the tally the reader builds line by line, the end's time included.
Tally TallyOf(const Recording& r) {
  Tally t;
  for (const Event& e : r.events) t.Add(e);
  if (r.end) t.lastTime = std::max(t.lastTime, r.end->model);
  return t;
}

class StreamReader::Lines {
 public:
  Lines(std::istream& in, const std::vector<std::string>& carried, bool keepFiles)
      : in_(in), reader_(carried, keepFiles) {}
  std::optional<Event> Next();
  const ReadResult& Result() const { return reader_.result; }

 private:
  // Replaces the whole result, so that a refusal carries no files, end or tally of what was read
  // before it.
  void Refuse(int line, std::string error) {
    done_ = true;
    reader_.result = ReadResult{};
    reader_.result.error = std::move(error);
    reader_.result.line = line;
  }

  std::istream& in_;
  Reader reader_;
  // A line and its line end, or as much of a longer line as shows that it is too long.
  std::array<char, kMostLineBytes + 2> line_{};
  std::size_t bytes_ = 0;
  int lines_ = 0;
  bool done_ = false;
};

// Reads on until a line yields an event; header and end lines yield none. Once done_ is set,
// further calls give nothing and leave the stream alone.
std::optional<Event> StreamReader::Lines::Next() {
  while (!done_) {
    // Up to 1025 characters and a closing null fit. A line of 1024 passes whole; a longer one
    // leaves 1025 in the buffer, enough for Reader to refuse it by length.
    in_.getline(line_.data(), static_cast<std::streamsize>(line_.size()));
    const auto n = static_cast<std::size_t>(in_.gcount());
    bytes_ += n;
    if (in_.bad()) {
      Refuse(0, "cannot be read");
      break;
    }
    // Counted as the bytes come, because a stream does not tell its size beforehand.
    if (bytes_ > kMostBytes) {
      Refuse(0, LargerThanTheBound());
      break;
    }
    const bool unended = in_.eof();
    // Nothing before the end of the stream: the last line had its line end, or the text is empty.
    if (unended && n == 0) {
      done_ = true;
      if (!reader_.Finish(false)) Refuse(lines_ + 1, reader_.error);
      break;
    }
    ++lines_;
    // getline fails without reaching the end when the line fills the buffer: too long, and
    // refused on what it holds.
    const bool full = in_.fail() && !unended;
    // gcount includes the line end, which getline takes but does not store: "ab" and its line end
    // give n = 3 and a view of 2. Going by the count also keeps null bytes in the line.
    const std::string_view line(line_.data(), unended || full ? n : n - 1);
    done_ = unended || full;
    if (!(unended ? reader_.Unended(line) : reader_.Line(line))) {
      Refuse(lines_, reader_.error);
      break;
    }
    // Empties the slot as it hands the event out; otherwise the next line without an event would
    // give this one again.
    if (reader_.event) return std::exchange(reader_.event, std::nullopt);
  }
  return std::nullopt;
}

StreamReader::StreamReader(std::istream& in, const std::vector<std::string>& carried,
                           bool keepFiles)
    : lines_(std::make_unique<Lines>(in, carried, keepFiles)) {}
// Defined here because unique_ptr can only delete Lines where its definition is known.
StreamReader::~StreamReader() = default;
std::optional<Event> StreamReader::Next() { return lines_->Next(); }
const ReadResult& StreamReader::Result() const { return lines_->Result(); }

ReadResult Check(std::istream& in, const std::vector<std::string>& carried) {
  StreamReader reader(in, carried, true);
  // Reading to the end is what makes Result valid, so the loop runs though its events are dropped.
  while (reader.Next()) {
  }
  return reader.Result();
}

ReadResult Read(std::string_view text, const std::vector<std::string>& carried) {
  if (text.size() > kMostBytes) {
    ReadResult refused;
    refused.error = LargerThanTheBound();
    return refused;
  }
  MemoryBuffer buffer(text);
  std::istream in(&buffer);
  StreamReader reader(in, carried, true);
  std::vector<Event> events;
  while (std::optional<Event> e = reader.Next()) events.push_back(std::move(*e));
  ReadResult read = reader.Result();
  // A refused recording stays without events, even when some were read before the bad line.
  if (read.error.empty()) read.recording.events = std::move(events);
  return read;
}

std::string TimeText(double t) { return ShortestText(t); }

// A space is escaped too, since Fields splits the line at spaces.
std::string Escape(std::string_view bytes) {
  std::string s;
  s.reserve(bytes.size());
  for (const char c : bytes) {
    if (c > ' ' && c < 127 && c != '\\') {
      s.push_back(c);
      continue;
    }
    AppendHex(s, c);
  }
  return s;
}

std::string FirstLine(int format) { return "kelmo recording " + std::to_string(format); }

std::string HeaderText(double origin, const std::vector<CarriedFile>& files, int format) {
  std::string s = FirstLine(format) + "\norigin " + TimeText(origin) + '\n';
  for (const CarriedFile& f : files) {
    s += "file " + f.name + ' ' + (f.bytes ? std::to_string(f.bytes->size()) : "-") + '\n';
    if (!f.bytes) continue;
    // Cut after each line end, so that a text file reads as its lines.
    std::string_view rest = *f.bytes;
    while (!rest.empty()) {
      // 64 bytes escape to at most 256 characters, so a data line stays well within
      // kMostLineBytes.
      std::size_t n = std::min(rest.size(), kDataLineBytes);
      const std::size_t lf = rest.substr(0, n).find('\n');
      // The line end goes with the piece before it: "ab", a line end and "cd" give the lines "data
      // ab\x0a" and "data cd".
      if (lf != std::string_view::npos) n = lf + 1;
      s += "data " + Escape(rest.substr(0, n)) + '\n';
      rest.remove_prefix(n);
    }
  }
  return s;
}

std::string EventLine(const Event& e) {
  const std::string at = TimeText(e.model);
  switch (e.type) {
    case Event::Type::kKey:
      // The values of Call are the letters themselves, the ones the reader tests for.
      return std::string(1, static_cast<char>(e.call)) + ' ' + at + ' ' + std::to_string(e.nth) +
             ' ' + Escape(e.key) + '\n';
    case Event::Type::kJump:
      return "J " + at + ' ' + std::to_string(e.nth) + ' ' + TimeText(e.to) + '\n';
    case Event::Type::kBeat: return "H " + at + ' ' + HexText(e.digest) + '\n';
  }
  return {};
}

std::string EndLine(const End& e) {
  std::string s = "E " + TimeText(e.model) + ' ' + std::to_string(e.nth) + ' ' +
                  std::to_string(e.status) + (e.closed ? " closed " : " exit ") +
                  HexText(e.surface) + ' ' + HexText(e.palette);
  for (const auto& f : e.files) s += ' ' + (f ? HexText(*f) : "-");
  return s + '\n';
}

// The format changes only the first line here; digests already in the events and the end are
// written as they stand.
std::string Text(const Recording& r) {
  std::string s = HeaderText(r.origin, r.files, r.format);
  for (const Event& e : r.events) s += EventLine(e);
  if (r.end) s += EndLine(*r.end);
  return s;
}

std::optional<std::string> CarriedBytes(const std::filesystem::path& dir, const std::string& name) {
  // Binary, so that no line end is translated and the bytes match their digest on every platform.
  std::ifstream in(dir / name, std::ios::binary);
  if (!in) return std::nullopt;
  return ReadUpTo(in, Files::kMostBytesRead);
}

// Each kind of call has its own count: Advance at 2, 2 and 3 gives 0, 1 and 0, whatever WantKey
// calls come between. last_ starts at -1 so that a first call at time 0 is not taken for a repeat.
std::uint64_t Calls::Enter(Call call, double model) {
  const std::size_t k = call == Call::kAdvance ? 0 : 1;
  count_[k] = model == last_[k] ? count_[k] + 1 : 0;
  last_[k] = model;
  return count_[k];
}

// A true answer moves the next heartbeat on, so ask once for each Advance. At 2.3 the next is due
// from 3; if the clock then jumps to 7.5, one is due there and the next from 8, with none for the
// seconds passed over.
bool Calls::BeatDue(double model) {
  if (model < nextBeat_) return false;
  nextBeat_ = (std::floor(model / kBeatInterval) + 1) * kBeatInterval;
  return true;
}

// The format must be the recording's own: digests of the two kinds cannot be compared with each
// other.
std::uint64_t SurfaceDigest(const Video& v, int format) {
  const std::string_view pixels(reinterpret_cast<const char*>(v.Pixels()),
                                static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  return format == 1 ? Digest(pixels) : WordDigest(pixels);
}

// Takes the colours byte by byte, so the layout of Rgb in memory has no part in the digest.
std::uint64_t PaletteDigest(const Palette& palette) {
  std::string bytes;
  for (const Rgb& c : palette) {
    bytes.push_back(static_cast<char>(c.r));
    bytes.push_back(static_cast<char>(c.g));
    bytes.push_back(static_cast<char>(c.b));
  }
  return Digest(bytes);
}

}  // namespace kelmo::recording

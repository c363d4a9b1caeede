// The recording's reader, fed arbitrary bytes: a recording it takes is one it could have
// written (it writes it back, and that text reads back the same), within every bound it
// keeps; one it refuses is refused on a line of the text, with one line of words.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/replay/recording.h"
#include "tests/fuzz/fuzz_targets.h"

int FuzzRecordingReader(const std::uint8_t* data, std::size_t size) {
  using namespace kelmo::recording;
  const std::vector<std::string> carried = {"tolva.fil", "tolvatt.dat"};
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ReadResult read = Read(text, carried);
  if (!read.error.empty()) {
    CHECK(read.error.find('\n') == std::string::npos);
    const auto lines = std::count(text.begin(), text.end(), '\n');
    CHECK(read.line >= 0 && read.line <= lines + 1);
    return 0;
  }
  const Recording& r = read.recording;
  CHECK(r.files.size() == carried.size());
  for (const CarriedFile& f : r.files) {
    CHECK(std::count(carried.begin(), carried.end(), f.name) == 1);
    CHECK(!f.bytes || f.bytes->size() <= kelmo::Files::kMostBytesRead);
  }
  double last = 0;
  for (const Event& e : r.events) {
    CHECK(e.model >= last);
    last = e.type == Event::Type::kJump ? e.to : e.model;
    CHECK(e.type != Event::Type::kJump || e.to > e.model);
    CHECK(e.type != Event::Type::kKey || (!e.key.empty() && e.key.size() <= kMostKeyBytes));
  }
  CHECK(!r.end || (r.end->model >= last && r.end->files.size() == carried.size()));
  CHECK(read.tally == TallyOf(r));

  const std::string written = Text(r);
  const ReadResult again = Read(written, carried);
  CHECK(again.error.empty());
  CHECK(again.recording == r);
  CHECK(Text(again.recording) == written);
  // Each line written is within the bound the reader keeps.
  std::size_t from = 0;
  for (std::size_t end; (end = written.find('\n', from)) != std::string::npos; from = end + 1)
    CHECK(end - from <= kMostLineBytes);
  return 0;
}

#include "app/replay_run.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/run_game.h"
#include "platform/replay/recording.h"
#include "platform/replay/replayer.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/window.h"
#include "platform/system_file.h"
#include "shell/play_to_end.h"
#include "state/game.h"

namespace kelmo {

namespace {

namespace fs = std::filesystem;

// A fresh directory of our own, removed at the end. Made as mkdtemp's users make theirs: in
// $TMPDIR, or in /tmp where that is unset, empty or no place one can be made (on Windows in
// the system's temporary folder).
class TemporaryDir {
 public:
  TemporaryDir() : bases_(TemporaryBases()) {
    for (const fs::path& base : bases_) {
      path_ = MakeUniqueDir(base, "kelmo-replay-", error_);
      if (!path_.empty()) return;
    }
  }
  ~TemporaryDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TemporaryDir(const TemporaryDir&) = delete;
  TemporaryDir& operator=(const TemporaryDir&) = delete;
  // Empty when none could be made; then Failure says why.
  const fs::path& path() const { return path_; }
  std::string Failure() const {
    std::string where;
    for (const fs::path& base : bases_) where += (where.empty() ? "" : " or ") + Utf8Of(base);
    return "cannot make a temporary directory in " + where + ": " + error_;
  }

 private:
  std::vector<fs::path> bases_;
  fs::path path_;
  std::string error_;
};

// The recording, open to be read twice (checked whole, then replayed): the file itself, or
// where it is no regular file (a pipe), a copy of it made as it is read the first time.
class RecordingInput {
 public:
  // False, having said why, when it cannot be read.
  bool Open(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "kelmo: cannot read " << Utf8Of(path) << ": " << std::strerror(errno) << '\n';
      return false;
    }
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
      in_ = std::move(in);
      return true;
    }
    spool_.emplace();
    if (spool_->path().empty()) {
      std::cerr << "kelmo: " << spool_->Failure() << '\n';
      return false;
    }
    const fs::path copy = spool_->path() / "recording";
    std::ofstream out(copy, std::ios::binary);
    // One byte past the bound is enough for the reader to refuse it.
    std::array<char, 64 * 1024> buffer{};
    for (std::size_t copied = 0; in && out && copied <= recording::kMostBytes;) {
      in.read(buffer.data(), buffer.size());
      out.write(buffer.data(), in.gcount());
      copied += static_cast<std::size_t>(in.gcount());
    }
    if (in.bad()) {
      std::cerr << "kelmo: cannot read " << Utf8Of(path) << ": " << std::strerror(errno) << '\n';
      return false;
    }
    out.close();
    if (!out) {
      std::cerr << "kelmo: cannot write a copy of " << Utf8Of(path) << " in " << Utf8Of(copy)
                << '\n';
      return false;
    }
    in_.open(copy, std::ios::binary);
    return true;
  }
  std::istream& Stream() { return in_; }
  bool Rewind() {
    in_.clear();
    return static_cast<bool>(in_.seekg(0));
  }

 private:
  std::optional<TemporaryDir> spool_;
  std::ifstream in_;
};

// The recording's events as the replay goes, from a second reading of its file: the first
// one checked it whole before anything was played, and this one must find the same.
class EventStream : public EventSource {
 public:
  EventStream(std::istream& in, const fs::path& path, const recording::ReadResult& checked)
      : reader_(in, carried_, false), path_(path), checked_(checked) {}

  std::optional<recording::Event> Take() override {
    if (std::optional<recording::Event> e = reader_.Next()) return e;
    const recording::ReadResult& again = reader_.Result();
    if (!again.error.empty() || again.tally != checked_.tally ||
        again.recording.end != checked_.recording.end)
      throw ReplayStopped{"the recording " + Utf8Of(path_) + " changed during the replay"};
    return std::nullopt;
  }

 private:
  const std::vector<std::string> carried_ = CarriedFiles();
  recording::StreamReader reader_;
  const fs::path path_;
  const recording::ReadResult& checked_;
};

// The directory of --dir, made when missing. One that holds anything is refused: the copies
// would be written over what it holds, a player's own files perhaps.
bool MakeReplayDir(const fs::path& dir) {
  try {
    MakeDataDir(dir);
  } catch (const DataDirError& e) {
    std::cerr << "kelmo: " << e.what() << '\n';
    return false;
  }
  std::error_code ec;
  const bool empty = fs::is_empty(dir, ec);
  if (ec) {
    std::cerr << "kelmo: cannot read the directory " << Utf8Of(dir) << ": " << ec.message() << '\n';
    return false;
  }
  if (!empty) {
    std::cerr << "kelmo: the directory " << Utf8Of(dir)
              << " is not empty; a replay puts its copies of the files only in a new or empty "
                 "directory\n";
    return false;
  }
  return true;
}

// The carried files, as the recorded run found them at its start.
bool PutFiles(const recording::Recording& r, const fs::path& dir) {
  for (const recording::CarriedFile& f : r.files) {
    if (!f.bytes) continue;
    const fs::path path = dir / f.name;
    std::ofstream out(path, std::ios::binary);
    out.write(f.bytes->data(), static_cast<std::streamsize>(f.bytes->size()));
    out.close();
    if (!out) {
      std::cerr << "kelmo: cannot write " << Utf8Of(path) << '\n';
      return false;
    }
  }
  return true;
}

int Replay(const Options& o) {
  RecordingInput input;
  if (!input.Open(*o.replay)) return 1;
  recording::ReadResult read = recording::Check(input.Stream(), CarriedFiles());
  if (!read.error.empty()) {
    std::cerr << "kelmo: " << Utf8Of(*o.replay);
    if (read.line > 0) std::cerr << ':' << read.line;
    std::cerr << ": " << read.error << '\n';
    return 1;
  }
  const recording::Recording& r = read.recording;

  // The copies it plays on: never the player's own files.
  std::optional<TemporaryDir> temporary;
  fs::path dir;
  if (o.dir) {
    if (!MakeReplayDir(*o.dir)) return 1;
    dir = *o.dir;
  } else {
    temporary.emplace();
    if (temporary->path().empty()) {
      std::cerr << "kelmo: " << temporary->Failure() << '\n';
      return 1;
    }
    dir = temporary->path();
  }
  if (!PutFiles(r, dir)) return 1;
  // The copies are the files from now on: their megabytes need not stay in memory as well.
  for (recording::CarriedFile& f : read.recording.files) {
    if (f.bytes) std::string().swap(*f.bytes);
  }
  if (!input.Rewind()) {
    std::cerr << "kelmo: cannot read " << Utf8Of(*o.replay) << " again\n";
    return 1;
  }
  EventStream events(input.Stream(), *o.replay, read);

  std::unique_ptr<SdlWindow> window;
  if (!o.headless) {
    WindowOptions w = WindowOptionsFor(o, dir);
    w.ignoreKeys = true;
    // Print Screen saves where it does in a game with these options: not into the copies,
    // which may be removed at the end.
    try {
      w.screenshotDir = DataDirFor(o);
    } catch (const DataDirError&) {
      w.screenshotDir = ".";
    }
    try {
      window = std::make_unique<SdlWindow>(w);
    } catch (const std::exception& e) {
      std::cerr << "kelmo: " << e.what() << '\n';
      return 1;
    }
  }
  Replayer replayer(r, read.tally, events, window.get());
  Platform platform(replayer, dir);
  platform.files.SetDurable(false);
  Game g(platform);
  std::string failure, verdict;
  int status = 0;
  try {
    status = PlayToEnd(g, failure);
  } catch (const ReplayStopped& stopped) {
    verdict = stopped.what;
  }
  // The game's own last words, as the recorded run said them.
  if (!failure.empty()) std::cerr << "kelmo: " << failure << '\n';
  if (verdict.empty() && !replayer.ClosedByViewer()) {
    std::vector<std::optional<std::string>> files;
    for (const recording::CarriedFile& f : r.files)
      files.push_back(recording::CarriedBytes(dir, f.name));
    try {
      verdict = replayer.Verdict(platform, status, files);
    } catch (const ReplayStopped& stopped) {
      verdict = stopped.what;
    }
  }
  int result = verdict.empty() ? 0 : 1;
  if (o.screenshot) {
    if (const Written shot = WriteScreenshot(*o.screenshot, platform.video, o.palette); !shot) {
      std::cerr << "kelmo: cannot write " << Utf8Of(*o.screenshot) << ": " << shot.error << '\n';
      result = 1;
    }
  }
  // The recorded run's exit status only where the replay reached its end as recorded.
  if (o.headless)
    std::cout << StandingText(g.s)
              << (verdict.empty() ? "status " + std::to_string(status) + '\n' : "");
  if (!verdict.empty()) std::cerr << "kelmo: " << verdict << '\n';
  return result;
}

}  // namespace

std::string StandingText(const GameState& s) {
  std::string text;
  for (int n = 1; n <= std::max(1, std::min(2, s.playerCount)); ++n) {
    const PlayerRecord& p = s.players[static_cast<std::size_t>(n)];
    text += "player " + std::to_string(n) + ": level " + std::to_string(p.level) + ", score " +
            std::to_string(p.score) + ", lives " + std::to_string(p.lives) + '\n';
  }
  return text;
}

int RunReplay(const Options& o) {
  // Whatever else goes wrong (the file system, memory) is said in a line, not an abort.
  try {
    return Replay(o);
  } catch (const std::exception& e) {
    std::cerr << "kelmo: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace kelmo

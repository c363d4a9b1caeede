#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/headless/headless.h"
#include "state/game.h"
#include "tests/support/sound_log.h"

namespace kelmo::test {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The scripted back end, with a look at the program every time it hands modelled time over:
// for what the screen shows while the program waits (a prompt's animation, a timed pause);
// and an ear for the sound.
class WatchedHeadless : public Headless {
 public:
  using Headless::Headless;
  std::function<void(double model, const Platform& p)> watch;
  SoundLog sound;  // the harness has the game's requests told to it too

  double Advance(double model, Platform& p) override {
    if (watch) watch(model, p);
    return Headless::Advance(model, p);
  }
  void PlayNotes(const std::vector<Note>& notes) override {
    sound.notes.insert(sound.notes.end(), notes.begin(), notes.end());
  }
};

// How a scripted run ended.
enum class Ended { kReturned, kScriptEnded, kProgramExit };

// The game on the headless back end, in a directory of its own.
struct Harness {
  // `clockOrigin`: what the game's clock reads at the start (0, so that runs repeat exactly).
  explicit Harness(double clockOrigin = 0);
  // The game on a back end over the scripted one (a recorder, say), made by `over` from the
  // scripted back end and the game's directory; on the scripted one when it makes none.
  using Over =
      std::function<std::unique_ptr<Backend>(Backend& scripted, const std::filesystem::path& dir)>;
  Harness(double clockOrigin, const Over& over);

  // Runs `f` until it returns, the script is used up and the program waits past the bound,
  // or the program ends.
  Ended Run(const std::function<void(Game&)>& f);

  // The text a row shows, read back from the pixels (see ScreenText).
  std::string Row(int row, int column = 1, int length = 80) const;
  // The colour of the glyph pixels of a cell; 0 when the cell is blank.
  int CellColour(int row, int column) const;
  // The colour numbers of the whole surface, row by row.
  std::vector<std::uint8_t> Pixels() const;
  // The contents of a file of the game's directory; empty when it does not exist.
  std::string FileText(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& contents) const;
  bool FileExists(const std::string& name) const;

  TempDir dir;
  WatchedHeadless backend;
  std::unique_ptr<Backend> over;  // what the game runs on, when not `backend` itself
  Platform platform;
  Game g;
  int exitStatus = -1;
};

// Names the cases of a parameterised test after their `what` member ("save over a game" →
// save_over_a_game), so that a failure says which case it was.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    std::string name;
    for (const char c : std::string(info.param.what))
      name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(info.index);
  }
};

}  // namespace kelmo::test

/*
 * Turns each entry of a scenario table into a recording plus the results a later replay can be
 * compared with. MakeRecording puts the entry's starting files in place, stacks a Recorder over a
 * Window over the scripted back end, lets the entry's script give its rules to a ScriptedPlayer,
 * and runs PlayToEnd. The rules and the window share one flag: a sight sets closeNow, and the
 * window's next Advance throws ProgramExit. The harness must exist before the script runs, because
 * building it creates the window that holds the flag.
 */
#include "tests/replay/scenarios.h"

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "app/replay_run.h"
#include "app/run_game.h"
#include "platform/replay/recorder.h"
#include "platform/sdl/screenshot.h"
#include "shell/play_to_end.h"
#include "store/saved_games.h"
#include "store/top_ten.h"
#include "tests/store/store_files.h"
#include "tests/support/harness.h"
#include "tests/support/scripted_player.h"

namespace kelmo::replaytest {

namespace {

using test::Both;
using test::InBonusStage;
using test::InPassageway;
using test::InPlay;
using test::InStage;
using test::Plan;
using test::ScriptedPlayer;
using test::Shows;
using test::Sight;

// The scripted back end with what a window adds: now and then the clock jumps, as when the
// program fell behind the wall clock, and the window can be closed.
class Window : public Backend {
 public:
  explicit Window(Backend& inner) : inner_(inner) {}
  // Set from inside a player's sight through the reference given to the script. It is read in
  // Advance alone, so a close asked for at another moment waits for the next Advance.
  bool closeNow = false;

  double Advance(double model, Platform& p) override {
    // Thrown before the inner back end is called, so no modelled time passes on the closing call.
    if (closeNow) throw ProgramExit{0};
    const double to = inner_.Advance(model, p);
    // The count goes up before the test: calls 1 to 1499 return the inner time as it is, and call
    // 1500 returns it plus 0.04, as do calls 3000, 4500 and so on.
    return ++calls_ % kJumpEvery == 0 ? to + kJump : to;
  }
  void WantKey(double model, Platform& p) override { inner_.WantKey(model, p); }
  double ClockOrigin() const override { return inner_.ClockOrigin(); }

 private:
  static constexpr int kJumpEvery = 1500;
  static constexpr double kJump = 0.04;
  Backend& inner_;
  long calls_ = 0;
};

const Sight kTitle = Shows(17, 31, "Select Game Option");
// The same words stand one column further left after a win than after a loss, and that column is
// all that tells the two prompts apart.
const Sight kPressAnyKeyWon = Shows(29, 24, "Press any key...");
const Sight kPressAnyKeyLost = Shows(29, 25, "Press any key...");

// One row of the table. An empty optional means that the file is not written, so the game starts
// without it.
struct Scenario {
  std::optional<std::string> savedGames, topTen;  // the files at the start
  // Queued in this order before the game starts.
  std::vector<std::string> titleKeys;
  // Sets the player's rules; `close` closes the window at the next call.
  std::function<void(test::Harness& h, ScriptedPlayer& player, bool& close)> script;
};

// The snake counts as stopped when the pixel one step ahead of its head is not colour 0. With the
// head at (100, 50) and a step of (2, 0), pixel (102, 50) decides. The sight keeps a reference to
// the harness, which must outlive it.
Sight Stopped(const test::Harness& h) {
  return [&h](const Video& v) {
    const GameState& s = h.g.s;
    return InPlay(v) && v.GetPixel(s.headX + s.stepX, s.headY + s.stepY) != 0;
  };
}

// A sight that closes the window once `sight` holds.
Sight CloseAt(Sight sight, bool& close) {
  // The result is false even when the inner sight holds: the sight works through its side effect
  // on the flag and never reports a match to the rule it belongs to.
  return [sight = std::move(sight), &close](const Video& v) {
    if (sight(v)) close = true;
    return false;
  };
}

// Built on the first call and kept for the whole process, so references into it stay valid. Being
// a map, it is walked in order of name, whatever the order of the entries below.
const std::map<std::string, Scenario>& Scenarios() {
  static const std::map<std::string, Scenario> scenarios = {
      // A practice level won, from a first start without files; closed at its end.
      {"won_level",
       {std::nullopt,
        std::nullopt,
        {"c"},
        [](test::Harness&, ScriptedPlayer& player, bool& close) {
          player.steerWhile = [] { return true; };
          player.Note("won", CloseAt(Shows(27, 27, "YOU WIN!!"), close));
        }}},
      // A saved game with one life: its level won, the next conceded, a name in the top ten,
      // and no more play: the program ends by itself.
      {"top_ten",
       {test::SavedGamesText({{"one life left", test::SavedPlayer(2, 1, 1, 5000, 1)}}),
        test::TopTenText({{"Max", 90000, 40}, {"Bea", 3000, 5}}),
        {"a", "b", "p"},
        [](test::Harness& h, ScriptedPlayer& player, bool&) {
          // Reads the level afresh at each call, so it turns false as soon as the player is no
          // longer on level 2.
          player.steerWhile = [&h] { return h.g.s.Player().level == 2; };
          player.Always("concede", InPlay, "c")
              .When("next level", kPressAnyKeyWon, {" "})
              .When("name", Shows(25, 31, "Enter your name: "), {"A", "d", "a", keys::kEnter})
              .When("play again", Shows(28, 23, "Do you want to play again? (y or n)"), {"n"});
        }}},
      // Level 9 won into the challenge stage of level 10, which the snake wins.
      {"challenge_stage",
       {test::SavedGamesText({{"level nine", test::SavedPlayer(9, 8, 3, 3000, 5)}}),
        test::TopTenText({{"Max", 90000, 40}}),
        {"a", "b", "p"},
        [](test::Harness& h, ScriptedPlayer& player, bool& close) {
          player.steerWhile = [&h] { return h.g.s.Player().level == 9; };
          player
              .Note("won", CloseAt(
                               [](const Video& v) {
                                 // An ordinary level shows the same words in the same place.
                                 // Without the InStage test, winning level 9 would already close
                                 // the window.
                                 return InStage(v) && v.RowText(27, 27, 9) == "YOU WIN!!";
                               },
                               close))
              .SteerPromptly("red spots", InStage,
                             [](const Video&) {
                               return Plan{{test::AtWindow}, ""};
                             })
              .Always("next level", kPressAnyKeyWon, " ");
        }}},
      // A win past 10,000 points gives a heart; H 2 opens the passageway, whose number the
      // snake runs into; closed at the first stop of the level it leads to.
      {"passageway",
       {test::SavedGamesText({{"near a heart", test::SavedPlayer(13, 12, 3, 9900, 5)}}),
        std::nullopt,
        {"a", "b", "p"},
        [](test::Harness& h, ScriptedPlayer& player, bool& close) {
          // The script returns before the game runs, so a local variable would be gone when the
          // sights are called. The shared pointer keeps the flag alive and common to both of them.
          auto passed = std::make_shared<bool>(false);
          player.steerWhile = [&h] { return h.g.s.Player().level == 13; };
          player
              .Note("passed",
                    [passed](const Video& v) { return *passed = *passed || InPassageway(v); })
              .Note("next",
                    CloseAt([passed, stopped = Stopped(h)](
                                const Video& v) { return *passed && !InStage(v) && stopped(v); },
                            close))
              .Always("next level", kPressAnyKeyWon, " ")
              .When("heart option", Both(Stopped(h), Shows(29, 46, "H")), {"h"})
              .When("passage", Shows(26, 5, "Select Heart Option:"), {"2"})
              .Steer("passageway", InPassageway,
                     [](const Video&) {
                       return Plan{{test::AtAnyNumber(3, 11)}, ""};
                     })
              .When("no save", Shows(27, 18, "Would you like to save your game?"), {"n"})
              .When("go on", Shows(27, 16, "Would you like to continue your game?"), {"y"});
        }}},
      // Levels from 33 on until a bonusBox the snake reaches; in the bonus stage it collects a
      // number, and the window is closed on the stage.
      {"bonus_stage",
       {[] {
          // SavedPlayer takes no heartsUsed here, so a lambda called on the spot sets the field
          // before the record becomes text.
          PlayerRecord saved = test::SavedPlayer(33, 20, 9, 50000, 5);
          saved.heartsUsed = 9;
          return test::SavedGamesText({{"high up", saved}});
        }(),
        std::nullopt,
        {"a", "b", "p"},
        [](test::Harness& h, ScriptedPlayer& player, bool& close) {
          auto staged = std::make_shared<bool>(false);
          // The start time of the level on which a box was last seen, used as that level's
          // identity; empty until the first box.
          auto boxLevel = std::make_shared<std::optional<double>>();
          player.Note("prepare", [staged](const Video& v) {
            // Remembers the announcement after it has gone, which switches the "to the box" rule
            // off from then on.
            return *staged = *staged || v.RowText(28, 20, 23) == "Prepare for Bonus Stage";
          });
          player
              .Note("collected", CloseAt(
                                     [](const Video& v) {
                                       // Collecting is read off row 27: column 70 must be blank
                                       // while column 71 holds a character.
                                       return InBonusStage(v) && v.RowText(27, 70, 1) == " " &&
                                              v.RowText(27, 71, 1) != " ";
                                     },
                                     close))
              .Steer("bonus stage", InBonusStage,
                     [](const Video&) {
                       return Plan{{test::AtAnyNumber(3, 9)}, ""};
                     })
              .Steer(
                  "to the box", [staged](const Video& v) { return InPlay(v) && !*staged; },
                  [&h, boxLevel](const Video& v) {
                    if (test::BonusBoxShown(v)) {
                      *boxLevel = h.g.s.startTime;
                      return Plan{{test::AtBonusBox, test::AtWindow}};
                    }
                    // Reached when no box is on the screen. If one was seen on this same level, it
                    // has gone, and the plan has no targets, just "h". On a level with another
                    // start time, or before any box was seen (an empty optional equals no number),
                    // the snake heads for the window.
                    if (*boxLevel == h.g.s.startTime) return Plan{{}, "h"};
                    return Plan{{test::AtWindow}};
                  })
              .Always("next level", kPressAnyKeyWon, " ")
              .Always("next level", kPressAnyKeyLost, " ");
        }}},
  };
  return scenarios;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps line ends as they are. The temporary stream closes at the end of the
  // statement, so the bytes have left it before the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

// What the player did, for a scenario that went wrong.
std::string Log(const ScriptedPlayer& player) {
  std::string log;
  for (const std::string& entry : player.log) log += (log.empty() ? "" : ", ") + entry;
  return log;
}

}  // namespace

const std::vector<std::string>& ScenarioNames() {
  // Follows the map's order, so bonus_stage comes first and won_level last.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, scenario] : Scenarios()) n.push_back(name);
    return n;
  }();
  return names;
}

std::string StoredName(const std::string& name, int format) {
  return name + (format == 1 ? "" : ".v" + std::to_string(format)) + ".rec";
}

Made MakeRecording(const std::string& name, const std::filesystem::path& expected, int format) {
  // Declared before the harness because the recorder's callback holds a reference to
  // made.recording and appends to it during the run.
  Made made;
  const auto found = Scenarios().find(name);
  if (found == Scenarios().end()) {
    made.error = "no scenario " + name;
    return made;
  }
  const Scenario& scenario = found->second;
  // Neither pointer owns anything: both point into the chain handed to the harness and are good
  // only while h lives.
  Window* window = nullptr;
  Recorder* recorder = nullptr;
  test::Harness h(0, [&](Backend& scripted, const std::filesystem::path& dir) {
    // The starting files are written before the Recorder is built over the same directory.
    if (scenario.savedGames) WriteBytes(dir / kSavedGamesFile, *scenario.savedGames);
    if (scenario.topTen) WriteBytes(dir / kTopTenFile, *scenario.topTen);
    // The recorder over the window over the script, as --record has it over the window.
    struct Chain : Backend {
      Chain(Backend& scripted, const std::filesystem::path& dir, std::string& text, int format)
          : window(scripted),
            recorder(
                window, [&text](std::string_view lines) { text += lines; }, dir, CarriedFiles(),
                format) {}
      double Advance(double model, Platform& p) override { return recorder.Advance(model, p); }
      void WantKey(double model, Platform& p) override { recorder.WantKey(model, p); }
      double ClockOrigin() const override { return recorder.ClockOrigin(); }
      // Must stay ahead of recorder: members are built in the order of declaration, and recorder
      // is given a reference to window.
      Window window;
      Recorder recorder;
    };
    auto chain = std::make_unique<Chain>(scripted, dir, made.recording, format);
    // Taken before ownership passes to the harness. The chain itself stays where it is on the
    // heap, so the addresses remain right.
    window = &chain->window;
    recorder = &chain->recorder;
    return chain;
  });
  ScriptedPlayer player(h);
  scenario.script(h, player, window->closeNow);
  for (const std::string& k : scenario.titleKeys) h.backend.Type(k);
  std::string failure;
  int status = 0;
  const test::Ended ended = h.Run([&](Game& g) { status = PlayToEnd(g, failure); });
  // Only a return from PlayToEnd with no failure text counts. An exit that escapes it, or a script
  // that runs out, gives an error, and nothing is written to `expected`.
  if (ended != test::Ended::kReturned || !failure.empty()) {
    made.error = name + ": the game did not end as scripted (" + Log(player) + ")" +
                 (failure.empty() ? "" : ": " + failure);
    return made;
  }
  recorder->End(h.platform, status);

  std::filesystem::create_directories(expected);
  if (!WriteScreenshot(expected / "screen.png", h.platform.video))
    made.error = "cannot write " + (expected / "screen.png").string();
  for (const std::string& file : CarriedFiles()) {
    // Removed first so that a copy from an earlier run can't survive when this game left no such
    // file.
    std::filesystem::remove(expected / file);
    if (const auto bytes = recording::CarriedBytes(h.dir.path(), file))
      WriteBytes(expected / file, *bytes);
  }
  WriteBytes(expected / "standing.txt",
             StandingText(h.g.s) + "status " + std::to_string(status) + '\n');
  return made;
}

}  // namespace kelmo::replaytest

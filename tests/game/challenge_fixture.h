#pragma once
// A challenge stage as PlayChallengeStage builds it, watched at every hand-over of modelled
// time: once the stage is built and before its snake's first step the test may draw its
// fixture and place the head; the screen at the stage's end is kept; the questions that
// follow are answered as the test says.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/challenge_stage.h"
#include "game/snake.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "tests/game/snake_stage.h"
#include "tests/game/stage_fixture.h"

namespace kelmo::test {

inline int LevelOfTheme(int theme) { return (theme - 8) * 10; }

const Sight kSaveQuestion = Shows(27, 18, "Would you like to save your game?   (Y or N)");
const Sight kGoOnQuestion = Shows(27, 16, "Would you like to continue your game?   (Y or N)");
const Sight kNewOrOver = Shows(22, 21, "Select an option below:");
const Sight kDescriptionPrompt = Shows(21, 21, "Enter a description for your game:");
const Sight kNamePrompt = Shows(25, 31, "Enter your name: ");

inline std::vector<std::string> KeysOf(std::string_view text) {
  std::vector<std::string> keys;
  for (const char c : text) keys.emplace_back(1, c);
  keys.push_back(keys::kEnter);
  return keys;
}

struct ChallengeRun : Harness {
  // Player 1 of a one-player game at the theme's level, as the offer leaves him: the flag
  // of the theme set, the tail ring cleared, Dark Land's red hidden.
  explicit ChallengeRun(int theme, double seed = 7, int difficulty = 1)
      : player(StagePlayer(*this, LevelOfTheme(theme), seed, difficulty)) {
    player.ChallengeDone(theme) = 1;
    g.s.stageTheme = theme;
    if (theme == 11) {
      g.video.SetPaletteEntry(1, 0);
      g.video.SetPaletteEntry(15, 0);
    }
    ClearTailRing(g);
    backend.waitBound = 120;
    backend.watch = [this](double model, const Platform&) { Look(model); };
    Answer("save", kSaveQuestion, {"n"});
    Answer("go on", kGoOnQuestion, {"y"});
  }
  ~ChallengeRun() { backend.watch = nullptr; }

  Ended Play(const std::function<void(Game&)>& f = PlayChallengeStage) { return Run(f); }

  // Typed whole each time `sight` comes to show, once nothing else waits to be typed. A
  // second answer for the same name replaces the first.
  void Answer(const std::string& name, Sight sight, std::vector<std::string> keys) {
    for (Reply& r : replies_) {
      if (r.name == name) {
        r = {name, std::move(sight), std::move(keys)};
        return;
      }
    }
    replies_.push_back({name, std::move(sight), std::move(keys)});
  }
  // Logs `name` each time `sight` comes to hold.
  void Note(const std::string& name, Sight sight) { notes_.push_back({name, std::move(sight)}); }

  // The fixture's tools, for atStart.
  void ClearField() { g.video.FillBox(2, 2, 638, 394, 0); }
  void Head(int x, int y, int dx, int dy) { StartSnakeAt(g.s, x, y, dx, dy); }
  void Pixel(int x, int y, int colour = 1) { g.video.SetPixel(x, y, colour); }
  void Enclose(int colour = 1) { EncloseHead(g, colour); }
  // All four directions refused already: the first stop that reaches the trap test ends the
  // stage.
  void Trapped() {
    GameState& s = g.s;
    s.blockedUp = s.blockedDown = s.blockedLeft = s.blockedRight = 1;
  }
  int Blocked() const {
    const GameState& s = g.s;
    return s.blockedUp + s.blockedDown + s.blockedLeft + s.blockedRight;
  }

  int Tunes(std::string_view tune) const {
    const auto& r = backend.sound.requests;
    return static_cast<int>(std::count_if(r.begin(), r.end(), [&](const SoundRequest& q) {
      return q.kind == SoundRequest::Kind::kTune && q.music == tune;
    }));
  }
  int AllTunes() const {
    const auto& r = backend.sound.requests;
    return static_cast<int>(std::count_if(r.begin(), r.end(), [](const SoundRequest& q) {
      return q.kind == SoundRequest::Kind::kTune;
    }));
  }
  int Tones(int frequency) const {
    const auto& r = backend.sound.requests;
    return static_cast<int>(std::count_if(r.begin(), r.end(), [&](const SoundRequest& q) {
      return q.kind == SoundRequest::Kind::kTone && q.frequency == frequency;
    }));
  }

  PlayerRecord& player;
  // Once, when "Bonus:" first shows: the stage is built, its snake not yet moved.
  std::function<void()> atStart;
  // At every look from the build until the stage's end shows.
  std::function<void(double model)> during;

  double startedAt = -1;
  Screen startScreen;
  double endedAt = -1;  // when "YOU WIN!!" or "You lose!!" first showed
  Screen endScreen;
  Palette endPalette{};
  bool won = false;
  // The names of the answers typed and of the notes, in order, with the time and the screen
  // of each one's first time.
  std::vector<std::string> log;
  std::map<std::string, double> firstAt;
  std::map<std::string, Screen> screens;

 private:
  struct Reply {
    std::string name;
    Sight sight;
    std::vector<std::string> keys;
    bool armed = true;
  };
  struct Noted {
    std::string name;
    Sight sight;
    bool held = false;
  };

  void Log(const std::string& name, double model, const Video& v) {
    log.push_back(name);
    if (firstAt.count(name) == 0) {
      firstAt[name] = model;
      screens[name] = ScreenOf(v);
    }
  }

  void Look(double model) {
    const Video& v = platform.video;
    if (startedAt < 0 && v.RowText(27, 63, 6) == "Bonus:") {
      startedAt = model;
      startScreen = ScreenOf(v);
      if (atStart) atStart();
    } else if (startedAt >= 0 && endedAt < 0) {
      const bool win = v.RowText(27, 27, 9) == "YOU WIN!!";
      if (win || v.RowText(28, 27, 10) == "You lose!!") {
        endedAt = model;
        endScreen = ScreenOf(v);
        endPalette = v.CurrentPalette();
        won = win;
      } else if (during) {
        during(model);
      }
    }
    for (Noted& n : notes_) {
      const bool held = n.sight(v);
      if (held && !n.held) Log(n.name, model, v);
      n.held = held;
    }
    const bool idle = backend.ScriptDone() && platform.keyboard.Queued() == 0;
    for (Reply& r : replies_) {
      if (!r.sight(v)) {
        r.armed = true;
      } else if (r.armed && idle) {
        r.armed = false;
        Log(r.name, model, v);
        for (const std::string& k : r.keys) backend.Type(k);
        return;
      }
    }
  }

  std::vector<Reply> replies_;
  std::vector<Noted> notes_;
};

// The number of pixels of `colour` in the rectangle.
inline int CountIn(const Screen& px, int colour, int x1 = 0, int y1 = 0, int x2 = kScreenWidth - 1,
                   int y2 = kScreenHeight - 1) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += PixelOf(px, x, y) == colour;
  return n;
}

// The start area of the stages, cleared before the frame is drawn.
inline bool InStartArea(int x, int y) { return x >= 280 && x <= 360 && y >= 368 && y <= 394; }

}  // namespace kelmo::test

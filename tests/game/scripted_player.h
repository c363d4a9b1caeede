#pragma once
// A player for whole levels and games: it looks at the screen each time the program hands
// modelled time over and, when nothing is typed or queued, types what the screen asks for.
// Keys go through the script, so they arrive as a real player's would: when the program
// next polls or waits.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "tests/support/harness.h"
#include "tests/support/screen_text.h"

namespace kelmo::test {

using Sight = std::function<bool(const Video&)>;
using Screen = std::vector<std::uint8_t>;

// Text and colour of a kept screen, as Harness::Row and CellColour read the live one.
inline std::string RowOf(const Screen& px, int row, int column = 1, int length = 80) {
  return ScreenRow([&px](int x, int y) { return px.at(y * kScreenWidth + x); }, row, column,
                   length);
}
inline int CellColourOf(const Screen& px, int row, int column) {
  int colour = 0;
  CellChar([&px](int x, int y) { return px.at(y * kScreenWidth + x); }, row, column, &colour);
  return colour;
}

// The text printed from a cell on; cheap enough to ask at every look.
inline Sight Shows(int row, int column, std::string text) {
  return [=](const Video& v) {
    return v.RowText(row, column, static_cast<int>(text.size())) == text;
  };
}

inline Sight Both(Sight a, Sight b) {
  return [=](const Video& v) { return a(v) && b(v); };
}

// The snake is in play: the key hints of the status bar are up, and the level has not ended
// (a practice level keeps them up while it shows how it ended).
inline bool InPlay(const Video& v) {
  return v.RowText(29, 53, 27) == "Pause, Sound, Concede, Quit" &&
         v.RowText(27, 27, 9) != "YOU WIN!!" && v.RowText(28, 27, 10) != "You lose!!";
}

// The first arrow of the fewest slides from (x, y) into the window, on the screen as it is
// now: a slide runs until the pixel ahead is not black, and it wins when that pixel is
// colour 2. Nothing when no way is open.
inline std::optional<std::string> WayToWindow(const Video& v, int x, int y) {
  struct Dir {
    int dx, dy;
    const std::string* key;
  };
  const Dir dirs[] = {{0, -1, &keys::kUp}, {-1, 0, &keys::kLeft}, {1, 0, &keys::kRight},
                      {0, 1, &keys::kDown}};
  std::vector<signed char> first(kScreenWidth * kScreenHeight, -1);  // per stop reached
  std::deque<std::pair<int, int>> queue{{x, y}};
  first[y * kScreenWidth + x] = 4;
  while (!queue.empty()) {
    const auto [cx, cy] = queue.front();
    queue.pop_front();
    for (int d = 0; d < 4; ++d) {
      int nx = cx + dirs[d].dx;
      int ny = cy + dirs[d].dy;
      if (v.GetPixel(nx, ny) != 0) continue;
      while (v.GetPixel(nx + dirs[d].dx, ny + dirs[d].dy) == 0) {
        nx += dirs[d].dx;
        ny += dirs[d].dy;
      }
      const int from = first[cy * kScreenWidth + cx];
      const int move = from == 4 ? d : from;
      if (v.GetPixel(nx + dirs[d].dx, ny + dirs[d].dy) == 2) return *dirs[move].key;
      signed char& seen = first[ny * kScreenWidth + nx];
      if (seen != -1) continue;
      seen = static_cast<signed char>(move);
      queue.emplace_back(nx, ny);
    }
  }
  return std::nullopt;
}

class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(Harness& h) : h_(h) {
    // Long enough for a whole level with its pauses; a run that hangs still ends.
    h.backend.waitBound = 200;
    h.backend.watch = [this](double model, const Platform&) { Look(model); };
  }
  ScriptedPlayer(const ScriptedPlayer&) = delete;
  ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;
  ~ScriptedPlayer() { h_.backend.watch = nullptr; }

  // Each time `sight` holds, the next of `keys`; then the rule rests. Rules are asked in the
  // order they were given.
  ScriptedPlayer& When(std::string name, Sight sight, std::vector<std::string> keys) {
    rules_.push_back({std::move(name), std::move(sight), std::move(keys), false, false});
    return *this;
  }
  // Each time `sight` holds, `key`, for ever.
  ScriptedPlayer& Always(std::string name, Sight sight, std::string key) {
    rules_.push_back({std::move(name), std::move(sight), {std::move(key)}, true, false});
    return *this;
  }
  // Logs `name` each time `sight` comes to hold; types nothing.
  ScriptedPlayer& Note(std::string name, Sight sight) {
    rules_.push_back({std::move(name), std::move(sight), {}, false, true});
    return *this;
  }

  // While this holds, the snake is steered into the window at every stop, before any rule.
  std::function<bool()> steerWhile;

  // Keys left to type: a rule whose key the program ignores for ever would otherwise keep the
  // run going; with none left the program waits and the run ends.
  int keysLeft = 1000;

  // The names of the rules that typed or noted, in order; a rule typing again in a row counts
  // once. "steer" stands for the steering, "no way" for a stop with no way to the window
  // (where the player concedes).
  std::vector<std::string> log;
  // Modelled time of each entry of the log, repeats included.
  std::vector<std::pair<std::string, double>> times;
  // The screen when each name of the log first typed or noted.
  std::map<std::string, Screen> screens;

 private:
  struct Rule {
    std::string name;
    Sight sight;
    std::vector<std::string> keys;
    bool forever;
    bool note;
    std::size_t next = 0;
    bool held = false;  // a note's sight, at the last look
  };

  void Log(const std::string& name, double model) {
    if (log.empty() || log.back() != name) log.push_back(name);
    times.emplace_back(name, model);
    if (screens.count(name) == 0) {
      const std::uint8_t* px = h_.platform.video.Pixels();
      screens.emplace(name, Screen(px, px + kScreenWidth * kScreenHeight));
    }
  }

  void Type(const std::string& name, const std::string& key, double model) {
    if (keysLeft == 0) return;
    --keysLeft;
    Log(name, model);
    h_.backend.Type(key);
    typed_ = true;
  }

  void Look(double model) {
    const Video& v = h_.platform.video;
    const bool changed = v.Version() != version_;
    version_ = v.Version();
    dirty_ = dirty_ || changed;
    if (changed) {
      for (Rule& r : rules_) {
        if (!r.note) continue;
        const bool held = r.sight(v);
        if (held && !r.held) Log(r.name, model);
        r.held = held;
      }
    }
    if (!h_.backend.ScriptDone() || h_.platform.keyboard.Queued() != 0) return;
    if (steerWhile && InPlay(v) && steerWhile()) {
      const GameState& s = h_.g.s;
      const int ahead = v.GetPixel(s.headX + s.stepX, s.headY + s.stepY);
      if (ahead == 0 || ahead == 2) return;  // running, or about to win
      if (const auto arrow = WayToWindow(v, s.headX, s.headY)) {
        Type("steer", *arrow, model);
      } else {
        Type("no way", "c", model);
      }
      return;
    }
    // A key that changed nothing on the screen may be asked for again.
    if (!dirty_ && !typed_) return;
    dirty_ = typed_ = false;
    for (Rule& r : rules_) {
      if (r.note || (!r.forever && r.next == r.keys.size()) || !r.sight(v)) continue;
      Type(r.name, r.keys[r.forever ? 0 : r.next++], model);
      return;
    }
  }

  Harness& h_;
  std::vector<Rule> rules_;
  std::uint64_t version_ = ~0ull;
  bool dirty_ = false;  // the screen changed since the rules were last asked
  bool typed_ = false;
};

}  // namespace kelmo::test

#pragma once
// A player for whole levels and games: it looks at the screen each time the program hands
// modelled time over and, when nothing is typed or queued, types what the screen asks for.
// Keys go through the script, so they arrive as a real player's would: when the program
// next polls or waits.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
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
inline Sight Shows(int row, int column, const std::string& text) {
  return
      [=](const Video& v) { return v.RowText(row, column, static_cast<int>(text.size())) == text; };
}

inline Sight Both(const Sight& a, const Sight& b) {
  return [=](const Video& v) { return a(v) && b(v); };
}

// The snake is in play: the key hints of the status bar are up, and the level has not ended
// (a practice level keeps them up while it shows how it ended).
inline bool InPlay(const Video& v) {
  return v.RowText(29, 53, 27) == "Pause, Sound, Concede, Quit" &&
         v.RowText(27, 27, 9) != "YOU WIN!!" && v.RowText(28, 27, 10) != "You lose!!";
}

// A stage runs: its own clock on row 26, and no status bar of a level beside it.
inline bool InStage(const Video& v) {
  return v.RowText(26, 1, 17) == "Time to beat: 30 " && v.RowText(26, 63, 6) != "Level:";
}
inline bool InPassageway(const Video& v) { return InStage(v) && v.RowText(27, 63, 6) != "Bonus:"; }
inline bool InBonusStage(const Video& v) { return InStage(v) && v.RowText(27, 63, 6) == "Bonus:"; }

// A white pixel below the window's row: the bonusBox is shown.
inline bool BonusBoxShown(const Video& v) {
  for (int y = 2; y < 395; ++y) {
    for (int x = 2; x < 639; ++x) {
      if (v.GetPixel(x, y) == 2) return true;
    }
  }
  return false;
}

// What running into a pixel of `colour` means to a snake that then stands at (x, y): only a
// stop, the end aimed at, or an end to keep away from.
enum class Meet { kStop, kGoal, kAvoid };
using Aim = std::function<Meet(int colour, int x, int y)>;

// The window, and anything else of colour 2.
inline Meet AtWindow(int colour, int, int) { return colour == 2 ? Meet::kGoal : Meet::kStop; }

// The bonusBox: colour 2 met below row 3; the window itself would only win the level. The
// box is reached through several stops, so the way keeps clear of the boxes whose stop moves
// the snake or changes the playfield (purple, brown, green) and of the grey death box.
inline Meet AtBonusBox(int colour, int, int y) {
  if (colour == 2) return y > 3 ? Meet::kGoal : Meet::kAvoid;
  return colour == 5 || colour == 6 || colour == 8 || colour == 10 ? Meet::kAvoid : Meet::kStop;
}

// Any of the numbers of a stage, printed in colours `first` .. `last`.
inline Aim AtAnyNumber(int first, int last) {
  return [=](int c, int, int) { return c >= first && c <= last ? Meet::kGoal : Meet::kStop; };
}

// One of the numbers of a stage: `colour` is the goal, the others would end the stage with
// the wrong number.
inline Aim AtNumber(int colour, int first, int last) {
  return [=](int c, int, int) {
    if (c == colour) return Meet::kGoal;
    return c >= first && c <= last ? Meet::kAvoid : Meet::kStop;
  };
}

// The first arrow of the fewest slides from (x, y) to a goal of `aim`, on the screen as it is
// now: a slide runs until the pixel ahead is not black, or is on the trail the slides before
// it in the plan leave (the tail stays long enough to be a wall). Nothing when no way is open.
inline std::optional<std::string> WayTo(const Video& v, int x, int y, const Aim& aim) {
  struct Dir {
    int dx, dy;
    const std::string* key;
  };
  const Dir dirs[] = {
      {0, -1, &keys::kUp}, {-1, 0, &keys::kLeft}, {1, 0, &keys::kRight}, {0, 1, &keys::kDown}};
  struct Stop {
    int x, y;
    int parent;  // the stop the slide here came from; -1 at the start
    int first;   // the direction of the plan's first slide
  };
  std::vector<Stop> stops{{x, y, -1, -1}};
  std::vector<bool> seen(kScreenWidth * kScreenHeight, false);
  seen[y * kScreenWidth + x] = true;
  // The fewest steps from stop `i` along (dx, dy) onto the trail of the slides up to it, or
  // INT_MAX: one test for each slide of the plan, not one for each pixel of the slide.
  const auto trailAhead = [&stops](int i, int dx, int dy) {
    const int step = dx + dy;
    const int along = dx != 0 ? stops[i].x : stops[i].y;
    const int across = dx != 0 ? stops[i].y : stops[i].x;
    int nearest = std::numeric_limits<int>::max();
    for (int j = i; stops[j].parent != -1; j = stops[j].parent) {
      const Stop& to = stops[j];
      const Stop& from = stops[to.parent];
      const auto [acrossLo, acrossHi] =
          dx != 0 ? std::minmax(from.y, to.y) : std::minmax(from.x, to.x);
      if (across < acrossLo || across > acrossHi) continue;
      const auto [lo, hi] = dx != 0 ? std::minmax(from.x, to.x) : std::minmax(from.y, to.y);
      const int k = step > 0 ? std::max(1, lo - along) : std::max(1, along - hi);
      if (step > 0 ? along + k <= hi : along - k >= lo) nearest = std::min(nearest, k);
    }
    return nearest;
  };
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const int cx = stops[i].x;
    const int cy = stops[i].y;
    for (int d = 0; d < 4; ++d) {
      const int dx = dirs[d].dx;
      const int dy = dirs[d].dy;
      const int trail = trailAhead(static_cast<int>(i), dx, dy);
      // The pixel `k` steps on is black and short of the trail.
      const auto open = [&](int k) {
        return k < trail && v.GetPixel(cx + k * dx, cy + k * dy) == 0;
      };
      if (!open(1)) continue;
      int k = 1;
      while (open(k + 1)) ++k;
      const int nx = cx + k * dx;
      const int ny = cy + k * dy;
      const int move = stops[i].first == -1 ? d : stops[i].first;
      // Running into its own trail only stops the snake.
      const int colour = k + 1 == trail ? 14 : v.GetPixel(nx + dx, ny + dy);
      const Meet meet = aim(colour, nx, ny);
      if (meet == Meet::kGoal) return *dirs[move].key;
      if (meet == Meet::kAvoid || seen[ny * kScreenWidth + nx]) continue;
      seen[ny * kScreenWidth + nx] = true;
      stops.push_back({nx, ny, static_cast<int>(i), move});
    }
  }
  return std::nullopt;
}

// The digits shown in each colour from `first` to `last` in rows 2 to 22, left to right and
// row by row: the numbers of a stage, each as much of it as later ones left uncovered.
inline std::map<int, std::string> NumbersShown(const std::function<int(int, int)>& colourAt,
                                               int first, int last) {
  std::map<int, std::string> numbers;
  for (int row = 2; row <= 22; ++row) {
    for (int column = 1; column <= 80; ++column) {
      int colour = 0;
      const char c = CellChar(colourAt, row, column, &colour);
      if (c >= '0' && c <= '9' && colour >= first && colour <= last) numbers[colour] += c;
    }
  }
  return numbers;
}
inline std::map<int, std::string> NumbersShown(const Video& v, int first, int last) {
  return NumbersShown([&v](int x, int y) { return v.GetPixel(x, y); }, first, last);
}
inline std::map<int, std::string> NumbersShown(const Screen& px, int first, int last) {
  return NumbersShown([&px](int x, int y) { return px.at(y * kScreenWidth + x); }, first, last);
}

// What the player does at a stop: steer towards the first of the aims with a way open, or,
// with none, type `otherwise` (nothing when empty).
struct Plan {
  std::vector<Aim> aims;
  std::string otherwise = "c";
};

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

  // Whenever `where` holds and the snake stands, it follows the plan, made afresh at every
  // stop, before any rule. Steerings are asked after steerWhile, in the order given.
  ScriptedPlayer& Steer(std::string name, Sight where, std::function<Plan(const Video&)> plan) {
    steerings_.push_back({std::move(name), std::move(where), std::move(plan), false});
    return *this;
  }
  // As Steer, for stops that keep drawing while they wait for the key (the red spots of a
  // stage): the screen never stands still there, so the stop is answered at the first look.
  ScriptedPlayer& SteerPromptly(std::string name, Sight where,
                                std::function<Plan(const Video&)> plan) {
    steerings_.push_back({std::move(name), std::move(where), std::move(plan), true});
    return *this;
  }

  // Keys left to type: a rule whose key the program ignores for ever would otherwise keep the
  // run going; with none left the program waits and the run ends.
  int keysLeft = 1000;

  // The names of the rules that typed or noted, in order; a rule typing again in a row counts
  // once. "steer" stands for the steering of steerWhile, a steering's name for its own, "no way"
  // for a stop with no way to any aim (where the player types the plan's `otherwise`).
  std::vector<std::string> log;
  // Modelled time of each entry of the log, repeats included.
  std::vector<std::pair<std::string, double>> times;
  // The screen when each name of the log first typed or noted.
  std::map<std::string, Screen> screens;

 private:
  struct Steering {
    std::string name;
    Sight where;
    std::function<Plan(const Video&)> plan;
    bool promptly;
  };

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
      if (!changed)
        SteerAt(
            v, "steer", [](const Video&) { return Plan{{AtWindow}}; }, model);
      return;
    }
    for (const Steering& st : steerings_) {
      if (!st.where(v)) continue;
      if (!changed || (st.promptly && model >= promptAgainAt_)) {
        SteerAt(v, st.name, st.plan, model);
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

  // At a stop, the first arrow towards the first aim of the plan with a way open. Asked only
  // when the screen is as it was at the last look (the program has drawn what the stop
  // draws, a bonusBox going or coming, and waits for the key), or promptly.
  void SteerAt(const Video& v, const std::string& name,
               const std::function<Plan(const Video&)>& makePlan, double model) {
    const GameState& s = h_.g.s;
    const int ahead = v.GetPixel(s.headX + s.stepX, s.headY + s.stepY);
    if (ahead == 0) return;  // running
    if (v.Version() == steeredAt_) return;
    const Plan plan = makePlan(v);
    for (const Aim& aim : plan.aims) {
      if (aim(ahead, s.headX, s.headY) == Meet::kGoal) return;  // about to get there
    }
    for (const Aim& aim : plan.aims) {
      if (const auto arrow = WayTo(v, s.headX, s.headY, aim)) {
        Type(name, *arrow, model);
        return;
      }
    }
    if (!plan.otherwise.empty()) Type("no way", plan.otherwise, model);
    promptAgainAt_ = model + kPromptAgainAfter;
    // A key that leaves the snake standing is not answered again before the screen has
    // changed: the program may look away from the stop before it takes the key in.
    steeredAt_ = v.Version();
  }

  Harness& h_;
  std::vector<Steering> steerings_;
  std::uint64_t steeredAt_ = ~0ull;  // the screen's version when the steering last typed
  // A prompt steering that found no way looks again only this much later: a stop drawing
  // at every pass would otherwise have it search the whole playfield at every look.
  static constexpr double kPromptAgainAfter = 0.02;
  double promptAgainAt_ = 0;
  std::vector<Rule> rules_;
  std::uint64_t version_ = ~0ull;
  bool dirty_ = false;  // the screen changed since the rules were last asked
  bool typed_ = false;
};

}  // namespace kelmo::test

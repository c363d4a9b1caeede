#pragma once
// A player of the benchmarks: from the title screen on, a practice game started, steered and
// conceded, over and over, a key at each wait for one once `gap` modelled seconds have passed
// since the last.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace kelmo::bench {

inline const std::vector<std::string> kPracticeKeys = {
    "c", keys::kUp, keys::kLeft, keys::kDown, keys::kRight, " ", "c", " "};

class PracticeTypist : public Backend {
 public:
  explicit PracticeTypist(double gap) : gap_(gap) {}
  void WantKey(double model, Platform& p) override {
    if (model < next_) return;
    p.keyboard.Press(kPracticeKeys[presses_++ % kPracticeKeys.size()]);
    next_ = model + gap_;
  }

 private:
  double gap_;
  std::size_t presses_ = 0;
  double next_ = 0;
};

}  // namespace kelmo::bench

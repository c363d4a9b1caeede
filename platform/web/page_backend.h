#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace kelmo {

// The page's back end (the browser build only): the surface drawn on the page's canvas, the
// keys its script hands over, the tone generator through Web Audio, and the wall clock of the
// page. While the program is ahead of the wall clock it gives the browser its turn
// (ASYNCIFY), woken early by a key.
class WebBackend : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  double Advance(double model, Platform& p) override;
  double ClockOrigin() const override { return origin_; }
  void PlayNotes(const std::vector<Note>& notes) override;

  // Files of `dir` that the page keeps in the browser's storage: each change the game makes
  // to one is written through there.
  void WatchFiles(std::string dir, std::vector<std::string> names);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  double origin_ = 0;
};

}  // namespace kelmo

// The window back end under a real X server, driven by run_window_test.sh:
//
//   kelmo_window_probe run DIR KEYS   opens the window at scale 1, draws the test picture,
//                                     echoes KEYS key presses on row 5, then writes DIR/ready
//                                     and waits until the window is closed (exit 0) or a
//                                     minute has passed (exit 3); every key is also added to
//                                     DIR/keys, one a line
//   kelmo_window_probe check FILE.xwd SCALE ECHO
//                                     checks a screenshot of that window: the picture with
//                                     ECHO on row 5, at SCALE, centred on black
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/sdl_window.h"
#include "tests/window/xwd.h"

namespace kelmo {
namespace {

constexpr int kEchoRow = 5;
const std::string kTitle = "KELMO WINDOW TEST";

// Boxes of distinct colours; entry 1 is changed to red 55 and entry 15 to bright magenta, so
// the check sees the palette reach the window.
void DrawPicture(Video& v) {
  v.SetGraphicsMode();
  v.FillBox(40, 100, 199, 179, 4);
  v.FillBox(220, 100, 379, 179, 10);
  v.FillBox(400, 100, 559, 179, 9);
  v.FillBox(40, 200, 199, 279, 1);
  v.FillBox(379, 279, 220, 200, 15);  // corners in the other order
  v.FillBox(0, 470, 639, 479, 14);    // the bottom edge, to catch a shifted picture
  v.SetPaletteEntry(1, 55);
  v.SetPaletteEntry(15, 63 + 65536L * 63);
  v.SetTextColour(14);
  v.Locate(3, 1);
  v.PrintText(kTitle, false);
}

// A key as the echo shows it: printable characters as they are, others as their codes.
std::string Describe(const std::string& key) {
  if (key.size() == 1 && key[0] >= ' ' && key[0] < 127) return key;
  std::string s;
  for (unsigned char c : key) s += (s.empty() ? "" : ",") + std::to_string(c);
  return s;
}

int Run(const std::string& dir, int keys) {
  SdlWindow window(1);
  Platform p(window);
  DrawPicture(p.video);
  std::ofstream log(dir + "/keys");
  const double end = p.clock.Model() + 60;
  auto next = [&] {
    std::string key;
    while (key.empty()) {
      if (p.clock.Model() > end) throw ProgramExit{3};
      key = p.keyboard.PollKey();
    }
    log << Describe(key) << std::endl;
    return key;
  };
  std::string echo;
  for (int got = 0; got < keys; ++got) {
    echo += (echo.empty() ? "" : " ") + Describe(next());
    p.video.Locate(kEchoRow, 1);
    p.video.PrintText(echo, false);
  }
  p.clock.Hold(0.5);  // long enough to be presented
  std::ofstream(dir + "/ready") << echo << '\n';
  for (;;) next();  // until the window is closed, or the time is up
}

int Check(const std::string& file, int scale, const std::string& echo) {
  const test::Screenshot shot = test::ReadXwd(file);
  const test::Placement at = test::PlaceSurface(shot);
  int faults = 0;
  auto fault = [&](const std::string& what) {
    if (++faults <= 10) std::fprintf(stderr, "%s\n", what.c_str());
  };
  if (at.scale != scale) {
    fault("the screenshot is " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
          ", not a window at scale " + std::to_string(scale));
    return 1;
  }

  // What the window should show, drawn by the same code on the headless back end.
  Headless headless;
  Platform expected(headless);
  DrawPicture(expected.video);
  expected.video.Locate(kEchoRow, 1);
  expected.video.PrintText(echo, false);
  const Palette& palette = expected.video.CurrentPalette();

  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const int sx = (x - at.left) / at.scale, sy = (y - at.top) / at.scale;
      const bool inside = x >= at.left && y >= at.top && sx < kScreenWidth && sy < kScreenHeight;
      std::uint32_t want = 0;
      if (inside) {
        const Rgb c = palette[expected.video.GetPixel(sx, sy)];
        want = std::uint32_t{ToByte(c.r)} << 16 | std::uint32_t{ToByte(c.g)} << 8 | ToByte(c.b);
      }
      const std::uint32_t got = shot.At(x, y);
      if (got != want) {
        char line[160];
        std::snprintf(line, sizeof line, "screen (%d,%d) %s (%d,%d): %06x, expected %06x", x, y,
                      inside ? "surface" : "border", sx, sy, got, want);
        fault(line);
      }
    }
  }
  // The text read back from the screenshot alone, as kelmo_xwd_text does.
  const std::string title = test::ShotRow(shot, at, 3).substr(0, kTitle.size());
  if (title != kTitle) fault("row 3 reads \"" + title + "\"");
  const std::string keys = test::ShotRow(shot, at, kEchoRow).substr(0, echo.size());
  if (keys != echo) fault("row 5 reads \"" + keys + "\", expected \"" + echo + "\"");
  if (faults > 0) {
    std::fprintf(stderr, "%d faults at scale %d\n", faults, scale);
    return 1;
  }
  std::printf("scale %d: picture, text and keys as expected\n", scale);
  return 0;
}

}  // namespace
}  // namespace kelmo

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run" && argc == 4) return kelmo::Run(argv[2], std::atoi(argv[3]));
    if (mode == "check" && argc == 5)
      return kelmo::Check(argv[2], std::atoi(argv[3]), argv[4]);
    std::fprintf(stderr,
                 "usage: kelmo_window_probe run DIR KEYS | check FILE.xwd SCALE ECHO\n");
    return 2;
  } catch (const kelmo::ProgramExit& e) {
    if (e.status == 3) std::fprintf(stderr, "kelmo_window_probe: the window was not closed\n");
    return e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelmo_window_probe: %s\n", e.what());
    return 1;
  }
}

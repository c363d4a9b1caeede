// The game in its window with SDL's virtual game controllers, driven by run_pad_test.sh:
//
//   kelmo_pad_game FIFO [kelmo's options]
//
// plays as kelmo does, while a thread reads commands from FIFO, one a line, and works the
// virtual devices as a player's would change (after each change the window is woken, as the
// device's file wakes it for a real one). Each command done is printed ("done attach pad"):
//   attach pad        a game controller (SDL's standard buttons and axes)
//   attach joystick   a device SDL knows only as a joystick: 2 axes, 4 buttons, a hat
//   detach            the one attached last is unplugged
//   button N 0|1      button N of the device let go or pressed
//   axis N VALUE      axis N at VALUE (-32768 .. 32767)
//   hat N VALUE       hat N at VALUE (SDL_HAT_*)
#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/run_game.h"
#include "platform/sdl/controller.h"

namespace {

void Drive(const std::string& fifo) {
  std::vector<std::pair<int, SDL_Joystick*>> attached;  // device index, our handle on it
  for (;;) {
    std::ifstream in(fifo);  // waits for a writer
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string command, kind;
      int n = 0, value = 0;
      words >> command;
      bool ok = true;
      if (command == "attach") {
        words >> kind;
        const int index =
            kind == "pad"
                ? SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                            SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0)
                : SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
        SDL_Joystick* j = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        ok = j != nullptr;
        if (ok) attached.emplace_back(index, j);
      } else if (command == "detach" && !attached.empty()) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(attached.back().second);
        SDL_JoystickClose(attached.back().second);
        // The index may have moved since: find it by the instance.
        int index = -1;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
          if (SDL_JoystickGetDeviceInstanceID(i) == id) index = i;
        ok = SDL_JoystickDetachVirtual(index) == 0;
        attached.pop_back();
      } else if (!attached.empty() && words >> n >> value) {
        SDL_Joystick* j = attached.back().second;
        if (command == "button")
          ok = SDL_JoystickSetVirtualButton(j, n, Uint8(value)) == 0;
        else if (command == "axis")
          ok = SDL_JoystickSetVirtualAxis(j, n, Sint16(value)) == 0;
        else if (command == "hat")
          ok = SDL_JoystickSetVirtualHat(j, n, Uint8(value)) == 0;
        else
          ok = false;
      } else {
        ok = false;
      }
      kelmo::WakeControllers();
      std::cout << (ok ? "done " : "failed ") << line
                << (ok ? "" : std::string(": ") + SDL_GetError()) << std::endl;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: kelmo_pad_game FIFO [kelmo's options]\n";
    return 2;
  }
  std::vector<std::string> args{"kelmo"};
  args.insert(args.end(), argv + 2, argv + argc);
  const kelmo::ParsedCommandLine parsed = kelmo::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << parsed.error << '\n';
    return 2;
  }
  std::thread(Drive, std::string(argv[1])).detach();
  const int status = kelmo::RunGame(parsed.options);
  std::cout.flush();
  std::_Exit(status);  // the driving thread may be inside SDL
}

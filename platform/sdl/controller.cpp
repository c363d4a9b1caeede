#include "platform/sdl/controller.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "platform/host/pad_keys.h"
#include "platform/platform.h"

namespace kelmo {

namespace {

std::atomic<Uint32> wakeEvent{0};
// A wake is queued and not yet handled: a burst of a device's changes needs only the one.
std::atomic<bool> wakeQueued{false};
// Readable while a wake is queued, for a window that sleeps on its window system's connection
// rather than in SDL's wait (which an event pushed by another thread would end).
std::atomic<int> wakeFd{-1};

void SignalWake() {
#ifdef __linux__
  const std::uint64_t one = 1;
  if (const int fd = wakeFd; fd >= 0 && write(fd, &one, sizeof one) < 0) {
  }  // a count already pending is readable as well
#endif
}

void ClearWake() {
#ifdef __linux__
  std::uint64_t count = 0;
  if (const int fd = wakeFd; fd >= 0 && read(fd, &count, sizeof count) < 0) {
  }  // nothing pending
#endif
}

double Axis(Sint16 value) { return value < 0 ? value / 32768.0 : value / 32767.0; }

std::optional<PadButton> FromSdl(Uint8 button) {
  using B = PadButton;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return B::kA;
    case SDL_CONTROLLER_BUTTON_B: return B::kB;
    case SDL_CONTROLLER_BUTTON_X: return B::kX;
    case SDL_CONTROLLER_BUTTON_Y: return B::kY;
    case SDL_CONTROLLER_BUTTON_BACK: return B::kBack;
    case SDL_CONTROLLER_BUTTON_GUIDE: return B::kGuide;
    case SDL_CONTROLLER_BUTTON_START: return B::kStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return B::kLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return B::kRightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return B::kLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return B::kRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return B::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return B::kDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return B::kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return B::kRight;
    default: return std::nullopt;
  }
}

PadKeys::Context Now(const Platform& p) { return {p.keyboard.InLineEntry(), p.keyboard.Presses()}; }

void Press(const std::vector<std::string>& typed, Platform& p) {
  for (const std::string& key : typed) p.keyboard.Press(key);
}

#ifdef __linux__
// A thread asleep in poll() on the open devices' files and on /dev/input (where new ones
// appear): whatever comes there wakes the window, which then has SDL read it. Each file here
// is a reader of its own, so what it reads is not taken from SDL's.
class DeviceWatch {
 public:
  DeviceWatch() {
    control_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (control_ < 0) return;
    added_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (added_ >= 0) inotify_add_watch(added_, "/dev/input", IN_CREATE | IN_ATTRIB | IN_DELETE);
    thread_ = std::thread([this] { Run(); });
  }
  ~DeviceWatch() {
    if (thread_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        stop_ = true;
      }
      Poke();
      thread_.join();
    }
    for (int fd : {control_, added_})
      if (fd >= 0) close(fd);
  }
  void Watch(std::vector<std::string> paths) {
    {
      std::lock_guard lock(mutex_);
      paths_ = std::move(paths);
      changed_ = true;
    }
    Poke();
  }

 private:
  void Poke() const {
    const std::uint64_t one = 1;
    if (control_ >= 0 && write(control_, &one, sizeof one) < 0) {
    }  // a count already pending wakes it as well
  }
  static void Drain(int fd) {
    char buffer[1024];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
  }
  void Run() {
    std::vector<int> devices;
    const auto closeAll = [&] {
      for (int fd : devices)
        if (fd >= 0) close(fd);
      devices.clear();
    };
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) break;
        if (changed_) {
          closeAll();
          for (const std::string& path : paths_)
            devices.push_back(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
          changed_ = false;
        }
      }
      std::vector<pollfd> fds{{control_, POLLIN, 0}, {added_, POLLIN, 0}};
      for (int fd : devices) fds.push_back({fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        // A poll that cannot wait would make this thread a spin; the window's own looks at
        // the devices, at least twice a second, still see them.
        break;
      }
      if (fds[0].revents) Drain(control_);
      bool wake = false;
      if (fds[1].revents) {
        Drain(added_);
        wake = true;
      }
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        wake = true;
        if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
          close(devices[i - 2]);  // lost: SDL will see it go
          devices[i - 2] = -1;
        } else {
          Drain(fds[i].fd);
        }
      }
      if (wake) WakeControllers();
    }
    closeAll();
  }

  int control_ = -1;
  int added_ = -1;
  std::mutex mutex_;
  std::vector<std::string> paths_;
  bool changed_ = false;
  bool stop_ = false;
  std::thread thread_;
};
#else
class DeviceWatch {
 public:
  void Watch(std::vector<std::string>) {}
};
#endif

}  // namespace

struct SdlControllers::Impl {
  struct Pad {
    SDL_GameController* controller = nullptr;  // or, known only as a joystick:
    SDL_Joystick* joystick = nullptr;
    PadKeys keys;
    double x = 0, y = 0;
    Uint8 hat = SDL_HAT_CENTERED;
  };

  void Added(int device, bool asController);
  void Removed(SDL_JoystickID id);
  void WatchOpen();
  bool Event(const SDL_Event& e, Platform& p);

  bool on = false;
  std::map<SDL_JoystickID, Pad> pads;
  std::unique_ptr<DeviceWatch> watch;
};

SdlControllers::SdlControllers() : impl_(std::make_unique<Impl>()) {
#ifdef __linux__
  // Left to SDL, a wait with a device open would look at it every millisecond; here the
  // devices' files wake the window instead. Elsewhere nothing would, so SDL keeps looking.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
#endif
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  impl_->on = true;
  if (wakeEvent == 0) wakeEvent = SDL_RegisterEvents(1);
#ifdef __linux__
  if (wakeFd < 0) wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
#endif
  impl_->watch = std::make_unique<DeviceWatch>();
}

SdlControllers::~SdlControllers() {
  if (!impl_->on) return;
  impl_->watch.reset();
  for (auto& [id, pad] : impl_->pads) {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    if (pad.joystick) SDL_JoystickClose(pad.joystick);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlControllers::WakeFd() const {
#ifdef __linux__
  return impl_->on ? wakeFd.load() : -1;
#else
  return -1;
#endif
}

void SdlControllers::Update() {
  if (!impl_->on) return;
  // Taken before the look, so that a wake signalled after it wakes the next sleep; one left
  // readable would end every sleep at once.
  ClearWake();
  SDL_JoystickUpdate();
}

void SdlControllers::Impl::WatchOpen() {
  std::vector<std::string> paths;
  for (auto& [id, pad] : pads) {
    SDL_Joystick* j = pad.controller ? SDL_GameControllerGetJoystick(pad.controller) : pad.joystick;
    if (const char* path = SDL_JoystickPath(j)) paths.emplace_back(path);
  }
  watch->Watch(std::move(paths));
}

void SdlControllers::Impl::Added(int device, bool asController) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
  if (id < 0 || pads.count(id)) return;
  Pad pad;
  if (asController) {
    pad.controller = SDL_GameControllerOpen(device);
    if (!pad.controller) return;
  } else {
    pad.joystick = SDL_JoystickOpen(device);
    if (!pad.joystick) return;
  }
  pads.emplace(id, pad);
  WatchOpen();
}

void SdlControllers::Impl::Removed(SDL_JoystickID id) {
  const auto it = pads.find(id);
  if (it == pads.end()) return;
  if (it->second.controller) SDL_GameControllerClose(it->second.controller);
  if (it->second.joystick) SDL_JoystickClose(it->second.joystick);
  pads.erase(it);
  WatchOpen();
}

bool SdlControllers::Handle(const SDL_Event& e, Platform& p) {
  if (!impl_->on) return false;
  if (e.type != wakeEvent) return impl_->Event(e, p);
  wakeQueued = false;  // before the look: a change after it wakes again
  SDL_JoystickUpdate();
  // What the devices did, now, rather than at the window's next look.
  SDL_Event c;
  while (SDL_PeepEvents(&c, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) > 0)
    impl_->Event(c, p);
  return true;
}

bool SdlControllers::Impl::Event(const SDL_Event& e, Platform& p) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Added(e.cdevice.which, true); return true;
    case SDL_JOYDEVICEADDED:
      if (!SDL_IsGameController(e.jdevice.which)) Added(e.jdevice.which, false);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEREMOVED: Removed(e.jdevice.which); return true;
    default: break;
  }
  if (e.type < SDL_JOYAXISMOTION || e.type > SDL_CONTROLLERSENSORUPDATE) return false;
  // Every event of a device names it in the same place.
  const auto it = pads.find(e.jbutton.which);
  if (it == pads.end()) return true;
  Impl::Pad& pad = it->second;
  const bool controller = pad.controller != nullptr;
  const PadKeys::Context now = Now(p);
  switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const auto b = FromSdl(e.cbutton.button))
        Press(pad.keys.Button(*b, e.type == SDL_CONTROLLERBUTTONDOWN, now), p);
      break;
    case SDL_CONTROLLERAXISMOTION:
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: pad.x = Axis(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_LEFTY: pad.y = Axis(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          Press(pad.keys.Trigger(PadButton::kLeftTrigger, Axis(e.caxis.value), now), p);
          return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          Press(pad.keys.Trigger(PadButton::kRightTrigger, Axis(e.caxis.value), now), p);
          return true;
        default: return true;
      }
      Press(pad.keys.Stick(pad.x, pad.y, now), p);
      break;
    // A device that is a game controller sends these too: only a joystick's count.
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (controller) break;
      if (const auto b = StandardPadButton(e.jbutton.button))
        Press(pad.keys.Button(*b, e.type == SDL_JOYBUTTONDOWN, now), p);
      break;
    case SDL_JOYAXISMOTION:
      if (controller || e.jaxis.axis > 1) break;
      (e.jaxis.axis == 0 ? pad.x : pad.y) = Axis(e.jaxis.value);
      Press(pad.keys.Stick(pad.x, pad.y, now), p);
      break;
    case SDL_JOYHATMOTION: {
      if (controller || e.jhat.hat != 0) break;
      const Uint8 was = pad.hat;
      pad.hat = e.jhat.value;
      const std::pair<Uint8, PadButton> sides[] = {{SDL_HAT_UP, PadButton::kUp},
                                                   {SDL_HAT_DOWN, PadButton::kDown},
                                                   {SDL_HAT_LEFT, PadButton::kLeft},
                                                   {SDL_HAT_RIGHT, PadButton::kRight}};
      for (auto [bit, b] : sides)
        if ((was & bit) != (pad.hat & bit))
          Press(pad.keys.Button(b, (pad.hat & bit) != 0, Now(p)), p);
      break;
    }
    default: break;
  }
  return true;
}

void WakeControllers() {
  if (wakeEvent == 0 || wakeQueued.exchange(true)) return;
  SDL_Event e{};
  e.type = wakeEvent;
  if (SDL_PushEvent(&e) != 1) {
    wakeQueued = false;
    return;
  }
  SignalWake();
}

}  // namespace kelmo

// SDL is not linked to the program: each SDL function the window code calls is defined here
// and forwards to SDL's own, looked up in libSDL2 when the first of them is called, that is
// when a window, the sound or a controller is first wanted. A headless replay, --version and
// --help never load SDL nor the forty-odd libraries it brings (X11, Wayland, ALSA,
// PulseAudio...), which would cost them more memory than all the rest of the program.
//
// Every definition takes its type from SDL's own declaration (a different one is a conflicting
// declaration of a C function, refused by the compiler), and a function called but left out of
// the list is refused by the linker, not found missing at run time. A test or benchmark that
// links SDL itself has these too: a lookup in SDL's own handle finds SDL's functions, never
// these, so both reach the one SDL, initialised once.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>

// Each function and its number of parameters (a wrong number is refused by the compiler). A
// function of varargs (SDL_SetError, SDL_Log) cannot be forwarded by a definition of this kind
// and is refused too: the window calls none.
#define KELMO_SDL_FUNCTIONS(X)             \
  X(SDL_CloseAudioDevice, 1)               \
  X(SDL_CreateRGBSurfaceWithFormatFrom, 6) \
  X(SDL_CreateRenderer, 3)                 \
  X(SDL_CreateTexture, 5)                  \
  X(SDL_CreateWindow, 6)                   \
  X(SDL_DestroyRenderer, 1)                \
  X(SDL_DestroyTexture, 1)                 \
  X(SDL_DestroyWindow, 1)                  \
  X(SDL_FillRect, 3)                       \
  X(SDL_FreeSurface, 1)                    \
  X(SDL_GameControllerClose, 1)            \
  X(SDL_GameControllerGetJoystick, 1)      \
  X(SDL_GameControllerOpen, 1)             \
  X(SDL_GetCurrentDisplayMode, 2)          \
  X(SDL_GetDisplayBounds, 2)               \
  X(SDL_GetDisplayUsableBounds, 2)         \
  X(SDL_GetError, 0)                       \
  X(SDL_GetHint, 1)                        \
  X(SDL_GetNumAudioDevices, 1)             \
  X(SDL_GetNumVideoDrivers, 0)             \
  X(SDL_GetRendererOutputSize, 3)          \
  X(SDL_GetVideoDriver, 1)                 \
  X(SDL_GetWindowDisplayIndex, 1)          \
  X(SDL_GetWindowFlags, 1)                 \
  X(SDL_GetWindowPosition, 3)              \
  X(SDL_GetWindowSize, 3)                  \
  X(SDL_GetWindowSurface, 1)               \
  X(SDL_GetWindowWMInfo, 2)                \
  X(SDL_InitSubSystem, 1)                  \
  X(SDL_IsGameController, 1)               \
  X(SDL_JoystickClose, 1)                  \
  X(SDL_JoystickGetDeviceInstanceID, 1)    \
  X(SDL_JoystickOpen, 1)                   \
  X(SDL_JoystickPath, 1)                   \
  X(SDL_JoystickUpdate, 0)                 \
  X(SDL_LoadFunction, 2)                   \
  X(SDL_LoadObject, 1)                     \
  X(SDL_LockAudioDevice, 1)                \
  X(SDL_LockSurface, 1)                    \
  X(SDL_LockTexture, 4)                    \
  X(SDL_MapRGB, 4)                         \
  X(SDL_OpenAudioDevice, 5)                \
  X(SDL_PauseAudioDevice, 2)               \
  X(SDL_PeepEvents, 5)                     \
  X(SDL_PumpEvents, 0)                     \
  X(SDL_PushEvent, 1)                      \
  X(SDL_Quit, 0)                           \
  X(SDL_QuitSubSystem, 1)                  \
  X(SDL_RaiseWindow, 1)                    \
  X(SDL_RegisterEvents, 1)                 \
  X(SDL_RenderClear, 1)                    \
  X(SDL_RenderCopy, 4)                     \
  X(SDL_RenderPresent, 1)                  \
  X(SDL_SetHint, 2)                        \
  X(SDL_SetRenderDrawColor, 5)             \
  X(SDL_SetWindowBordered, 2)              \
  X(SDL_SetWindowFullscreen, 2)            \
  X(SDL_SetWindowIcon, 2)                  \
  X(SDL_SetWindowMinimumSize, 3)           \
  X(SDL_SetWindowPosition, 3)              \
  X(SDL_SetWindowSize, 3)                  \
  X(SDL_ShowCursor, 1)                     \
  X(SDL_ShowSimpleMessageBox, 4)           \
  X(SDL_ShowWindow, 1)                     \
  X(SDL_UnloadObject, 1)                   \
  X(SDL_UnlockAudioDevice, 1)              \
  X(SDL_UnlockSurface, 1)                  \
  X(SDL_UnlockTexture, 1)                  \
  X(SDL_UpdateWindowSurface, 1)            \
  X(SDL_UpdateWindowSurfaceRects, 3)       \
  X(SDL_WaitEventTimeout, 2)               \
  X(SDL_WasInit, 1)

namespace kelmo {
namespace {

// The library's name as its package installs it (not the development link libSDL2.so).
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

enum Function : int {
#define KELMO_SDL_INDEX(name, arity) k##name,
  KELMO_SDL_FUNCTIONS(KELMO_SDL_INDEX)
#undef KELMO_SDL_INDEX
      kFunctions
};

constexpr const char* kNames[kFunctions] = {
#define KELMO_SDL_NAME(name, arity) #name,
    KELMO_SDL_FUNCTIONS(KELMO_SDL_NAME)
#undef KELMO_SDL_NAME
};

// SDL's functions, all of them or none: a library without one of them (an SDL older than the
// program needs) is as good as none.
struct Library {
  Library() {
    void* handle = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
      error = dlerror();
      return;
    }
    for (int i = 0; i < kFunctions; ++i) {
      functions[i] = dlsym(handle, kNames[i]);
      if (!functions[i]) {
        error = dlerror();
        for (void*& f : functions) f = nullptr;
        dlclose(handle);
        return;
      }
    }
  }

  void* functions[kFunctions] = {};
  std::string error;  // why SDL could not be loaded: what SDL_GetError says then
};

// Loaded at the first call from any thread, and kept to the end: SDL's threads and the
// window's last calls at exit may outlive any order of destruction.
const Library& Sdl() {
  static const Library* const library = new Library;
  return *library;
}

template <typename F>
struct Signature;
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Parameters = std::tuple<A...>;
};
template <typename F>
using Result = typename Signature<F>::Result;
template <typename F, std::size_t I>
using Parameter = std::tuple_element_t<I, typename Signature<F>::Parameters>;

// What a function returns when SDL could not be loaded: SDL's own word for a failure (-1 from
// an int, a null pointer, false, 0), and the reason from SDL_GetError. The window's start
// then fails at its init as it does where SDL finds no display.
template <typename R>
R Unloaded(Function f) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<R, const char*>) {
    return f == kSDL_GetError ? Sdl().error.c_str() : nullptr;
  } else if constexpr (std::is_same_v<R, int>) {
    return -1;
  } else {
    return R{};
  }
}

}  // namespace
}  // namespace kelmo

#define KELMO_SDL_PARAMETERS_0(name)
#define KELMO_SDL_PARAMETERS_1(name) kelmo::Parameter<decltype(&name), 0> a0
#define KELMO_SDL_PARAMETERS_2(name) \
  KELMO_SDL_PARAMETERS_1(name), kelmo::Parameter<decltype(&name), 1> a1
#define KELMO_SDL_PARAMETERS_3(name) \
  KELMO_SDL_PARAMETERS_2(name), kelmo::Parameter<decltype(&name), 2> a2
#define KELMO_SDL_PARAMETERS_4(name) \
  KELMO_SDL_PARAMETERS_3(name), kelmo::Parameter<decltype(&name), 3> a3
#define KELMO_SDL_PARAMETERS_5(name) \
  KELMO_SDL_PARAMETERS_4(name), kelmo::Parameter<decltype(&name), 4> a4
#define KELMO_SDL_PARAMETERS_6(name) \
  KELMO_SDL_PARAMETERS_5(name), kelmo::Parameter<decltype(&name), 5> a5
#define KELMO_SDL_ARGUMENTS_0
#define KELMO_SDL_ARGUMENTS_1 a0
#define KELMO_SDL_ARGUMENTS_2 a0, a1
#define KELMO_SDL_ARGUMENTS_3 a0, a1, a2
#define KELMO_SDL_ARGUMENTS_4 a0, a1, a2, a3
#define KELMO_SDL_ARGUMENTS_5 a0, a1, a2, a3, a4
#define KELMO_SDL_ARGUMENTS_6 a0, a1, a2, a3, a4, a5

#define KELMO_SDL_FORWARD(name, arity)                                                 \
  extern "C" kelmo::Result<decltype(&name)> name(KELMO_SDL_PARAMETERS_##arity(name)) { \
    using F = decltype(&name);                                                         \
    const auto f = reinterpret_cast<F>(kelmo::Sdl().functions[kelmo::k##name]);        \
    if (!f) return kelmo::Unloaded<kelmo::Result<F>>(kelmo::k##name);                  \
    return f(KELMO_SDL_ARGUMENTS_##arity);                                             \
  }
KELMO_SDL_FUNCTIONS(KELMO_SDL_FORWARD)

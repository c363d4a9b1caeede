/*
 * Talks to the X server behind an SDL window for what is asked of Xlib directly: handling its
 * errors, detecting a window manager and finding the window's place on the screen. Each public
 * function first gets the connection through X11Of and settles for a default when the window is
 * not on X11 or the library cannot be loaded. Builds whose SDL has no X11 driver get the plain
 * versions at the end.
 */
#include "platform/sdl_x11.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdio>

namespace kelmo {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// libX11 is loaded already (SDL's X11 driver uses it); its functions are looked up there so
// that the game needs no link to it of its own.
struct Xlib {
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                    unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  using TranslateCoordinates = Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*);

  // A failed load or lookup leaves its pointer null, so callers test Usable() before calling
  // through any of them.
  Xlib() {
    library = SDL_LoadObject("libX11.so.6");
    if (!library) return;
    internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(library, "XInternAtom"));
    getWindowProperty =
        reinterpret_cast<GetWindowProperty>(SDL_LoadFunction(library, "XGetWindowProperty"));
    free = reinterpret_cast<Free>(SDL_LoadFunction(library, "XFree"));
    translateCoordinates =
        reinterpret_cast<TranslateCoordinates>(SDL_LoadFunction(library, "XTranslateCoordinates"));
  }
  ~Xlib() {
    if (library) SDL_UnloadObject(library);
  }
  bool Usable() const { return internAtom && getWindowProperty && free && translateCoordinates; }

  void* library = nullptr;
  InternAtom internAtom = nullptr;
  GetWindowProperty getWindowProperty = nullptr;
  Free free = nullptr;
  TranslateCoordinates translateCoordinates = nullptr;
};

// The window's X11 connection and window, when it has them.
bool X11Of(SDL_Window* window, Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn which layout of the structure the caller was built with, so it
  // must be set before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

// Xlib's error handlers are the program's, not the connection's; these stay set until it ends.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IoErrorHandler = int (*)(Display*);
using GetErrorText = int (*)(Display*, int, char*, int);
// Null until EndOnX11Errors has looked it up, which OnX11Error allows for.
GetErrorText getErrorText = nullptr;

[[noreturn]] void EndWith(const char* line) {
  std::fprintf(stderr, "kelmo: %s\n", line);
  std::fflush(stderr);
  // Nothing of the window system can be taken down any more; exit() would try.
  _exit(1);
}

// Xlib calls this for a request the server rejected. It does not return, so the program stops at
// the first such error.
int OnX11Error(Display* display, XErrorEvent* e) {
  char name[128] = "";
  if (getErrorText) getErrorText(display, e->error_code, name, sizeof name);
  char line[256];
  std::snprintf(line, sizeof line, "the window system refused a request (%s); the game ends",
                name[0] ? name : "unknown error");
  EndWith(line);
}

int OnX11IoError(Display*) { EndWith("the connection to the display was lost; the game ends"); }

}  // namespace

void EndOnX11Errors(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Of(window, display, xwindow)) return;
  // Kept loaded: the handlers may run at any time until the program ends.
  void* library = SDL_LoadObject("libX11.so.6");
  if (!library) return;
  auto setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(
      SDL_LoadFunction(library, "XSetErrorHandler"));
  auto setIoErrorHandler = reinterpret_cast<IoErrorHandler (*)(IoErrorHandler)>(
      SDL_LoadFunction(library, "XSetIOErrorHandler"));
  // Looked up before the handlers are installed, so the first error can already be put into words.
  getErrorText = reinterpret_cast<GetErrorText>(SDL_LoadFunction(library, "XGetErrorText"));
  if (setErrorHandler) setErrorHandler(OnX11Error);
  if (setIoErrorHandler) setIoErrorHandler(OnX11IoError);
}

// Answers true when it cannot find out; false means X11 was asked and no window manager showed
// itself.
bool FullScreenByWindowManager(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Of(window, display, xwindow)) return true;
  const Xlib x;
  if (!x.Usable()) return true;
  // True asks for the atom only if it exists already, so the query does not create it.
  const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;  // no window manager ever announced itself
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads a single item from the root window, where a window manager leaves the id of its check
  // window.
  const int status = x.getWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                         XA_WINDOW, &type, &format, &items, &after, &data);
  // A missing property also returns Success, with type None, so the type and the count have to be
  // tested too.
  const bool found = status == Success && type == XA_WINDOW && items == 1;
  // Xlib allocated the data, so Xlib has to free it, while x still holds the library.
  if (data) x.free(data);
  return found;
}

SDL_Point WindowPosition(SDL_Window* window) {
  SDL_Point at{};
  SDL_GetWindowPosition(window, &at.x, &at.y);
  Display* display = nullptr;
  Window xwindow = 0, child = 0;
  if (!X11Of(window, display, xwindow)) return at;
  const Xlib x;
  int left = 0, top = 0;
  // Maps the window's own corner (0, 0) to root coordinates. If that fails, the position SDL
  // reported stands.
  if (x.Usable() && x.translateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0,
                                           &left, &top, &child))
    at = {left, top};
  return at;
}

#else

void EndOnX11Errors(SDL_Window*) {}

bool FullScreenByWindowManager(SDL_Window*) { return true; }

SDL_Point WindowPosition(SDL_Window* window) {
  SDL_Point at{};
  SDL_GetWindowPosition(window, &at.x, &at.y);
  return at;
}

#endif

}  // namespace kelmo

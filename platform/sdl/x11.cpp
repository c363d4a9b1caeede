#include "platform/sdl/x11.h"

#include <SDL_syswm.h>
#include <unistd.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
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
ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;
IoErrorHandler (*setIoErrorHandler)(IoErrorHandler) = nullptr;
GetErrorText getErrorText = nullptr;
Display* watched = nullptr;  // the window's connection
bool ending = false;

[[noreturn]] void EndWith(const char* line) {
  std::fprintf(stderr, "kelmo: %s\n", line);
  std::fflush(stderr);
  // Nothing of the window system can be taken down any more; exit() would try.
  _exit(1);
}

int OnX11Error(Display* display, XErrorEvent* e) {
  // SDL's second connection only wakes a waiting thread with an event sent to the window;
  // that fails once the window is gone, and SDL itself counts it as nothing.
  if (ending || (watched && display != watched)) return 0;
  char name[128] = "";
  if (getErrorText) getErrorText(display, e->error_code, name, sizeof name);
  char line[256];
  std::snprintf(line, sizeof line, "the window system refused a request (%s); the game ends",
                name[0] ? name : "unknown error");
  EndWith(line);
}

int OnX11IoError(Display*) { EndWith("the connection to the display was lost; the game ends"); }

void SetHandlers() {
  if (setErrorHandler) setErrorHandler(OnX11Error);
  if (setIoErrorHandler) setIoErrorHandler(OnX11IoError);
}

}  // namespace

void CatchX11Errors() {
  // Kept loaded: the handlers may run at any time until the program ends.
  void* library = SDL_LoadObject("libX11.so.6");
  if (!library) return;  // no X11 here
  setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(
      SDL_LoadFunction(library, "XSetErrorHandler"));
  setIoErrorHandler = reinterpret_cast<IoErrorHandler (*)(IoErrorHandler)>(
      SDL_LoadFunction(library, "XSetIOErrorHandler"));
  getErrorText = reinterpret_cast<GetErrorText>(SDL_LoadFunction(library, "XGetErrorText"));
  SetHandlers();
}

void EndOnX11Errors(SDL_Window* window) {
  Window xwindow = 0;
  if (!X11Of(window, watched, xwindow)) return;
  SetHandlers();  // over SDL's own, which would hand the error on to Xlib's report
}

void IgnoreX11Errors() { ending = true; }

bool FullScreenByWindowManager(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Of(window, display, xwindow)) return true;
  const Xlib x;
  if (!x.Usable()) return true;
  const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;  // no window manager ever announced itself
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = x.getWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                         XA_WINDOW, &type, &format, &items, &after, &data);
  const bool found = status == Success && type == XA_WINDOW && items == 1;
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
  if (x.Usable() && x.translateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0,
                                           &left, &top, &child))
    at = {left, top};
  return at;
}

X11Wait WaitForX11(SDL_Window* window, double seconds, int alsoFd) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Of(window, display, xwindow)) return X11Wait::kNotX11;
  static void* const library = SDL_LoadObject("libX11.so.6");  // kept for the program's life
  using EventsQueued = int (*)(Display*, int);
  static const auto eventsQueued =
      library ? reinterpret_cast<EventsQueued>(SDL_LoadFunction(library, "XEventsQueued"))
              : nullptr;
  if (!eventsQueued) return X11Wait::kNotX11;
  // Sent what is still to go out, and taken in what has come: events read off the connection
  // already (while waiting for a reply, say) would not wake the wait.
  if (eventsQueued(display, QueuedAfterFlush) > 0) return X11Wait::kSomething;
  pollfd fds[] = {{ConnectionNumber(display), POLLIN, 0}, {alsoFd, POLLIN, 0}};
  const int ms = static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000));
  // A signal (the end of the program asked for) ends it as an event does.
  return poll(fds, alsoFd >= 0 ? 2 : 1, ms) == 0 ? X11Wait::kNothing : X11Wait::kSomething;
}

struct X11Updates::Impl {
  using CreateGC = GC (*)(Display*, Drawable, unsigned long, XGCValues*);
  using FreeGC = int (*)(Display*, GC);
  using PutImage = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
  using InitImage = Status (*)(XImage*);
  using GetWindowAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  using SetForeground = int (*)(Display*, GC, unsigned long);
  using FillRectangle = int (*)(Display*, Drawable, GC, int, int, unsigned, unsigned);
  using Sync = int (*)(Display*, Bool);

  template <typename F>
  bool Load(F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return f != nullptr;
  }

  // The image header for the surface's pixels, which are the window's pixel values as they are
  // (for a direct-colour visual, as Xvfb's, too: SDL writes them so); false when they are not
  // in the window's format, which the server would refuse (and a refusal ends the game).
  bool Describe(SDL_Surface* surface) {
    // A new surface after a resize may come at the old one's address.
    if (surface == described && image.data == surface->pixels && image.width == surface->w &&
        image.height == surface->h && image.bytes_per_line == surface->pitch)
      return true;
    described = nullptr;
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4 || (visual.depth != 24 && visual.depth != 32) ||
        f->Rmask != visual.red_mask || f->Gmask != visual.green_mask ||
        f->Bmask != visual.blue_mask)
      return false;
    image = XImage{};
    image.width = surface->w;
    image.height = surface->h;
    image.format = ZPixmap;
    image.data = static_cast<char*>(surface->pixels);
    image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = visual.depth;
    image.bytes_per_line = surface->pitch;
    image.bits_per_pixel = 32;
    image.red_mask = visual.red_mask;
    image.green_mask = visual.green_mask;
    image.blue_mask = visual.blue_mask;
    if (!initImage(&image)) return false;
    described = surface;
    return true;
  }

  void* library = nullptr;
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  CreateGC createGC = nullptr;
  FreeGC freeGC = nullptr;
  PutImage putImage = nullptr;
  InitImage initImage = nullptr;
  GetWindowAttributes getWindowAttributes = nullptr;
  SetForeground setForeground = nullptr;
  FillRectangle fillRectangle = nullptr;
  Sync sync = nullptr;
  struct {
    int depth = 0;
    unsigned long red_mask = 0, green_mask = 0, blue_mask = 0;
  } visual;
  XImage image{};
  SDL_Surface* described = nullptr;  // the surface `image` describes
};

X11Updates::X11Updates(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Of(window, display, xwindow)) return;
  auto x = std::make_unique<Impl>();
  x->library = SDL_LoadObject("libX11.so.6");
  if (!x->library) return;
  x->display = display;
  x->window = xwindow;
  XWindowAttributes attributes{};
  if (!x->Load(x->createGC, "XCreateGC") || !x->Load(x->freeGC, "XFreeGC") ||
      !x->Load(x->putImage, "XPutImage") || !x->Load(x->initImage, "XInitImage") ||
      !x->Load(x->getWindowAttributes, "XGetWindowAttributes") ||
      !x->Load(x->setForeground, "XSetForeground") ||
      !x->Load(x->fillRectangle, "XFillRectangle") || !x->Load(x->sync, "XSync") ||
      !x->getWindowAttributes(display, xwindow, &attributes) || !attributes.visual ||
      (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor)) {
    SDL_UnloadObject(x->library);
    return;
  }
  x->visual.depth = attributes.depth;
  x->visual.red_mask = attributes.visual->red_mask;
  x->visual.green_mask = attributes.visual->green_mask;
  x->visual.blue_mask = attributes.visual->blue_mask;
  x->gc = x->createGC(display, xwindow, 0, nullptr);
  if (!x->gc) {
    SDL_UnloadObject(x->library);
    return;
  }
  impl_ = std::move(x);
}

X11Updates::~X11Updates() {
  if (!impl_) return;
  impl_->freeGC(impl_->display, impl_->gc);
  SDL_UnloadObject(impl_->library);
}

bool X11Updates::Send(SDL_Surface* surface, const SDL_Rect* rects, int count) {
  if (!impl_ || !impl_->Describe(surface)) return false;
  Impl& x = *impl_;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    x.putImage(x.display, x.window, x.gc, &x.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
               static_cast<unsigned>(r.h));
  }
  // Not flushed here: the next look at the connection sends them, before the next sleep and
  // at most a millisecond later while the game runs, and a flush of its own costs reads too.
  return true;
}

bool X11Updates::PaintBackground(SDL_Surface* surface, std::uint32_t background) {
  if (!impl_ || !impl_->Describe(surface)) return false;
  Impl& x = *impl_;
  x.setForeground(x.display, x.gc, background);
  x.fillRectangle(x.display, x.window, x.gc, 0, 0, static_cast<unsigned>(surface->w),
                  static_cast<unsigned>(surface->h));
  return true;
}

void X11Updates::PaintPart(const SDL_Rect& r, const std::uint32_t* pixels) {
  Impl& x = *impl_;
  XImage part = x.image;  // the surface's format, and Xlib's functions for it
  part.width = r.w;
  part.height = r.h;
  part.bytes_per_line = r.w * 4;
  part.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels));
  // Xlib has copied or written out the pixels when it returns.
  x.putImage(x.display, x.window, x.gc, &part, 0, 0, r.x, r.y, static_cast<unsigned>(r.w),
             static_cast<unsigned>(r.h));
}

void X11Updates::PaintEnd() {
  // Drawn before whatever comes next: the program goes on to work the picture need not wait
  // for, and the server should not wait for it either.
  impl_->sync(impl_->display, False);
}

#else

void CatchX11Errors() {}
void EndOnX11Errors(SDL_Window*) {}
void IgnoreX11Errors() {}

bool FullScreenByWindowManager(SDL_Window*) { return true; }

SDL_Point WindowPosition(SDL_Window* window) {
  SDL_Point at{};
  SDL_GetWindowPosition(window, &at.x, &at.y);
  return at;
}

X11Wait WaitForX11(SDL_Window*, double, int) { return X11Wait::kNotX11; }

struct X11Updates::Impl {};
X11Updates::X11Updates(SDL_Window*) {}
X11Updates::~X11Updates() = default;
bool X11Updates::Send(SDL_Surface*, const SDL_Rect*, int) { return false; }
bool X11Updates::PaintBackground(SDL_Surface*, std::uint32_t) { return false; }
void X11Updates::PaintPart(const SDL_Rect&, const std::uint32_t*) {}
void X11Updates::PaintEnd() {}

#endif

}  // namespace kelmo

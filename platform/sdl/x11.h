#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>

namespace kelmo {

// Whether a window manager that carries out full-screen requests looks after `window`: on X11
// one that announces itself on the root window (_NET_SUPPORTING_WM_CHECK); elsewhere SDL's
// full screen is taken to work. Without one, a request for full screen changes nothing on
// the screen, so the window has to cover the display by itself.
bool FullScreenByWindowManager(SDL_Window* window);

// Where the window is on the screen. SDL's own record can miss a move made by another
// program (on X11 it ignores one to 0,0 before any other), so on X11 this asks the server.
SDL_Point WindowPosition(SDL_Window* window);

// Where `window` lives on X11: an X error or a lost connection to the server (the window
// destroyed by another program, the server gone) ends the program with status 1 and one line
// on standard error, instead of Xlib's report. The game's files are whole at any moment, so
// nothing is left to save. CatchX11Errors comes before SDL's video starts, so that SDL, which
// puts Xlib's handler back when it ends, puts back ours; EndOnX11Errors once the window is
// open; IgnoreX11Errors when the window is taken down, after which errors no longer matter.
void CatchX11Errors();
void EndOnX11Errors(SDL_Window* window);
void IgnoreX11Errors();

// Waits up to `seconds` for the X server to send the window's connection something (a key,
// the window shown again or closed), for something already come in, or for a signal; at once
// when the window is not on X11. Events other threads push into SDL's queue do not end it.
enum class X11Wait { kNotX11, kNothing, kSomething };
// A readable `alsoFd` (when not -1) ends it as something come in.
X11Wait WaitForX11(SDL_Window* window, double seconds, int alsoFd = -1);

// A few rectangles of the window's own surface sent to an X11 window as they are: SDL's update
// waits for a round trip to the server each time (it must know the server has read its shared
// memory before the next drawing), which is most of what a small change such as a blinking
// cursor costs. These go out as plain image requests, copied at once, without waiting.
class X11Updates {
 public:
  explicit X11Updates(SDL_Window* window);
  ~X11Updates();
  X11Updates(const X11Updates&) = delete;
  X11Updates& operator=(const X11Updates&) = delete;

  // Sends the rectangles of `surface` (the window's, in its pixels); false when it cannot
  // (not X11, a format it does not know), and nothing was sent.
  bool Send(SDL_Surface* surface, const SDL_Rect* rects, int count);
  // A whole picture drawn without the surface: PaintBackground fills the window with pixel
  // value `background` (false when it cannot, as Send, and nothing was sent); after it has,
  // PaintPart puts `pixels` (rows of r.w pixels in the surface's format, done with once it
  // returns) over it at `r`, and PaintEnd waits until the server has drawn it all. A picture
  // mostly of one colour is then a fraction of the bytes of the whole surface, whose memory is
  // not touched.
  bool PaintBackground(SDL_Surface* surface, std::uint32_t background);
  void PaintPart(const SDL_Rect& r, const std::uint32_t* pixels);
  void PaintEnd();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelmo

// Finds a line of text drawn with one of the X server's own fonts in an xwd screenshot, such
// as the text of a message box that the window system's toolkit drew:
//   kelmo_x11_find_text FILE.xwd TEXT
// Exits 0 and names the font when the screenshot shows TEXT exactly in one colour, every
// other pixel of its box in another; 1 when no medium upright font of the server draws it
// there. The ASCII glyphs of a font are the same in its Latin-1 and Unicode versions.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tests/window/xwd.h"

namespace {

// Lower text is no text: a font of dots would match any speck.
constexpr int kSmallestText = 6;

// The pixels of `text` drawn in `font`: width, height and one flag a pixel.
struct Glyphs {
  int width = 0;
  int height = 0;
  std::vector<bool> set;
};

bool Draw(Display* display, const char* fontName, const std::string& text, Glyphs& mask) {
  XFontStruct* font = XLoadQueryFont(display, fontName);
  if (!font) return false;
  int direction = 0, ascent = 0, descent = 0;
  XCharStruct ink{};
  XTextExtents(font, text.data(), static_cast<int>(text.size()), &direction, &ascent, &descent,
               &ink);
  mask.width = ink.rbearing - ink.lbearing;
  mask.height = ink.ascent + ink.descent;
  if (mask.width <= 0 || mask.height < kSmallestText) {
    XFreeFont(display, font);
    return false;
  }
  const Window root = DefaultRootWindow(display);
  const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(mask.width),
                                      static_cast<unsigned>(mask.height), 1);
  XGCValues values{};
  values.font = font->fid;
  values.foreground = 0;
  GC gc = XCreateGC(display, pixmap, GCFont | GCForeground, &values);
  XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(mask.width),
                 static_cast<unsigned>(mask.height));
  XSetForeground(display, gc, 1);
  XDrawString(display, pixmap, gc, -ink.lbearing, ink.ascent, text.data(),
              static_cast<int>(text.size()));
  XImage* image = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(mask.width),
                            static_cast<unsigned>(mask.height), 1, ZPixmap);
  mask.set.assign(static_cast<std::size_t>(mask.width) * mask.height, false);
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      mask.set[static_cast<std::size_t>(y) * mask.width + x] = XGetPixel(image, x, y) != 0;
  XDestroyImage(image);
  XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  XFreeFont(display, font);
  return true;
}

bool Shows(const kelmo::test::Screenshot& shot, const Glyphs& mask, int left, int top) {
  std::uint32_t ink = 0;
  bool first = true;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      const std::uint32_t rgb = shot.At(left + x, top + y);
      if (mask.set[static_cast<std::size_t>(y) * mask.width + x]) {
        if (first) ink = rgb, first = false;
        if (rgb != ink) return false;
      }
    }
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (!mask.set[static_cast<std::size_t>(y) * mask.width + x] &&
          shot.At(left + x, top + y) == ink)
        return false;
  return !first;
}

bool Found(const kelmo::test::Screenshot& shot, const Glyphs& mask) {
  for (int top = 0; top + mask.height <= shot.height; ++top)
    for (int left = 0; left + mask.width <= shot.width; ++left)
      if (Shows(shot, mask, left, top)) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kelmo_x11_find_text FILE.xwd TEXT\n");
    return 2;
  }
  try {
    const kelmo::test::Screenshot shot = kelmo::test::ReadXwd(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the display");
    int count = 0;
    char** names = XListFonts(display, "-*-*-medium-r-*--*-*-*-*-*-*-iso8859-1", 4000, &count);
    int result = 1;
    for (int i = 0; i < count && result != 0; ++i) {
      Glyphs mask;
      if (Draw(display, names[i], argv[2], mask) && Found(shot, mask)) {
        std::printf("%s\n", names[i]);
        result = 0;
      }
    }
    if (names) XFreeFontNames(names);
    XCloseDisplay(display);
    if (result != 0) std::fprintf(stderr, "no font of the server draws \"%s\" there\n", argv[2]);
    return result;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelmo_x11_find_text: %s\n", e.what());
    return 1;
  }
}

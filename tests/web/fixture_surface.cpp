// Writes the surface the fixture page draws, as a script that sets `kelmoSurface`: the 16
// palette colours as 0xRRGGBB and the 480 rows of colour numbers, one hex digit a pixel.
// It is drawn with the game's own Video, so the reading of the page's pixels is proven on
// glyphs, lines and a changed palette entry before the page of the game exists.
//   kelmo_web_fixture_surface OUT.js
#include <cstdio>
#include <fstream>

#include "platform/palette.h"
#include "platform/video.h"

int main(int argc, char** argv) {
  using namespace kelmo;
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelmo_web_fixture_surface OUT.js\n");
    return 2;
  }
  Video v;
  v.SetGraphicsMode();
  v.SetTextColour(14);
  v.PrintAt(6, 36, " KELMO  ");
  v.SetTextColour(15);
  v.PrintAt(19, 27, "A - 1 Player");
  v.SetTextColour(11);
  v.PrintAt(29, 19, "Press a letter to choose an option");
  v.DrawBox(1, 1, 639, 395, 12);
  v.DrawLine(276, 1, 364, 1, 15);
  // Entry 4 set to a red the starting palette does not have.
  v.SetPaletteEntry(4, 55);
  v.FillBox(286, 370, 354, 373, 4);

  std::ofstream out(argv[1]);
  out << "var kelmoSurface = {\n  palette: [";
  const Palette& p = v.CurrentPalette();
  for (std::size_t i = 0; i < p.size(); ++i) {
    const unsigned rgb =
        unsigned{ToByte(p[i].r)} << 16 | unsigned{ToByte(p[i].g)} << 8 | unsigned{ToByte(p[i].b)};
    out << (i ? ", " : "") << rgb;
  }
  out << "],\n  rows: [\n";
  static const char kHex[] = "0123456789abcdef";
  for (int y = 0; y < kScreenHeight; ++y) {
    out << "    \"";
    for (int x = 0; x < kScreenWidth; ++x) out << kHex[v.GetPixel(x, y) & 15];
    out << (y + 1 < kScreenHeight ? "\",\n" : "\"\n");
  }
  out << "  ]\n};\n";
  return out ? 0 : 1;
}

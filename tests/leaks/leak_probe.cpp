// Leaks memory of its own through SDL, as a forgotten surface would: under the LeakSanitizer
// suppressions of the tests this must still be reported, so that they hide only the system's.
#include <SDL.h>

namespace {

void Forget() { SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888); }

}  // namespace

int main() {
  for (int i = 0; i < 4; ++i) Forget();
  return 0;
}

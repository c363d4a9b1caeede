// The floor of start-up: the least an SDL2 program does to show a picture. It opens a
// 640x480 window (or WIDTH x HEIGHT), draws one frame into the window's own surface (as the
// game does, without SDL's renderer), then sleeps in SDL_WaitEvent until it is closed.
// startup_bench runs it beside the game.
//
//   minimal_window [WIDTH HEIGHT]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 640;
  const int height = argc > 2 ? std::atoi(argv[2]) : 480;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
    return 1;
  }
  // A red frame on black, as the title screen starts.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const Uint32 red = SDL_MapRGB(surface->format, 255, 85, 85);
  const SDL_Rect edges[] = {{1, 1, width - 2, 1},
                            {1, height - 2, width - 2, 1},
                            {1, 1, 1, height - 2},
                            {width - 2, 1, 1, height - 2}};
  for (const SDL_Rect& r : edges) SDL_FillRect(surface, &r, red);
  SDL_UpdateWindowSurface(window);
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

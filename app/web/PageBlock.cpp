// The page's say over the game: while the page covers it (a phone held sideways shows the turn
// prompt), the game is paused as if its window had lost the focus, and takes it back after.
#include <SDL.h>
#include <emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE void bramble_set_page_blocked(int blocked) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window ? SDL_GetWindowID(window) : 0;
    e.window.event = Uint8(blocked ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_PushEvent(&e);
}

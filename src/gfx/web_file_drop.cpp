// Files dropped on the web page: the page copies each into its file system
// (scripts/web/index.html) and hands its path here, where it becomes the drop
// event a desktop window would get.

#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE void tessora_drop_file(const char* path) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window == nullptr) return;
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.windowID = SDL_GetWindowID(window);
    event.drop.file = SDL_strdup(path);
    if (SDL_PushEvent(&event) != 1) SDL_free(event.drop.file);
}

#endif  // __EMSCRIPTEN__

#include "gfx/busy_cursor.h"

#include <SDL.h>

namespace gfx {

struct BusyCursor::Impl {
    struct CursorFreer {
        void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
    };
    std::unique_ptr<SDL_Cursor, CursorFreer> cursor;
};

BusyCursor::BusyCursor() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    impl_ = std::make_unique<Impl>();
    impl_->cursor.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT));
    if (!impl_->cursor) return;
    // SDL hands the new cursor to the window system and flushes the request,
    // so it shows although no event is handled until the work is done.
    SDL_SetCursor(impl_->cursor.get());
}

BusyCursor::~BusyCursor() {
    if (!impl_ || !impl_->cursor) return;
    SDL_SetCursor(SDL_GetDefaultCursor());
}

}  // namespace gfx

#pragma once

#include "dialogs/dialogs.h"

namespace gfx {
class Window;
}

namespace dialogs {

// Dialogs are shown over the window while this lives, and over nothing once
// it has gone (the window is closed after it).
class DialogOwnerScope {
public:
    explicit DialogOwnerScope(gfx::Window& window) { set_dialog_owner(&window); }
    ~DialogOwnerScope() { set_dialog_owner(nullptr); }
    DialogOwnerScope(const DialogOwnerScope&) = delete;
    DialogOwnerScope& operator=(const DialogOwnerScope&) = delete;
};

}  // namespace dialogs

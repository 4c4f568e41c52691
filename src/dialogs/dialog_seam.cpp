// The seam through which the program reaches the dialogs, shared by the GTK
// and the Win32 implementations.

#include "dialogs/dialogs.h"

namespace dialogs {

Dialogs& dialogs() {
    static Dialogs instance;
    return instance;
}

}  // namespace dialogs

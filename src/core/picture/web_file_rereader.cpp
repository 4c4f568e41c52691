// The browser's twin of posix_file_rereader.cpp: its files are in the page's
// memory already, so the decoder is given the bytes whole, as on Windows.

#include <unistd.h>

#include "core/picture/posix_file_rereader.h"

namespace core {

std::unique_ptr<FileRereader> reread_open_file(int descriptor) {
    ::close(descriptor);
    return nullptr;
}

}  // namespace core

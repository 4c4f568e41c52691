#pragma once

#include <memory>

#include "core/picture/file_rereader.h"

namespace core {

// The Linux FileRereader of an open file, which it closes when it goes.
std::unique_ptr<FileRereader> reread_open_file(int descriptor);

}  // namespace core

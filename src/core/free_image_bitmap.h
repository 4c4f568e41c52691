#pragma once

#include <FreeImage.h>

#include <memory>

namespace core {

struct FreeImageUnloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

// Sole owner of one FreeImage bitmap; unloads it on every path.
using FreeImageBitmap = std::unique_ptr<FIBITMAP, FreeImageUnloader>;

}  // namespace core

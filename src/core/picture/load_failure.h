#pragma once

namespace core {

// Why a picture could not be loaded.
enum class LoadFailureKind {
    unreadable,          // missing, a folder, no permission
    unsupported_format,  // not a picture format the program reads, or not the one its name says
    damaged,             // recognised but could not be decoded
    too_large,           // more pixels than the program takes on
    cancelled,           // the caller stopped the load (core/picture/load_progress.h)
};

struct LoadFailure {
    LoadFailureKind kind = LoadFailureKind::damaged;
    // The picture's size as its header gives it (too_large only).
    long long width = 0;
    long long height = 0;
};

}  // namespace core

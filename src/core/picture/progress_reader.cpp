#include "core/picture/progress_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace core {

namespace {

// The bytes and the read position; the callbacks behave as FreeImage's own
// memory stream does (FreeImage_OpenMemory), so that the decoders see the
// same reads, short counts and seeks.
struct ReadState {
    const BYTE* data = nullptr;
    long length = 0;
    long position = 0;
    // The bytes the decoder has read so far, which only grows (the position
    // goes back and forth: a Targa's footer is read first).
    long long consumed = 0;
    LoadProgress* progress = nullptr;
};

ReadState& state_of(fi_handle handle) { return *static_cast<ReadState*>(handle); }

unsigned DLL_CALLCONV read_items(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    ReadState& state = state_of(handle);
    // A cancelled decode reads nothing more: the decoder takes it as the end of the data and stops.
    if (state.progress->cancelled()) return 0;
    auto* target = static_cast<BYTE*>(buffer);
    const long start = state.position;
    unsigned items = 0;
    for (; items < count; ++items) {
        const long remaining = state.length - state.position;
        if (remaining < static_cast<long>(size)) {
            if (remaining > 0) std::memcpy(target, state.data + state.position, static_cast<std::size_t>(remaining));
            state.position = state.length;
            break;
        }
        std::memcpy(target, state.data + state.position, size);
        state.position += static_cast<long>(size);
        target += size;
    }
    state.consumed = std::min<long long>(state.consumed + (state.position - start), state.length);
    state.progress->report(state.consumed, state.length);
    return items;
}

unsigned DLL_CALLCONV write_nothing(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV seek_to(fi_handle handle, long offset, int origin) {
    ReadState& state = state_of(handle);
    long from = 0;
    if (origin == SEEK_CUR) from = state.position;
    if (origin == SEEK_END) from = state.length;
    if (from + offset < 0) return -1;
    state.position = from + offset;
    return 0;
}

long DLL_CALLCONV tell_position(fi_handle handle) { return state_of(handle).position; }

}  // namespace

FreeImageBitmap load_reporting_reads(FREE_IMAGE_FORMAT format, const FileBytes& bytes, LoadProgress& progress) {
    // FreeImage's stream positions are longs, 32 bits on Windows.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
    ReadState state{bytes.data(), static_cast<long>(bytes.size()), 0, 0, &progress};
    FreeImageIO io{read_items, write_nothing, seek_to, tell_position};
    FreeImageBitmap bitmap(FreeImage_LoadFromHandle(format, &io, &state, 0));
    if (progress.cancelled()) bitmap.reset();
    return bitmap;
}

}  // namespace core

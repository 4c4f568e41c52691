#pragma once

// What a load is measured against: one decode of the file by the format's own
// library, read from disk first, into memory of its own; and a second core
// kept busy, so that a figure does not hang on an idle core.

#include <atomic>
#include <string>
#include <thread>

namespace bench {

// One libjpeg-turbo decode with its default (accurate) settings; false when
// libjpeg could not read the file.
bool decode_with_libjpeg(const std::string& path);

// One libpng decode with its default settings, every row into one buffer;
// false when libpng could not read the file.
bool decode_with_libpng(const std::string& path);

// Keeps another core busy while it lives.
class BusyCore {
public:
    BusyCore();
    ~BusyCore();
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace bench

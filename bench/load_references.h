#pragma once

// What a load is measured against: one decode of the file by the format's own
// library, read from disk first, into memory of its own; and a second core
// kept busy, so that a figure does not hang on an idle core.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// One libjpeg-turbo decode with its default (accurate) settings; false when
// libjpeg could not read the file.
bool decode_with_libjpeg(const std::string& path);
// The same into `pixels`, which keeps its memory from one decode to the next
// (as the program keeps its buffers): the decode alone, no page to fault in.
bool decode_with_libjpeg_into(const std::string& path, std::vector<unsigned char>& pixels);

// One libpng decode with its default settings, every row into `pixels`
// (kept from one decode to the next); false when libpng could not read the file.
bool decode_with_libpng_into(const std::string& path, std::vector<unsigned char>& pixels);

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

#include "core/picture/decoder_warnings.h"

#include <FreeImage.h>

#include <cstring>
#include <mutex>

namespace core {

namespace {

// libjpeg's text for JWRN_JPEG_EOF; FreeImage hands on the text, not the code.
constexpr const char* jpeg_eof_warning = "Premature end of JPEG file";

thread_local bool listening = false;
thread_local bool data_ended_early_here = false;

void on_free_image_message(FREE_IMAGE_FORMAT format, const char* message) {
    if (!listening || format != FIF_JPEG || message == nullptr) return;
    if (std::strstr(message, jpeg_eof_warning) != nullptr) data_ended_early_here = true;
}

}  // namespace

DecoderWarnings::DecoderWarnings() {
    static std::once_flag installed;
    std::call_once(installed, [] { FreeImage_SetOutputMessage(on_free_image_message); });
    listening = true;
    data_ended_early_here = false;
}

DecoderWarnings::~DecoderWarnings() { listening = false; }

bool DecoderWarnings::data_ended_early() const { return data_ended_early_here; }

}  // namespace core

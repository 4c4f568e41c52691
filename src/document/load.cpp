// L: reading a picture file into a new document.
//
// The file is decoded twice: once for the screen (by extension) and once by
// FreeImage for all pixel work. The two decodes run at the same time, on the
// calling thread and on one helper thread, and both must succeed.

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "document/image_document.h"
#include "document/output_rescale.h"
#include "document/output_set.h"
#include "document/preview_fit.h"
#include "document/preview_reduction.h"
#include "gfx/image_file.h"

// The Debian build of FreeImage is a shared library that registers its
// plugins when it is loaded, so nothing has to call FreeImage_Initialise.

namespace {

constexpr int initial_target_size = 32;

struct FreeImageDecode {
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    document::FreeImageBitmap bitmap;
    // Output 0 of the whole picture at the starting target size, made while
    // the screen decode is still busy.
    document::FreeImageBitmap whole_picture_output;
};

FreeImageDecode decode_with_free_image(const std::string& file_name) noexcept {
    FreeImageDecode decode;
    decode.format = FreeImage_GetFileType(file_name.c_str(), 0);
    if (decode.format == FIF_UNKNOWN) return decode;
    decode.bitmap.reset(FreeImage_Load(decode.format, file_name.c_str(), 0));
    if (!decode.bitmap) return decode;
    const int width = static_cast<int>(FreeImage_GetWidth(decode.bitmap.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(decode.bitmap.get()));
    decode.whole_picture_output = document::scale_selection(
        decode.bitmap.get(), gfx::Rect{0, 0, width, height}, initial_target_size, initial_target_size);
    return decode;
}

// Runs a job on its own thread, or at once on this one when no thread can be
// started; the destructor waits for it.
class ParallelJob {
public:
    template <typename Job>
    explicit ParallelJob(Job job) {
        try {
            thread_ = std::thread(job);
        } catch (const std::system_error&) {
            job();
        }
    }
    ParallelJob(const ParallelJob&) = delete;
    ParallelJob& operator=(const ParallelJob&) = delete;
    ~ParallelJob() { wait(); }

    void wait() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A regular file that this process may open for reading.
bool is_readable_file(const std::string& file_name) {
    struct stat status {};
    if (::stat(file_name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(file_name.c_str(), "rb"));
    return file != nullptr;
}

// The screen decode, reduced to what the preview needs; empty when the file
// could not be decoded.
gfx::PixelBuffer decode_preview_pixels(const std::string& file_name) {
    const gfx::PixelBuffer full_size = gfx::decode_image_file(file_name);
    if (full_size.is_empty()) return full_size;
    const document::PreviewFit fit = document::fit_preview(full_size.width(), full_size.height());
    return document::reduce_for_preview(full_size, fit.rect.width(), fit.rect.height());
}

// Why a file that one of the decoders refused cannot be shown: content that
// is no picture FreeImage knows, or not the format the name promises, is
// unsupported; a file in the right format that still fails is damaged.
LoadError decode_failure(const std::string& file_name, FREE_IMAGE_FORMAT format) {
    if (format == FIF_UNKNOWN || format != FreeImage_GetFIFFromFilename(file_name.c_str())) {
        return LoadError::unsupported_format;
    }
    return LoadError::damaged;
}

}  // namespace

bool ImageDocument::load(std::string file_name, gfx::Canvas canvas) {
    gc = std::move(canvas);
    load_error = LoadError::none;

    if (!is_readable_file(file_name)) {
        load_error = LoadError::unreadable;
        return false;
    }
    if (!gfx::has_screen_decoder_extension(file_name)) {
        load_error = LoadError::unsupported_format;
        return false;
    }

    FreeImageDecode decode;
    gfx::PixelBuffer preview_pixels;
    {
        ParallelJob free_image_job([&decode, &file_name] { decode = decode_with_free_image(file_name); });
        preview_pixels = decode_preview_pixels(file_name);
    }
    if (preview_pixels.is_empty() || !decode.bitmap) {
        load_error = decode_failure(file_name, decode.format);
        return false;
    }

    source_pixels = std::move(preview_pixels);
    source_rect = gfx::Rect{0, 0, source_pixels.width(), source_pixels.height()};
    source_image = gfx::Image(gc, source_pixels, source_rect, gfx::Sampling::smooth);
    source_bitmap = std::move(decode.bitmap);

    const int width = static_cast<int>(FreeImage_GetWidth(source_bitmap.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(source_bitmap.get()));
    const document::PreviewFit fit = document::fit_preview(width, height);
    preview_rect = fit.rect;
    scale_x = fit.scale_x;
    scale_y = fit.scale_y;

    // set_selection_and_size of the whole picture at 32 x 32, using output 0
    // from the decoding thread when it is the one that call would make.
    const gfx::RectF whole{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    document::apply_selection_and_size(*this, whole, initial_target_size, initial_target_size);
    const bool prepared = decode.whole_picture_output && selection.left == 0 && selection.top == 0 &&
                          selection.right == width && selection.bottom == height &&
                          target_width == initial_target_size && target_height == initial_target_size;
    if (prepared) {
        document::install_outputs(*this, std::move(decode.whole_picture_output));
    } else {
        rebuild_outputs();
    }
    if (!outputs[0]) {
        // FreeImage could not make the outputs (out of memory).
        load_error = LoadError::damaged;
        return false;
    }
    return true;
}

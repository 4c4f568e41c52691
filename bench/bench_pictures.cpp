#include "bench_pictures.h"

#include <FreeImage.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace bench {

namespace {

struct BitmapUnloader {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

class PictureFolder {
public:
    PictureFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessora-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~PictureFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Something like a photograph for the decoders: smooth gradients with a
// little grain, so that neither decoder gets an unusually easy file.
std::unique_ptr<FIBITMAP, BitmapUnloader> make_picture(int width, int height, int bpp, std::uint32_t seed = 1) {
    std::unique_ptr<FIBITMAP, BitmapUnloader> bitmap(FreeImage_Allocate(width, height, bpp));
    if (!bitmap) throw std::runtime_error("cannot allocate a test picture");
    const int bytes = bpp / 8;
    std::uint32_t grain = seed;
    for (int y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
        for (int x = 0; x < width; ++x, row += bytes) {
            grain = grain * 1103515245u + 12345u;
            const int noise = static_cast<int>((grain >> 16) & 15) - 8;
            const auto clamp = [](int v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); };
            row[FI_RGBA_RED] = clamp(x * 255 / width + noise);
            row[FI_RGBA_GREEN] = clamp(y * 255 / height + noise);
            row[FI_RGBA_BLUE] = clamp(((x + y) / 7) % 256 + noise);
            if (bytes == 4) row[FI_RGBA_ALPHA] = clamp(128 + (x % 256) / 2);
        }
    }
    return bitmap;
}

}  // namespace

int picture_width(int megapixels) {
    switch (megapixels) {
    case 1: return 1224;   // 1224 x 816
    case 12: return 4000;  // 4000 x 3000
    case 24: return 6000;  // 6000 x 4000
    case 48: return 8000;  // 8000 x 6000
    default: return 1000 * megapixels;
    }
}

int picture_height(int megapixels) {
    switch (megapixels) {
    case 1: return 816;
    case 12: return 3000;
    case 24: return 4000;
    case 48: return 6000;
    default: return 1000;
    }
}

std::string bench_cache_folder() {
#ifdef TESSORA_BENCH_CACHE_DIR
    const std::filesystem::path folder = TESSORA_BENCH_CACHE_DIR;
#else
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tessora-bench-pictures";
#endif
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::string cached_jpeg_picture(int megapixels, int variant) {
    return cached_jpeg_picture_sized(picture_width(megapixels), picture_height(megapixels), variant);
}

std::string cached_jpeg_picture_sized(int width, int height, int variant) {
    const std::filesystem::path folder = bench_cache_folder();
    const std::string path =
        (folder / (std::to_string(width) + "x" + std::to_string(height) + "-" + std::to_string(variant) + ".jpg"))
            .string();
    if (std::filesystem::is_regular_file(path)) return path;
    std::fprintf(stderr, "writing %s (kept for later runs)\n", path.c_str());
    const auto picture = make_picture(width, height, 24, static_cast<std::uint32_t>(variant) * 7919u + 1u);
    // Written under another name first, so an interrupted run leaves no
    // half-written picture to be reused.
    const std::string partial = path + ".partial";
    if (!FreeImage_Save(FIF_JPEG, picture.get(), partial.c_str(), JPEG_QUALITYGOOD)) {
        throw std::runtime_error("cannot write " + partial);
    }
    std::filesystem::rename(partial, path);
    return path;
}

std::string bench_picture(int megapixels, PictureKind kind) {
    static PictureFolder folder;
    static std::map<std::pair<int, PictureKind>, std::string> written;
    const auto key = std::make_pair(megapixels, kind);
    const auto found = written.find(key);
    if (found != written.end()) return found->second;

    const bool jpeg = kind == PictureKind::jpeg;
    const std::string path = folder.file(std::to_string(megapixels) + "mp" + (jpeg ? ".jpg" : "-rgba.png"));
    std::fprintf(stderr, "writing %s\n", path.c_str());
    const auto picture = make_picture(picture_width(megapixels), picture_height(megapixels), jpeg ? 24 : 32);
    const bool saved = jpeg ? FreeImage_Save(FIF_JPEG, picture.get(), path.c_str(), JPEG_QUALITYGOOD)
                            : FreeImage_Save(FIF_PNG, picture.get(), path.c_str(), PNG_Z_BEST_SPEED);
    if (!saved) throw std::runtime_error("cannot write " + path);
    written.emplace(key, path);
    return path;
}

FIBITMAP* picture_bitmap(int megapixels, PictureKind kind) {
    static std::map<std::pair<int, PictureKind>, std::unique_ptr<FIBITMAP, BitmapUnloader>> loaded;
    auto& bitmap = loaded[{megapixels, kind}];
    if (!bitmap) {
        const std::string path = bench_picture(megapixels, kind);
        bitmap.reset(FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0));
    }
    return bitmap.get();
}

}  // namespace bench

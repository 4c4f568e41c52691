// A load tells its LoadProgress how far the decode has got and stops soon
// after a cancel, for every format, on the editor's path (with the screen
// decoder) and the export's (without); a load that is not cancelled gives
// the picture a load without a progress gives.

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "../core/bitmap_difference.h"
#include "core/picture/load_picture.h"
#include "core/picture/shared_load_progress.h"
#include "document_test_support.h"
#include "gfx/image_file.h"
#include "hostile_file_support.h"
#include "test_files.h"

namespace {

// Each report as it came (the Targa and PCX decodes report from a second
// thread), and a cancel once `cancel_at` of the total is reached.
class RecordingProgress final : public core::LoadProgress {
public:
    explicit RecordingProgress(double cancel_at = 2.0) : cancel_at_(cancel_at) {}

    void report(long long done, long long total) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back({done, total});
        if (total > 0 && static_cast<double>(done) >= cancel_at_ * static_cast<double>(total)) cancelled_ = true;
    }
    bool cancelled() const override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return cancelled_;
    }
    struct Report {
        long long done, total;
    };
    std::vector<Report> reports() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }

private:
    double cancel_at_;
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
    bool cancelled_ = false;
};

// Shading under noise, so that every coded file takes many reads.
core::FreeImageBitmap photo(int width, int height) {
    return test_support::make_bitmap(width, height, 24, [](int x, int y) {
        std::uint32_t noise = static_cast<std::uint32_t>(x) * 2654435761u + static_cast<std::uint32_t>(y) * 40503u;
        noise ^= noise >> 15;
        noise *= 2246822519u;
        noise ^= noise >> 13;
        return test_support::Bgra{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(noise),
                                  static_cast<std::uint8_t>(y + (noise >> 8) % 32), 255};
    });
}

struct Format {
    const char* extension;
    std::vector<std::uint8_t> (*bytes)(FIBITMAP*);
    // What the editor's decode counts: a JPEG's rows, else the file's bytes
    // (FreeImage's reads, which the export's decode of a JPEG counts too).
    bool counts_rows;
};

const std::vector<Format>& formats() {
    static const std::vector<Format> table = {
        {"jpg", [](FIBITMAP* b) { return hostile_files::encoded(b, FIF_JPEG); }, true},
        {"png", [](FIBITMAP* b) { return hostile_files::encoded(b, FIF_PNG); }, false},
        {"tga", [](FIBITMAP* b) { return hostile_files::encoded(b, FIF_TARGA); }, false},
        {"pcx", test_files::pcx_bytes, false},
    };
    return table;
}

constexpr int photo_width = 640;
constexpr int photo_height = 480;

const core::PreviewDecoder decoders[] = {gfx::decode_image_memory, nullptr};

// The bytes loaded from memory, or from a file, which a PNG, Targa or PCX
// load reads again piece by piece (core/picture/rereading_decode.h).
enum class Source { memory, file };
const Source sources[] = {Source::memory, Source::file};

core::Result<core::LoadedPicture, core::LoadFailure> load(const std::vector<std::uint8_t>& bytes, const Format& format,
                                                          core::PreviewDecoder decoder, core::LoadProgress* progress,
                                                          Source source) {
    if (source == Source::memory) {
        return core::load_picture_from_memory(core::FileBytes(bytes.begin(), bytes.end()), format.extension, decoder,
                                              progress);
    }
    const test_files::TempFolder folder;
    const std::string path = folder.file(std::string("picture.") + format.extension);
    test_files::write_bytes(path, bytes);
    return core::load_picture(path, decoder, progress);
}

std::string describe(const Format& format, core::PreviewDecoder decoder, Source source) {
    return std::string(format.extension) + (decoder ? " with the screen decoder" : " without it") +
           (source == Source::file ? ", from a file" : ", from memory");
}

TEST(LoadProgress, ReportsGrowToTheTotal) {
    const core::FreeImageBitmap source = photo(photo_width, photo_height);
    for (const Format& format : formats()) {
        const std::vector<std::uint8_t> bytes = format.bytes(source.get());
        ASSERT_FALSE(bytes.empty()) << format.extension;
        for (const core::PreviewDecoder decoder : decoders) {
            for (const Source source : sources) {
                SCOPED_TRACE(describe(format, decoder, source));
                RecordingProgress progress;
                ASSERT_TRUE(load(bytes, format, decoder, &progress, source).ok());
                const std::vector<RecordingProgress::Report> reports = progress.reports();
                ASSERT_FALSE(reports.empty());
                const bool rows = format.counts_rows && decoder != nullptr;
                const long long total = rows ? photo_height : static_cast<long long>(bytes.size());
                long long last = 0;
                for (const RecordingProgress::Report& report : reports) {
                    EXPECT_EQ(report.total, total);
                    EXPECT_GE(report.done, last);
                    EXPECT_LE(report.done, total);
                    last = report.done;
                }
                if (rows) {
                    EXPECT_EQ(reports.size(), static_cast<std::size_t>(photo_height)) << "one report a row";
                }
                // FreeImage's PNG decoder leaves the file's last chunk unread.
                EXPECT_GE(last, total * 9 / 10);
            }
        }
    }
}

// Whole files and files cut short (read to their end, short reads included).
TEST(LoadProgress, WithoutACancelTheLoadIsTheLoadWithoutAProgress) {
    const core::FreeImageBitmap source = photo(photo_width, photo_height);
    for (const Format& format : formats()) {
        const std::vector<std::uint8_t> whole = format.bytes(source.get());
        for (const std::size_t percent : {100, 70}) {
            const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + whole.size() * percent / 100);
            for (const core::PreviewDecoder decoder : decoders) {
                for (const Source source : sources) {
                    SCOPED_TRACE(describe(format, decoder, source) + ", " + std::to_string(percent) + " % of the file");
                    RecordingProgress progress;
                    const auto with = load(bytes, format, decoder, &progress, source);
                    const auto without = load(bytes, format, decoder, nullptr, Source::memory);
                    ASSERT_EQ(with.ok(), without.ok());
                    if (!with.ok()) {
                        EXPECT_EQ(with.error().kind, without.error().kind);
                        continue;
                    }
                    const core::LoadedPicture& a = with.value();
                    const core::LoadedPicture& b = without.value();
                    EXPECT_EQ(test_support::bitmap_difference(b.bitmap.get(), a.bitmap.get(), false), "");
                    EXPECT_EQ(test_support::bitmap_difference(b.whole_picture_output.get(),
                                                              a.whole_picture_output.get(), false),
                              "");
                    EXPECT_EQ(a.cut_short, b.cut_short);
                    ASSERT_EQ(a.preview.is_empty(), b.preview.is_empty());
                    if (a.preview.is_empty()) continue;
                    ASSERT_EQ(a.preview.width(), b.preview.width());
                    ASSERT_EQ(a.preview.height(), b.preview.height());
                    ASSERT_EQ(a.preview.format(), b.preview.format());
                    const std::size_t row_bytes =
                        static_cast<std::size_t>(a.preview.width()) * base::bytes_per_pixel(a.preview.format());
                    for (int y = 0; y < a.preview.height(); ++y) {
                        ASSERT_EQ(std::memcmp(a.preview.row(y), b.preview.row(y), row_bytes), 0) << "preview row " << y;
                    }
                }
            }
        }
    }
}

TEST(LoadProgress, ACancelStopsTheDecodeEarlyAndIsNotADamagedFile) {
    const core::FreeImageBitmap source = photo(photo_width, photo_height);
    constexpr double cancel_at = 0.25;
    for (const Format& format : formats()) {
        const std::vector<std::uint8_t> bytes = format.bytes(source.get());
        for (const core::PreviewDecoder decoder : decoders) {
            for (const Source source : sources) {
                SCOPED_TRACE(describe(format, decoder, source));
                RecordingProgress progress(cancel_at);
                const auto loaded = load(bytes, format, decoder, &progress, source);
                ASSERT_FALSE(loaded.ok());
                EXPECT_EQ(loaded.error().kind, core::LoadFailureKind::cancelled);
                const std::vector<RecordingProgress::Report> reports = progress.reports();
                ASSERT_FALSE(reports.empty());
                // The decode stopped at the next row or read: well before the end.
                EXPECT_LT(reports.back().done, reports.back().total / 2) << "reports: " << reports.size();
            }
        }
    }
}

// The screen decoder, which Targa and PCX still go through beside FreeImage,
// reads nothing more once told to stop, and gives the same pixels otherwise.
TEST(LoadProgress, TheScreenDecoderStopsAtItsNextRead) {
    const core::FreeImageBitmap source = photo(photo_width, photo_height);
    for (const Format& format : formats()) {
        SCOPED_TRACE(format.extension);
        const std::vector<std::uint8_t> bytes = format.bytes(source.get());
        const base::PixelBuffer plain = gfx::decode_image_memory(bytes.data(), bytes.size(), format.extension);
        ASSERT_FALSE(plain.is_empty());
        int asked = 0;
        const base::PixelBuffer unstopped =
            gfx::decode_image_memory(bytes.data(), bytes.size(), format.extension, [&asked] { return ++asked < 0; });
        ASSERT_FALSE(unstopped.is_empty());
        ASSERT_EQ(unstopped.format(), plain.format());
        const std::size_t row_bytes = static_cast<std::size_t>(plain.width()) * base::bytes_per_pixel(plain.format());
        for (int y = 0; y < plain.height(); ++y) {
            ASSERT_EQ(std::memcmp(unstopped.row(y), plain.row(y), row_bytes), 0) << "row " << y;
        }

        // Stopped at the third read. SDL_image's Targa decoder does not look
        // at what its row reads return and asks on, row by row, but each read
        // gives nothing and costs nothing; the others give up at once.
        constexpr int stop_at = 3;
        int reads = 0;
        const base::PixelBuffer stopped = gfx::decode_image_memory(bytes.data(), bytes.size(), format.extension,
                                                                   [&reads] { return ++reads >= stop_at; });
        EXPECT_TRUE(stopped.is_empty());
        if (std::string(format.extension) != "tga") {
            EXPECT_LT(reads, asked / 2) << "the decoder went on asking after the stop";
        }
    }
}

TEST(LoadProgress, ALoadCancelledBeforeItStartsDecodesNothing) {
    const core::FreeImageBitmap source = photo(photo_width, photo_height);
    const std::vector<std::uint8_t> bytes = hostile_files::encoded(source.get(), FIF_PNG);
    core::SharedLoadProgress progress;
    progress.cancel();
    const auto loaded =
        core::load_picture_from_memory(core::FileBytes(bytes.begin(), bytes.end()), "png", nullptr, &progress);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().kind, core::LoadFailureKind::cancelled);
    EXPECT_EQ(progress.percent(), 0);
}

TEST(LoadProgress, SharedProgressGivesWholePercents) {
    core::SharedLoadProgress progress;
    EXPECT_EQ(progress.percent(), 0);
    const struct {
        long long done, total;
        int percent;
    } cases[] = {{0, 480, 0}, {1, 480, 0}, {240, 480, 50}, {479, 480, 99}, {480, 480, 100}, {5, 0, 0}};
    for (const auto& c : cases) {
        progress.report(c.done, c.total);
        EXPECT_EQ(progress.percent(), c.percent) << c.done << " of " << c.total;
    }
    EXPECT_FALSE(progress.cancelled());
    progress.cancel();
    EXPECT_TRUE(progress.cancelled());
}

}  // namespace

#include "core/files/direct_png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace core {

namespace {

// How FreeImage's PNG writer stores a bitmap (its colour type and the
// transformations it asks libpng for).
enum class Layout { grey, inverted_grey, palette, rgb, rgba };

// FreeImage's choice, for the bitmaps can_encode_direct_png takes.
bool layout_of(FIBITMAP* bitmap, bool indexed, Layout& layout) {
    if (bitmap == nullptr || FreeImage_GetImageType(bitmap) != FIT_BITMAP || !FreeImage_HasPixels(bitmap)) return false;
    // Neither survives an enlargement (FreeImage_CloneMetadata copies
    // neither), so a file of either is left to FreeImage itself.
    if (FreeImage_HasBackgroundColor(bitmap)) return false;
    const FIICCPROFILE* profile = FreeImage_GetICCProfile(bitmap);
    if (profile != nullptr && profile->size != 0) return false;
    const bool has_table = FreeImage_GetTransparencyCount(bitmap) > 0;
    const bool transparent = FreeImage_IsTransparent(bitmap) && has_table;
    const FREE_IMAGE_COLOR_TYPE type = FreeImage_GetColorType(bitmap);
    switch (FreeImage_GetBPP(bitmap)) {
    case 8:
        if (indexed) {
            // enlarge_indexed keeps the palette and the table, and the
            // table's presence is what makes its enlargement transparent.
            if (FreeImage_IsTransparent(bitmap) != (has_table ? TRUE : FALSE)) return false;
            if (transparent || type == FIC_PALETTE) {
                layout = Layout::palette;
            } else {
                layout = type == FIC_MINISWHITE ? Layout::inverted_grey : Layout::grey;
            }
            return type != FIC_CMYK;
        }
        // enlarge() gives grey levels without a transparency table.
        if (FreeImage_IsTransparent(bitmap) || has_table) return false;
        if (type != FIC_MINISBLACK && type != FIC_MINISWHITE) return false;
        layout = type == FIC_MINISWHITE ? Layout::inverted_grey : Layout::grey;
        return true;
    case 24:
        if (type != FIC_RGB) return false;
        layout = Layout::rgb;
        return true;
    case 32:
        if (type != FIC_RGB && type != FIC_RGBALPHA) return false;
        layout = type == FIC_RGBALPHA ? Layout::rgba : Layout::rgb;
        return true;
    default: return false;
    }
}

int channels_of(Layout layout) {
    switch (layout) {
    case Layout::rgb: return 3;
    case Layout::rgba: return 4;
    default: return 1;
    }
}

// Row `y` (top-down) of `bitmap` with each pixel repeated `factor` times, in
// the file's byte order: RGB(A) rather than FreeImage's order, grey levels
// inverted where white is zero.
void file_row(FIBITMAP* bitmap, int y, Layout layout, int factor, std::uint8_t* out) {
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const BYTE* in = FreeImage_GetScanLine(bitmap, height - 1 - y);
    const int in_bytes = static_cast<int>(FreeImage_GetBPP(bitmap)) / 8;
    for (int x = 0; x < width; ++x, in += in_bytes) {
        std::uint8_t pixel[4];
        int bytes = 1;
        switch (layout) {
        case Layout::grey:
        case Layout::palette: pixel[0] = in[0]; break;
        case Layout::inverted_grey: pixel[0] = static_cast<std::uint8_t>(~in[0]); break;
        case Layout::rgba: pixel[3] = in[FI_RGBA_ALPHA]; [[fallthrough]];
        case Layout::rgb:
            pixel[0] = in[FI_RGBA_RED];
            pixel[1] = in[FI_RGBA_GREEN];
            pixel[2] = in[FI_RGBA_BLUE];
            bytes = channels_of(layout);
            break;
        }
        for (int i = 0; i < factor; ++i, out += bytes) std::memcpy(out, pixel, static_cast<std::size_t>(bytes));
    }
}

// libpng's filter bits (png.h) and the values written before a row.
enum FilterValue : std::uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

inline std::size_t magnitude(std::uint8_t v) { return v < 128 ? v : 256u - v; }

// libpng 1.6's choice of a row's filter (png_write_find_filter): each allowed
// filter in turn, the one whose bytes, read as signed, have the smallest sum
// of magnitudes, the earlier one on a tie. `row` and `previous` are the
// unfiltered rows; the filtered row (its filter byte first) goes to `out`,
// `trial` is scratch of the same size.
class FilterChooser {
public:
    FilterChooser(unsigned filters, int bpp, std::size_t row_bytes)
        : filters_(filters), bpp_(static_cast<std::size_t>(bpp)), bytes_(row_bytes) {}

    void filter(const std::uint8_t* row, const std::uint8_t* previous, std::uint8_t* out, std::uint8_t* trial) const {
        out[0] = none;
        std::memcpy(out + 1, row, bytes_);
        if (filters_ == PNG_FILTER_NONE) return;
        std::size_t best = PNG_SIZE_MAX - 256;
        if ((filters_ & PNG_FILTER_NONE) != 0) {
            best = 0;
            for (std::size_t i = 0; i < bytes_; ++i) best += magnitude(row[i]);
        }
        const auto consider = [&](unsigned bit, FilterValue value, auto predict) {
            if ((filters_ & bit) == 0) return;
            trial[0] = value;
            std::size_t sum = 0;
            for (std::size_t i = 0; i < bytes_; ++i) {
                const std::uint8_t v = static_cast<std::uint8_t>(row[i] - predict(i));
                trial[i + 1] = v;
                sum += magnitude(v);
                if (sum > best) return;  // already worse, as libpng stops
            }
            if (sum < best) {
                best = sum;
                std::memcpy(out, trial, bytes_ + 1);
            }
        };
        const std::size_t bpp = bpp_;
        consider(PNG_FILTER_SUB, sub, [&](std::size_t i) -> int { return i < bpp ? 0 : row[i - bpp]; });
        consider(PNG_FILTER_UP, up, [&](std::size_t i) -> int { return previous[i]; });
        consider(PNG_FILTER_AVG, average,
                 [&](std::size_t i) -> int { return i < bpp ? previous[i] >> 1 : (row[i - bpp] + previous[i]) >> 1; });
        consider(PNG_FILTER_PAETH, paeth, [&](std::size_t i) -> int {
            if (i < bpp) return previous[i];
            const int a = row[i - bpp];
            const int b = previous[i];
            const int c = previous[i - bpp];
            const int p = b - c;
            const int q = a - c;
            const int pa = p < 0 ? -p : p;
            const int pb = q < 0 ? -q : q;
            const int pc = p + q < 0 ? -(p + q) : p + q;
            return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        });
    }

    // The filter libpng chooses for a row equal to the one before it (not
    // all zeros): under Up, or else Paeth, every byte is zero, and no filter
    // does better than zero; 0 when neither is allowed.
    FilterValue for_repeated_row() const {
        if ((filters_ & PNG_FILTER_UP) != 0) return up;
        if ((filters_ & PNG_FILTER_PAETH) != 0) return paeth;
        return none;
    }
    bool repeats_are_known() const { return filters_ == PNG_FILTER_NONE || for_repeated_row() != none; }

private:
    unsigned filters_;
    std::size_t bpp_;
    std::size_t bytes_;
};

// libpng's filters for the file (png_write_IHDR's default, FreeImage's choice
// for 16 bits and more, and png_write_start_row's rules for one-pixel rows
// and columns).
unsigned allowed_filters(Layout layout, png_uint_32 width, png_uint_32 height) {
    unsigned filters = 0;
    if (layout == Layout::rgb || layout == Layout::rgba) {
        filters = PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_PAETH;
    } else if (layout == Layout::palette) {
        filters = PNG_FILTER_NONE;
    } else {
        filters = PNG_ALL_FILTERS;
    }
    if (height == 1) filters &= ~static_cast<unsigned>(PNG_FILTER_UP | PNG_FILTER_AVG | PNG_FILTER_PAETH);
    if (width == 1) filters &= ~static_cast<unsigned>(PNG_FILTER_SUB | PNG_FILTER_AVG | PNG_FILTER_PAETH);
    return filters == 0 ? static_cast<unsigned>(PNG_FILTER_NONE) : filters;
}

// The window libpng asks zlib for (png_deflate_claim): 15 bits, less for
// pictures of at most 16 KB.
int window_bits_for(std::size_t data_size) {
    int bits = 15;
    if (data_size <= 16384) {
        unsigned half_window = 1u << (bits - 1);
        while (data_size + 262 <= half_window) {
            half_window >>= 1;
            --bits;
        }
    }
    return bits;
}

// libpng's rewrite of the stream's first two bytes for small pictures
// (optimize_cmf), which records the smallest window that holds them.
void optimize_cmf(std::uint8_t* data, std::size_t data_size) {
    if (data_size > 16384) return;
    unsigned cmf = data[0];
    if ((cmf & 0x0f) != 8 || (cmf & 0xf0) > 0x70) return;
    unsigned cinfo = cmf >> 4;
    unsigned half_window = 1u << (cinfo + 7);
    if (data_size > half_window) return;
    do {
        half_window >>= 1;
        --cinfo;
    } while (cinfo > 0 && data_size <= half_window);
    cmf = (cmf & 0x0f) | (cinfo << 4);
    data[0] = static_cast<std::uint8_t>(cmf);
    unsigned flags = data[1] & 0xe0u;
    flags += 0x1f - ((cmf << 8) + flags) % 0x1f;
    data[1] = static_cast<std::uint8_t>(flags);
}

// Owns a deflate stream.
class Deflater {
public:
    Deflater(int window_bits, int strategy) {
        std::memset(&stream_, 0, sizeof stream_);
        ready_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, 8, strategy) == Z_OK;
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() {
        if (ready_) deflateEnd(&stream_);
    }
    bool ready() const { return ready_; }

    // As libpng gives zlib a row: all of it with Z_NO_FLUSH (the end with
    // Z_FINISH and nothing), output going to `out` as it grows.
    bool add(const std::uint8_t* data, std::size_t size, int flush, std::vector<std::uint8_t>& out) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            if (out.size() - written_ < 1024) out.resize(out.size() + std::max<std::size_t>(out.size() / 2, 65536));
            stream_.next_out = out.data() + written_;
            stream_.avail_out = static_cast<uInt>(out.size() - written_);
            const int result = deflate(&stream_, flush);
            written_ = out.size() - stream_.avail_out;
            if (result == Z_STREAM_END) return flush == Z_FINISH;
            if (result != Z_OK && result != Z_BUF_ERROR) return false;
            if (flush == Z_NO_FLUSH && stream_.avail_in == 0) return true;
        }
    }
    std::size_t written() const { return written_; }

private:
    z_stream stream_;
    bool ready_ = false;
    std::size_t written_ = 0;
};

// The zlib stream of the picture's rows as libpng makes it.
bool compressed_rows(FIBITMAP* bitmap, int factor, Layout layout, std::vector<std::uint8_t>& stream) {
    const int channels = channels_of(layout);
    const png_uint_32 width = FreeImage_GetWidth(bitmap) * static_cast<unsigned>(factor);
    const png_uint_32 height = FreeImage_GetHeight(bitmap) * static_cast<unsigned>(factor);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * channels;
    const std::size_t data_size =
        row_bytes < 32768 && height < 32768 ? (row_bytes + 1) * height : std::size_t{0xffffffffu};
    // FreeImage asks for the filtered strategy for 16 bits a pixel and more.
    const int strategy = layout == Layout::rgb || layout == Layout::rgba ? Z_FILTERED : Z_DEFAULT_STRATEGY;
    Deflater deflater(window_bits_for(data_size), strategy);
    if (!deflater.ready()) return false;

    const FilterChooser chooser(allowed_filters(layout, width, height), channels, row_bytes);
    // The row, the one above it, the chosen filtered row, a trial one and a
    // row of zeros for the repeats.
    std::vector<std::uint8_t> rows(row_bytes * 2 + (row_bytes + 1) * 3, 0);
    std::uint8_t* row = rows.data();
    std::uint8_t* previous = row + row_bytes;
    std::uint8_t* filtered = previous + row_bytes;
    std::uint8_t* trial = filtered + row_bytes + 1;
    std::uint8_t* repeat = trial + row_bytes + 1;

    const int source_height = static_cast<int>(FreeImage_GetHeight(bitmap));
    for (int y = 0; y < source_height; ++y) {
        file_row(bitmap, y, layout, factor, row);
        chooser.filter(row, previous, filtered, trial);
        if (!deflater.add(filtered, row_bytes + 1, Z_NO_FLUSH, stream)) return false;
        if (factor > 1) {
            const bool zeros = std::all_of(row, row + row_bytes, [](std::uint8_t v) { return v == 0; });
            if (zeros || chooser.repeats_are_known()) {
                repeat[0] = zeros ? none : chooser.for_repeated_row();
                const std::uint8_t* same = repeat[0] == none ? filtered : repeat;
                for (int i = 1; i < factor; ++i) {
                    if (!deflater.add(same, row_bytes + 1, Z_NO_FLUSH, stream)) return false;
                }
            } else {
                for (int i = 1; i < factor; ++i) {
                    chooser.filter(row, row, filtered, trial);
                    if (!deflater.add(filtered, row_bytes + 1, Z_NO_FLUSH, stream)) return false;
                }
            }
        }
        std::swap(row, previous);
    }
    if (!deflater.add(nullptr, 0, Z_FINISH, stream)) return false;
    stream.resize(deflater.written());
    if (stream.size() >= 2) optimize_cmf(stream.data(), data_size);
    return true;
}

struct PngSink {
    std::vector<std::uint8_t>* bytes;
    bool failed;
};

void write_to_sink(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + length);
    } catch (...) {
        sink->failed = true;
    }
    if (sink->failed) png_error(png, "out of memory");
}

void flush_nothing(png_structp) {}
void warn_nothing(png_structp, png_const_charp) {}

// FreeImage's WriteMetadata: the comments and the XMP packet as iTXt chunks,
// the Exif date as a tIME chunk.
void set_metadata(png_structp png, png_infop info, FIBITMAP* bitmap) {
    FITAG* tag = nullptr;
    if (FIMETADATA* found = FreeImage_FindFirstMetadata(FIMD_COMMENTS, bitmap, &tag)) {
        do {
            png_text text;
            std::memset(&text, 0, sizeof text);
            text.compression = PNG_ITXT_COMPRESSION_NONE;
            text.key = const_cast<char*>(FreeImage_GetTagKey(tag));
            text.text = static_cast<char*>(const_cast<void*>(FreeImage_GetTagValue(tag)));
            text.text_length = FreeImage_GetTagLength(tag);
            text.itxt_length = FreeImage_GetTagLength(tag);
            png_set_text(png, info, &text, 1);
        } while (FreeImage_FindNextMetadata(found, &tag));
        FreeImage_FindCloseMetadata(found);
    }
    tag = nullptr;
    FreeImage_GetMetadata(FIMD_XMP, bitmap, "XMLPacket", &tag);
    if (tag != nullptr && FreeImage_GetTagLength(tag) != 0) {
        png_text text;
        std::memset(&text, 0, sizeof text);
        text.compression = PNG_ITXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("XML:com.adobe.xmp");
        text.text = static_cast<char*>(const_cast<void*>(FreeImage_GetTagValue(tag)));
        text.text_length = FreeImage_GetTagLength(tag);
        text.itxt_length = FreeImage_GetTagLength(tag);
        png_set_text(png, info, &text, 1);
    }
    tag = nullptr;
    FreeImage_GetMetadata(FIMD_EXIF_MAIN, bitmap, "DateTime", &tag);
    if (tag != nullptr && FreeImage_GetTagLength(tag) != 0) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        const char* value = static_cast<const char*>(FreeImage_GetTagValue(tag));
        if (std::sscanf(value, "%4d:%02d:%02d %2d:%02d:%02d", &year, &month, &day, &hour, &minute, &second) == 6) {
            png_time time;
            time.year = static_cast<png_uint_16>(year);
            time.month = static_cast<png_byte>(month);
            time.day = static_cast<png_byte>(day);
            time.hour = static_cast<png_byte>(hour);
            time.minute = static_cast<png_byte>(minute);
            time.second = static_cast<png_byte>(second);
            png_set_tIME(png, info, &time);
        }
    }
}

// The chunks FreeImage's set-up gives, then `stream` in IDAT chunks of
// libpng's buffer size and IEND. libpng's errors jump out of this.
void write_png_chunks(png_structp writer, png_infop info, FIBITMAP* bitmap, int factor, Layout layout,
                      const std::vector<std::uint8_t>& stream) {
    const png_uint_32 res_x = FreeImage_GetDotsPerMeterX(bitmap);
    const png_uint_32 res_y = FreeImage_GetDotsPerMeterY(bitmap);
    if (res_x > 0 && res_y > 0) png_set_pHYs(writer, info, res_x, res_y, PNG_RESOLUTION_METER);
    const png_uint_32 width = FreeImage_GetWidth(bitmap) * static_cast<unsigned>(factor);
    const png_uint_32 height = FreeImage_GetHeight(bitmap) * static_cast<unsigned>(factor);
    const int colour_type = layout == Layout::rgb       ? PNG_COLOR_TYPE_RGB
                            : layout == Layout::rgba    ? PNG_COLOR_TYPE_RGBA
                            : layout == Layout::palette ? PNG_COLOR_TYPE_PALETTE
                                                        : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(writer, info, width, height, 8, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (layout == Layout::palette) {
        // FreeImage writes every entry of an 8-bit palette; libpng copies them.
        png_color palette[PNG_MAX_PALETTE_LENGTH];
        const RGBQUAD* colours = FreeImage_GetPalette(bitmap);
        for (int i = 0; i < PNG_MAX_PALETTE_LENGTH; ++i) {
            palette[i].red = colours[i].rgbRed;
            palette[i].green = colours[i].rgbGreen;
            palette[i].blue = colours[i].rgbBlue;
        }
        png_set_PLTE(writer, info, palette, PNG_MAX_PALETTE_LENGTH);
        if (FreeImage_IsTransparent(bitmap) && FreeImage_GetTransparencyCount(bitmap) > 0) {
            png_set_tRNS(writer, info, FreeImage_GetTransparencyTable(bitmap),
                         static_cast<int>(FreeImage_GetTransparencyCount(bitmap)), nullptr);
        }
    }
    set_metadata(writer, info, bitmap);
    png_write_info(writer, info);
    for (std::size_t at = 0; at < stream.size(); at += PNG_ZBUF_SIZE) {
        const std::size_t size = std::min<std::size_t>(PNG_ZBUF_SIZE, stream.size() - at);
        png_write_chunk(writer, reinterpret_cast<png_const_bytep>("IDAT"), stream.data() + at, size);
    }
    png_write_chunk(writer, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
}

// write_png_chunks into `png`; false when libpng failed (out of memory).
bool write_chunks(FIBITMAP* bitmap, int factor, Layout layout, const std::vector<std::uint8_t>& stream,
                  std::vector<std::uint8_t>& png) {
    PngSink sink{&png, false};
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, warn_nothing);
    if (writer == nullptr) return false;
    png_infop info = png_create_info_struct(writer);
    // Set only when libpng did not jump back here.
    volatile bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(writer)) == 0) {
        png_set_write_fn(writer, &sink, write_to_sink, flush_nothing);
        write_png_chunks(writer, info, bitmap, factor, layout, stream);
        written = !sink.failed;
    }
    png_destroy_write_struct(&writer, &info);
    return written;
}

}  // namespace

bool can_encode_direct_png(FIBITMAP* bitmap, bool indexed) {
    Layout layout{};
    return layout_of(bitmap, indexed, layout);
}

bool encode_direct_png(FIBITMAP* bitmap, int factor, bool indexed, std::vector<std::uint8_t>& png) {
    Layout layout{};
    if (factor < 1 || !layout_of(bitmap, indexed, layout)) return false;
    try {
        std::vector<std::uint8_t> stream;
        if (!compressed_rows(bitmap, factor, layout, stream)) return false;
        return write_chunks(bitmap, factor, layout, stream, png);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace core

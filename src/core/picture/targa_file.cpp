#include "core/picture/targa_file.h"

#include <algorithm>
#include <cstring>

#include "core/picture/byte_view.h"

namespace core {

namespace {

constexpr std::size_t header_bytes = 18;
// Most pixels one run-length packet covers, and its header byte.
constexpr long long pixels_per_packet = 128;
constexpr unsigned packet_count_mask = 0x7F;
constexpr unsigned run_packet_flag = 0x80;
// Coded image types are the raw ones plus this.
constexpr unsigned coded_type_offset = 8;

enum TargaType : unsigned { colour_mapped = 1, true_colour = 2, grey = 3 };

bool allowed_true_colour_bits(unsigned bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

Result<TargaHeader, LoadFailure> read_targa_header(const FileBytes& bytes) {
    const LoadFailure unsupported{LoadFailureKind::unsupported_format};
    const ByteView view(bytes);
    unsigned id_length = 0, map_type = 0, image_type = 0, map_length = 0, map_bits = 0;
    unsigned width = 0, height = 0, bits = 0;
    if (!view.has(0, header_bytes)) return unsupported;
    view.u8(0, id_length);
    view.u8(1, map_type);
    view.u8(2, image_type);
    view.u16_le(5, map_length);
    view.u8(7, map_bits);
    view.u16_le(12, width);
    view.u16_le(14, height);
    view.u8(16, bits);

    if (map_type > 1) return unsupported;
    const unsigned raw_type = image_type > coded_type_offset ? image_type - coded_type_offset : image_type;
    switch (raw_type) {
    case colour_mapped:
        if (map_type != 1 || map_length == 0 || !allowed_true_colour_bits(map_bits) || bits != 8) return unsupported;
        break;
    case true_colour:
        if (!allowed_true_colour_bits(bits)) return unsupported;
        break;
    case grey:
        if (bits != 8) return unsupported;
        break;
    default: return unsupported;
    }
    if (map_type == 1 && !allowed_true_colour_bits(map_bits)) return unsupported;
    if (width == 0 || height == 0) return unsupported;

    const std::size_t map_bytes = map_type == 1 ? map_length * ((map_bits + 7) / 8) : 0;
    TargaHeader header;
    header.image_type = image_type;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.bytes_per_pixel = static_cast<int>((bits + 7) / 8);
    header.pixels_at = header_bytes + id_length + map_bytes;
    if (header.pixels_at > bytes.size()) return unsupported;
    return header;
}

long long min_targa_coded_bytes(long long pixels, int bytes_per_pixel) {
    return (pixels + pixels_per_packet - 1) / pixels_per_packet * (1 + bytes_per_pixel);
}

Result<FileBytes, LoadFailure> raw_targa(FileBytes bytes) {
    const LoadFailure damaged{LoadFailureKind::damaged};
    const auto header = read_targa_header(bytes);
    if (!header) return header.error();
    const TargaHeader& h = header.value();
    const long long pixels = static_cast<long long>(h.width) * h.height;
    const long long pixel_bytes = pixels * h.bytes_per_pixel;
    const long long data_bytes = static_cast<long long>(bytes.size() - h.pixels_at);

    if (!h.run_length_coded()) {
        if (data_bytes < pixel_bytes) return damaged;
        return bytes;
    }
    if (data_bytes < min_targa_coded_bytes(pixels, h.bytes_per_pixel)) return damaged;

    FileBytes raw(h.pixels_at + static_cast<std::size_t>(pixel_bytes));
    std::memcpy(raw.data(), bytes.data(), h.pixels_at);
    raw[2] = static_cast<std::uint8_t>(h.image_type - coded_type_offset);

    const std::size_t pixel_size = static_cast<std::size_t>(h.bytes_per_pixel);
    std::uint8_t* out = raw.data() + h.pixels_at;
    std::size_t pixels_left = static_cast<std::size_t>(pixels);
    std::size_t in = h.pixels_at;
    while (pixels_left > 0) {
        if (in >= bytes.size()) return damaged;
        const unsigned packet = bytes[in++];
        const std::size_t count = (packet & packet_count_mask) + 1;
        // A last packet that runs past the picture is cut to it.
        const std::size_t used = std::min(count, pixels_left);
        if (packet & run_packet_flag) {
            if (bytes.size() - in < pixel_size) return damaged;
            for (std::size_t i = 0; i < used; ++i, out += pixel_size) std::memcpy(out, &bytes[in], pixel_size);
            in += pixel_size;
        } else {
            if ((bytes.size() - in) / pixel_size < used) return damaged;
            std::memcpy(out, &bytes[in], used * pixel_size);
            out += used * pixel_size;
            in += used * pixel_size;
        }
        pixels_left -= used;
    }
    return raw;
}

}  // namespace core

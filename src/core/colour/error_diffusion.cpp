// Error diffusion: each pixel's difference from the colour it got is handed
// on to the neighbours not yet taken, so that an area keeps its light. The
// difference is measured in linear light (what the eye averages over a
// dithered area); the colour is still chosen as the nearest in OKLab. Rows
// are taken in a serpentine, odd rows right to left with the kernel
// mirrored, which keeps the diagonal streaks of a one-way scan out of flat
// areas.

#include "core/colour/dither_kernels.h"

namespace core {

namespace {

// One share of the error: the neighbour (dx, dy) gets weight / divisor of it
// (dx forward along the row, mirrored on rows taken right to left).
struct Share {
    int dx;
    int dy;
    float weight;
};

struct Kernel {
    Dither dither;
    const Share* shares;
    std::size_t share_count;
    float divisor;
};

// R. W. Floyd and L. Steinberg, "An adaptive algorithm for spatial greyscale" (1976).
constexpr Share floyd_steinberg_shares[] = {{1, 0, 7.0f}, {-1, 1, 3.0f}, {0, 1, 5.0f}, {1, 1, 1.0f}};
// B. Atkinson's, from the original Macintosh: only 6/8 of the error is handed
// on, which keeps contrast in flat areas.
constexpr Share atkinson_shares[] = {{1, 0, 1.0f}, {2, 0, 1.0f}, {-1, 1, 1.0f},
                                     {0, 1, 1.0f}, {1, 1, 1.0f}, {0, 2, 1.0f}};
// J. F. Jarvis, C. N. Judice and W. H. Ninke, "A survey of techniques for the
// display of continuous tone pictures on bilevel displays" (1976).
constexpr Share jarvis_judice_ninke_shares[] = {{1, 0, 7.0f},  {2, 0, 5.0f}, {-2, 1, 3.0f}, {-1, 1, 5.0f},
                                                {0, 1, 7.0f},  {1, 1, 5.0f}, {2, 1, 3.0f},  {-2, 2, 1.0f},
                                                {-1, 2, 3.0f}, {0, 2, 5.0f}, {1, 2, 3.0f},  {2, 2, 1.0f}};
// P. Stucki, "MECCA - a multiple-error correction computation algorithm for
// bi-level image hardcopy reproduction" (1981).
constexpr Share stucki_shares[] = {{1, 0, 8.0f},  {2, 0, 4.0f}, {-2, 1, 2.0f}, {-1, 1, 4.0f},
                                   {0, 1, 8.0f},  {1, 1, 4.0f}, {2, 1, 2.0f},  {-2, 2, 1.0f},
                                   {-1, 2, 2.0f}, {0, 2, 4.0f}, {1, 2, 2.0f},  {2, 2, 1.0f}};
// D. Burkes' simplification of Stucki's kernel to one row below (1988).
constexpr Share burkes_shares[] = {{1, 0, 8.0f}, {2, 0, 4.0f}, {-2, 1, 2.0f}, {-1, 1, 4.0f},
                                   {0, 1, 8.0f}, {1, 1, 4.0f}, {2, 1, 2.0f}};
// F. Sierra's three-row kernel (1989) and his two-weight "lite" one (1990).
constexpr Share sierra_shares[] = {{1, 0, 5.0f}, {2, 0, 3.0f}, {-2, 1, 2.0f}, {-1, 1, 4.0f}, {0, 1, 5.0f},
                                   {1, 1, 4.0f}, {2, 1, 2.0f}, {-1, 2, 2.0f}, {0, 2, 3.0f},  {1, 2, 2.0f}};
constexpr Share sierra_lite_shares[] = {{1, 0, 2.0f}, {-1, 1, 1.0f}, {0, 1, 1.0f}};

template <std::size_t count>
constexpr Kernel kernel(Dither dither, const Share (&shares)[count], float divisor) {
    return {dither, shares, count, divisor};
}

constexpr Kernel kernels[] = {
    kernel(Dither::floyd_steinberg, floyd_steinberg_shares, 16.0f),
    kernel(Dither::atkinson, atkinson_shares, 8.0f),
    kernel(Dither::jarvis_judice_ninke, jarvis_judice_ninke_shares, 48.0f),
    kernel(Dither::stucki, stucki_shares, 42.0f),
    kernel(Dither::burkes, burkes_shares, 32.0f),
    kernel(Dither::sierra, sierra_shares, 32.0f),
    kernel(Dither::sierra_lite, sierra_lite_shares, 4.0f),
};

const Kernel* kernel_of(Dither dither) {
    for (const Kernel& k : kernels) {
        if (k.dither == dither) return &k;
    }
    return nullptr;
}

// The colour is chosen for the wanted light clamped to black .. white, but
// the error handed on is measured from the wanted light itself: dropping
// what lies past black would brighten every area whose pixels turn white
// early (OKLab puts the midpoint of black and white at 1/8 of the light).
// Past one white's worth beyond either end the light is dropped, so that an
// error cannot grow without end along colours the palette cannot reach.
float clamped(float light) { return light < 0.0f ? 0.0f : light > 1.0f ? 1.0f : light; }
constexpr float lowest_carried = -1.0f;
constexpr float highest_carried = 2.0f;
float limited(float light) {
    return light < lowest_carried ? lowest_carried : light > highest_carried ? highest_carried : light;
}

}  // namespace

bool is_error_diffusion(Dither dither) { return kernel_of(dither) != nullptr; }

void diffuse_error(const RgbaPixels& pixels, const DitherPalette& palette, Dither dither, float strength,
                   std::uint8_t transparent_index, std::vector<std::uint8_t>& indices) {
    const Kernel* kernel = kernel_of(dither);
    if (kernel == nullptr) return;
    // Each share's part of the error, the strength included, made once.
    float kernel_weight = 0.0f;
    for (std::size_t s = 0; s < kernel->share_count; ++s) kernel_weight += kernel->shares[s].weight;
    std::vector<float> parts;
    for (std::size_t s = 0; s < kernel->share_count; ++s) {
        parts.push_back(kernel->shares[s].weight / kernel->divisor * strength);
    }
    // Near the edges the shares of neighbours outside the picture go to the
    // ones inside, so no light is lost there (only the last pixel's error
    // has nowhere to go): a picture keeps its light to within one pixel's.
    std::vector<float> edge_parts(kernel->share_count);
    std::vector<LinearRgb> wanted(static_cast<std::size_t>(pixels.count()));
    for (int i = 0; i < pixels.count(); ++i) wanted[static_cast<std::size_t>(i)] = linear_from_srgb(pixels.colour(i));

    int previous = -1;
    for (int y = 0; y < pixels.height; ++y) {
        const bool backwards = y % 2 == 1;
        const int step = backwards ? -1 : 1;
        for (int n = 0; n < pixels.width; ++n) {
            const int x = backwards ? pixels.width - 1 - n : n;
            const int i = y * pixels.width + x;
            if (is_transparent(pixels, i)) {
                // Transparent pixels neither take nor hand on any error.
                indices[static_cast<std::size_t>(i)] = transparent_index;
                continue;
            }
            const LinearRgb& want = wanted[static_cast<std::size_t>(i)];
            const LinearRgb carried{limited(want.r), limited(want.g), limited(want.b)};
            const LinearRgb colour{clamped(want.r), clamped(want.g), clamped(want.b)};
            const int index = palette.index_of(oklab_from_linear(colour), previous);
            previous = index;
            indices[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(index);
            const LinearRgb& got = palette.light[static_cast<std::size_t>(index)];
            const LinearRgb error{carried.r - got.r, carried.g - got.g, carried.b - got.b};
            const auto inside = [&](const Share& share) {
                const int nx = x + share.dx * step;
                return nx >= 0 && nx < pixels.width && y + share.dy < pixels.height;
            };
            float inside_weight = 0.0f;
            for (std::size_t s = 0; s < kernel->share_count; ++s) {
                if (inside(kernel->shares[s])) inside_weight += kernel->shares[s].weight;
            }
            if (inside_weight == 0.0f) continue;
            const float* share_parts = parts.data();
            if (inside_weight != kernel_weight) {
                for (std::size_t s = 0; s < kernel->share_count; ++s) {
                    edge_parts[s] = parts[s] * (kernel_weight / inside_weight);
                }
                share_parts = edge_parts.data();
            }
            for (std::size_t s = 0; s < kernel->share_count; ++s) {
                const Share& share = kernel->shares[s];
                if (!inside(share)) continue;
                LinearRgb& target =
                    wanted[static_cast<std::size_t>((y + share.dy) * pixels.width + x + share.dx * step)];
                target.r += error.r * share_parts[s];
                target.g += error.g * share_parts[s];
                target.b += error.b * share_parts[s];
            }
        }
    }
}

}  // namespace core

#include "core/reduction/dominant_reduce.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/colour/oklab.h"
#include "core/reduction/cell_grid.h"
#include "core/reduction/selection_pixels.h"

namespace core {

namespace {

// Pixels read across and down a cell at most: 64 colours are enough to tell
// a cell's main colour, and bound the work whatever the selection's size.
constexpr int max_samples_per_axis = 8;
constexpr int cluster_count = 3;
// Lloyd's steps at most; cells settle in two or three.
constexpr int max_iterations = 4;
constexpr float max_alpha = 255.0f;

// A pixel as a point: OKLab and alpha (0..1, weighed like lightness so
// that see-through pixels gather apart from opaque ones).
struct Point {
    float l, a, b, alpha;
};

float distance_squared(const Point& x, const Point& y) {
    const float dl = x.l - y.l;
    const float da = x.a - y.a;
    const float db = x.b - y.b;
    const float dalpha = x.alpha - y.alpha;
    return ((dl * dl + da * da) + db * db) + dalpha * dalpha;
}

// Positions read along a span of `count` pixels: all of them, or
// `max_samples_per_axis` spread evenly, each in the middle of its share.
void sample_positions(const Span& span, std::vector<int>& positions) {
    positions.clear();
    if (span.count <= max_samples_per_axis) {
        for (int i = 0; i < span.count; ++i) positions.push_back(span.first + i);
        return;
    }
    for (int i = 0; i < max_samples_per_axis; ++i) {
        const long long middle = (2LL * i + 1) * span.count / (2 * max_samples_per_axis);
        positions.push_back(span.first + static_cast<int>(middle));
    }
}

// The index of the centre nearest to `p`; ties go to the first.
int nearest_centre(const Point& p, const std::array<Point, cluster_count>& centres) {
    int best = 0;
    float best_distance = distance_squared(p, centres[0]);
    for (int k = 1; k < cluster_count; ++k) {
        const float d = distance_squared(p, centres[static_cast<std::size_t>(k)]);
        if (d < best_distance) {
            best_distance = d;
            best = k;
        }
    }
    return best;
}

Point mean_of(const std::vector<Point>& points) {
    double l = 0.0, a = 0.0, b = 0.0, alpha = 0.0;
    for (const Point& p : points) {
        l += p.l;
        a += p.a;
        b += p.b;
        alpha += p.alpha;
    }
    const double n = static_cast<double>(points.size());
    return {static_cast<float>(l / n), static_cast<float>(a / n), static_cast<float>(b / n),
            static_cast<float>(alpha / n)};
}

// The index of the point whose distance to the nearest of `centres[0..count)`
// is largest; ties go to the first.
std::size_t farthest_point(const std::vector<Point>& points, const std::array<Point, cluster_count>& centres,
                           int count) {
    std::size_t best = 0;
    float best_distance = -1.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        float d = distance_squared(points[i], centres[0]);
        for (int k = 1; k < count; ++k) {
            const float dk = distance_squared(points[i], centres[static_cast<std::size_t>(k)]);
            if (dk < d) d = dk;
        }
        if (d > best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

// The index of the point that stands for the cell: k-means from the mean,
// the point farthest from it and the point farthest from both; then the
// point nearest to the centre of the largest cluster.
std::size_t representative(const std::vector<Point>& points, std::vector<std::uint8_t>& cluster_of) {
    std::array<Point, cluster_count> centres{};
    centres[0] = mean_of(points);
    for (int k = 1; k < cluster_count; ++k) {
        centres[static_cast<std::size_t>(k)] = points[farthest_point(points, centres, k)];
    }

    std::array<int, cluster_count> sizes{};
    cluster_of.assign(points.size(), 0xFF);
    for (int iteration = 0; iteration < max_iterations; ++iteration) {
        bool moved = false;
        std::array<std::array<double, 4>, cluster_count> sums{};
        sizes.fill(0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& p = points[i];
            const int k = nearest_centre(p, centres);
            if (cluster_of[i] != k) {
                cluster_of[i] = static_cast<std::uint8_t>(k);
                moved = true;
            }
            std::array<double, 4>& sum = sums[static_cast<std::size_t>(k)];
            sum[0] += p.l;
            sum[1] += p.a;
            sum[2] += p.b;
            sum[3] += p.alpha;
            ++sizes[static_cast<std::size_t>(k)];
        }
        if (!moved) break;
        for (int k = 0; k < cluster_count; ++k) {
            const int size = sizes[static_cast<std::size_t>(k)];
            if (size == 0) continue;  // an empty cluster keeps its centre
            const std::array<double, 4>& sum = sums[static_cast<std::size_t>(k)];
            centres[static_cast<std::size_t>(k)] = {
                static_cast<float>(sum[0] / size), static_cast<float>(sum[1] / size), static_cast<float>(sum[2] / size),
                static_cast<float>(sum[3] / size)};
        }
    }

    int largest = 0;
    for (int k = 1; k < cluster_count; ++k) {
        if (sizes[static_cast<std::size_t>(k)] > sizes[static_cast<std::size_t>(largest)]) largest = k;
    }
    const Point& centre = centres[static_cast<std::size_t>(largest)];
    std::size_t best = 0;
    float best_distance = distance_squared(points[0], centre);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float d = distance_squared(points[i], centre);
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

FreeImageBitmap dominant_reduce(FIBITMAP* source, const base::Rect& selection, int width, int height) {
    const SelectionPixels pixels(source, selection);
    const int channels = pixels.channels();
    if (channels == 0) return nullptr;
    FreeImageBitmap result = allocate_result(width, height, channels);
    if (!result) return nullptr;

    const CellGrid grid = cell_grid(pixels.width(), pixels.height(), width, height);
    std::vector<int> xs, ys;
    std::vector<Point> points;
    std::vector<const std::uint8_t*> sources;
    std::vector<std::uint8_t> cluster_of;
    for (int v = 0; v < height; ++v) {
        sample_positions(grid.rows[static_cast<std::size_t>(v)], ys);
        std::uint8_t* target = result_row(result.get(), v);
        for (int u = 0; u < width; ++u, target += channels) {
            sample_positions(grid.columns[static_cast<std::size_t>(u)], xs);
            points.clear();
            sources.clear();
            for (const int y : ys) {
                const std::uint8_t* row = pixels.row(y);
                for (const int x : xs) {
                    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * channels;
                    const OkLab lab = oklab_from_srgb(Rgb8{p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]});
                    const float alpha = channels == 4 ? p[FI_RGBA_ALPHA] / max_alpha : 1.0f;
                    points.push_back({lab.l, lab.a, lab.b, alpha});
                    sources.push_back(p);
                }
            }
            std::memcpy(target, sources[representative(points, cluster_of)], static_cast<std::size_t>(channels));
        }
    }
    return result;
}

}  // namespace core

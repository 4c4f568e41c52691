// The adaptive palette: the result's colours (gathered into bins of 16
// levels a channel when there are very many), weighted by how many pixels
// they hold, split into boxes in OKLab (the worst box cut where its halves
// are tightest); the boxes' means then move by k-means to where the colours
// are, and each cluster's colour is its OKLab mean. Every loop runs over the
// colours in one order (by their first colour's 0xRRGGBB value, or sorted
// with ties by index), so the sums, and with them the palette, are the same
// on every run.

#include "core/palettes/adaptive_palette.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/colour/nearest_colour.h"
#include "core/colour/oklab.h"

namespace core {

namespace {

// Enough rounds for median cut's means to settle on a 64 x 64 result; a
// fixed bound keeps the time bounded.
constexpr int max_kmeans_rounds = 5;
// Rounds on the colours themselves after the rounds on their bins.
constexpr int unbinned_kmeans_rounds = 1;
constexpr int axes = 3;
// Colours that differ only in the low 4 bits of each channel share a bin:
// 16 levels a channel is finer than 32 colours can tell apart, and the
// clustering then has at most 4096 bins to sort out.
constexpr int bin_shift = 4;
constexpr int bin_bits = 8 - bin_shift;
constexpr std::size_t bin_count = std::size_t{1} << (3 * bin_bits);
// Up to this many distinct colours each is a bin of its own.
constexpr std::size_t max_unbinned_colours = 1024;

// A bin of colours: its pixels' mean light and OKLab.
struct Item {
    float weight;  // pixels in the bin
    OkLab lab;
    LinearRgb light;
};

// The distinct opaque colours by 0xRRGGBB value, with their pixel counts.
std::vector<std::pair<std::uint32_t, int>> distinct_colours(const RgbaPixels& pixels) {
    std::vector<std::uint32_t> values;
    values.reserve(static_cast<std::size_t>(pixels.count()));
    for (int i = 0; i < pixels.count(); ++i) {
        if (!is_transparent(pixels, i)) values.push_back(packed(pixels.colour(i)));
    }
    std::sort(values.begin(), values.end());
    std::vector<std::pair<std::uint32_t, int>> distinct;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t end = i;
        while (end < values.size() && values[end] == values[i]) ++end;
        distinct.emplace_back(values[i], static_cast<int>(end - i));
        i = end;
    }
    return distinct;
}

Rgb8 unpacked(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

std::size_t bin_of(Rgb8 c) {
    return static_cast<std::size_t>(c.r >> bin_shift) << (2 * bin_bits) |
           static_cast<std::size_t>(c.g >> bin_shift) << bin_bits | static_cast<std::size_t>(c.b >> bin_shift);
}

// The colours gathered into bins, each bin at its pixels' mean light; few
// colours each in a bin of its own.
std::vector<Item> binned_colours(const std::vector<std::pair<std::uint32_t, int>>& distinct, bool binned) {
    std::vector<int> item_of_bin(binned ? bin_count : 0, -1);
    std::vector<Item> items;
    for (const auto& [value, count] : distinct) {
        const Rgb8 colour = unpacked(value);
        int own_item = -1;
        int& item = binned ? item_of_bin[bin_of(colour)] : own_item;
        if (item < 0) {
            item = static_cast<int>(items.size());
            items.push_back({0.0f, {}, {}});
        }
        Item& bin = items[static_cast<std::size_t>(item)];
        const LinearRgb light = linear_from_srgb(colour);
        const float weight = static_cast<float>(count);
        bin.weight += weight;
        bin.light.r += light.r * weight;
        bin.light.g += light.g * weight;
        bin.light.b += light.b * weight;
    }
    for (Item& bin : items) {
        bin.light = {bin.light.r / bin.weight, bin.light.g / bin.weight, bin.light.b / bin.weight};
        bin.lab = oklab_from_linear(bin.light);
    }
    return items;
}

float axis_value(const OkLab& c, int axis) { return axis == 0 ? c.l : axis == 1 ? c.a : c.b; }

// A box of the cut: the items order[begin, end), its pixels' weight, and
// their squared distances from its mean, summed (how much a split gains).
struct Box {
    std::size_t begin;
    std::size_t end;
    double weight = 0.0;
    double error = 0.0;
};

// Running sums of weight, weighted colour and weighted squared colour, from
// which any run of items gives its squared error without another pass.
struct Moments {
    double weight = 0.0;
    double sum[axes] = {0.0, 0.0, 0.0};
    double squares = 0.0;

    void add(const Item& item) {
        weight += item.weight;
        for (int axis = 0; axis < axes; ++axis) {
            const double v = axis_value(item.lab, axis);
            sum[axis] += item.weight * v;
            squares += item.weight * v * v;
        }
    }
    // Sum of weight * |colour - mean|^2.
    double error() const {
        if (weight <= 0.0) return 0.0;
        double centred = squares;
        for (int axis = 0; axis < axes; ++axis) centred -= sum[axis] * sum[axis] / weight;
        return centred > 0.0 ? centred : 0.0;
    }
};

Box measured_box(const std::vector<Item>& items, const std::vector<std::size_t>& order, std::size_t begin,
                 std::size_t end) {
    Moments moments;
    for (std::size_t k = begin; k < end; ++k) moments.add(items[order[k]]);
    return {begin, end, moments.weight, moments.error()};
}

// The axis along which the box's pixels vary most (weighted variance).
int widest_axis(const std::vector<Item>& items, const std::vector<std::size_t>& order, const Box& box) {
    int widest = 0;
    double widest_spread = -1.0;
    for (int axis = 0; axis < axes; ++axis) {
        double sum = 0.0;
        double squares = 0.0;
        for (std::size_t k = box.begin; k < box.end; ++k) {
            const Item& item = items[order[k]];
            const double v = axis_value(item.lab, axis);
            sum += item.weight * v;
            squares += item.weight * v * v;
        }
        const double spread = squares - sum * sum / box.weight;
        if (spread > widest_spread) {
            widest_spread = spread;
            widest = axis;
        }
    }
    return widest;
}

// Sorts the box's items along `axis` (equal values by index, so the order is
// the same whatever the sorting library does) and returns where to cut: the
// place that leaves the two halves the least squared error between them.
std::size_t best_cut(const std::vector<Item>& items, std::vector<std::size_t>& order, const Box& box, int axis) {
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(box.begin),
              order.begin() + static_cast<std::ptrdiff_t>(box.end), [&](std::size_t x, std::size_t y) {
                  const float vx = axis_value(items[x].lab, axis);
                  const float vy = axis_value(items[y].lab, axis);
                  return vx != vy ? vx < vy : x < y;
              });
    Moments total;
    for (std::size_t k = box.begin; k < box.end; ++k) total.add(items[order[k]]);
    Moments below;
    std::size_t cut = box.begin + 1;
    double least = -1.0;
    for (std::size_t k = box.begin; k + 1 < box.end; ++k) {
        below.add(items[order[k]]);
        Moments above = total;
        above.weight -= below.weight;
        for (int a = 0; a < axes; ++a) above.sum[a] -= below.sum[a];
        above.squares -= below.squares;
        const double error = below.error() + above.error();
        if (least < 0.0 || error < least) {
            least = error;
            cut = k + 1;
        }
    }
    return cut;
}

// Variance-based cutting (S. J. Wan, P. Prusinkiewicz and S. K. M. Wong,
// "Variance-based color image quantization for frame buffer display", 1990):
// the box of the largest squared error is cut next, across its axis of
// largest variance, where the two halves' errors sum to the least.
std::vector<OkLab> median_cut(const std::vector<Item>& items, int size) {
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<Box> boxes{measured_box(items, order, 0, items.size())};
    while (static_cast<int>(boxes.size()) < size) {
        // Of equally bad boxes, the first.
        std::size_t chosen = boxes.size();
        double chosen_error = 0.0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].end - boxes[b].begin < 2) continue;
            if (boxes[b].error > chosen_error) {
                chosen = b;
                chosen_error = boxes[b].error;
            }
        }
        if (chosen == boxes.size()) break;  // every box holds one colour
        const Box box = boxes[chosen];
        const std::size_t cut = best_cut(items, order, box, widest_axis(items, order, box));
        boxes[chosen] = measured_box(items, order, box.begin, cut);
        boxes.push_back(measured_box(items, order, cut, box.end));
    }

    std::vector<OkLab> means;
    for (const Box& box : boxes) {
        double sum[axes] = {0.0, 0.0, 0.0};
        for (std::size_t k = box.begin; k < box.end; ++k) {
            const Item& item = items[order[k]];
            for (int axis = 0; axis < axes; ++axis) sum[axis] += item.weight * axis_value(item.lab, axis);
        }
        means.push_back({static_cast<float>(sum[0] / box.weight), static_cast<float>(sum[1] / box.weight),
                         static_cast<float>(sum[2] / box.weight)});
    }
    return means;
}

// Lloyd's k-means from the given means; returns each item's cluster.
std::vector<int> refine(const std::vector<Item>& items, std::vector<OkLab>& means, int rounds) {
    std::vector<int> cluster(items.size(), -1);
    for (int round = 0; round < rounds; ++round) {
        bool changed = false;
        const NearestColour nearest(means);
        // A colour nearer to its mean than half the way to any other mean
        // keeps it (C. Elkan, "Using the triangle inequality to accelerate
        // k-means", 2003): most colours, once the means settle.
        std::vector<float> quarter_gap(means.size(), std::numeric_limits<float>::infinity());
        for (std::size_t k = 0; k < means.size(); ++k) {
            for (std::size_t j = 0; j < means.size(); ++j) {
                if (j != k) quarter_gap[k] = std::min(quarter_gap[k], distance_squared(means[k], means[j]) / 4.0f);
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (cluster[i] >= 0 && distance_squared(items[i].lab, means[static_cast<std::size_t>(cluster[i])]) <
                                       quarter_gap[static_cast<std::size_t>(cluster[i])]) {
                continue;
            }
            const int k = nearest.index_of(items[i].lab, cluster[i]);
            if (k != cluster[i]) {
                cluster[i] = k;
                changed = true;
            }
        }
        if (!changed) break;
        std::vector<OkLab> sums(means.size());
        std::vector<float> weights(means.size(), 0.0f);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto k = static_cast<std::size_t>(cluster[i]);
            sums[k].l += items[i].lab.l * items[i].weight;
            sums[k].a += items[i].lab.a * items[i].weight;
            sums[k].b += items[i].lab.b * items[i].weight;
            weights[k] += items[i].weight;
        }
        for (std::size_t k = 0; k < means.size(); ++k) {
            // A mean that lost all its colours stays where it was.
            if (weights[k] > 0.0f) means[k] = {sums[k].l / weights[k], sums[k].a / weights[k], sums[k].b / weights[k]};
        }
    }
    return cluster;
}

// Each cluster's colour: its pixels' mean in OKLab, the point nearest to
// them all in the space the palette is matched in.
std::vector<Rgb8> cluster_colours(const std::vector<Item>& items, const std::vector<int>& cluster, std::size_t count) {
    std::vector<OkLab> sums(count);
    std::vector<float> weights(count, 0.0f);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto k = static_cast<std::size_t>(cluster[i]);
        sums[k].l += items[i].lab.l * items[i].weight;
        sums[k].a += items[i].lab.a * items[i].weight;
        sums[k].b += items[i].lab.b * items[i].weight;
        weights[k] += items[i].weight;
    }
    std::vector<Rgb8> colours;
    for (std::size_t k = 0; k < count; ++k) {
        if (weights[k] <= 0.0f) continue;
        const OkLab mean{sums[k].l / weights[k], sums[k].a / weights[k], sums[k].b / weights[k]};
        colours.push_back(srgb_from_linear(linear_from_oklab(mean)));
    }
    return colours;
}

// Dark to light; equally light colours by 0xRRGGBB. Duplicates go.
std::vector<Rgb8> sorted_by_lightness(std::vector<Rgb8> colours) {
    std::sort(colours.begin(), colours.end(), [](Rgb8 x, Rgb8 y) { return packed(x) < packed(y); });
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    std::stable_sort(colours.begin(), colours.end(),
                     [](Rgb8 x, Rgb8 y) { return oklab_from_srgb(x).l < oklab_from_srgb(y).l; });
    return colours;
}

}  // namespace

std::vector<Rgb8> adaptive_palette(const RgbaPixels& pixels, int size) {
    const std::vector<std::pair<std::uint32_t, int>> distinct = distinct_colours(pixels);
    if (distinct.empty() || size < 1) return {Rgb8{}};
    if (static_cast<int>(distinct.size()) <= size) {
        std::vector<Rgb8> colours;
        for (const auto& entry : distinct) colours.push_back(unpacked(entry.first));
        return sorted_by_lightness(colours);
    }
    const bool binned = distinct.size() > max_unbinned_colours;
    const std::vector<Item> items = binned_colours(distinct, binned);
    std::vector<OkLab> means = median_cut(items, size);
    const std::vector<int> cluster = refine(items, means, max_kmeans_rounds);
    if (!binned) return sorted_by_lightness(cluster_colours(items, cluster, means.size()));
    // The bins' clusters, finished on the colours themselves: a bin's
    // colours may then go to different means.
    const std::vector<Item> colours = binned_colours(distinct, false);
    const std::vector<int> colour_cluster = refine(colours, means, unbinned_kmeans_rounds);
    return sorted_by_lightness(cluster_colours(colours, colour_cluster, means.size()));
}

}  // namespace core

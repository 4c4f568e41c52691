// The adaptive palette: the result's distinct colours, weighted by how many
// pixels have them, split into boxes by median cut in OKLab; the boxes'
// means then move by k-means to where the colours are. Every loop runs over
// the colours in one order (by their 0xRRGGBB value), so the sums, and with
// them the palette, are the same on every run.

#include "core/adaptive_palette.h"

#include <algorithm>
#include <cstdint>

#include "core/oklab.h"

namespace core {

namespace {

// Enough rounds for the means to settle on a 64 x 64 result; a fixed bound
// keeps the time bounded.
constexpr int max_kmeans_rounds = 8;
constexpr int axes = 3;

struct Item {
    Rgb8 colour;
    float weight;  // pixels of this colour
    OkLab lab;
    LinearRgb light;
};

float axis_value(const OkLab& c, int axis) { return axis == 0 ? c.l : axis == 1 ? c.a : c.b; }

// The distinct opaque colours, by 0xRRGGBB, with their pixel counts.
std::vector<Item> distinct_colours(const RgbaPixels& pixels) {
    std::vector<std::uint32_t> values;
    values.reserve(static_cast<std::size_t>(pixels.count()));
    for (int i = 0; i < pixels.count(); ++i) {
        if (!is_transparent(pixels, i)) values.push_back(packed(pixels.colour(i)));
    }
    std::sort(values.begin(), values.end());
    std::vector<Item> items;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t end = i;
        while (end < values.size() && values[end] == values[i]) ++end;
        const Rgb8 colour{static_cast<std::uint8_t>(values[i] >> 16), static_cast<std::uint8_t>(values[i] >> 8),
                          static_cast<std::uint8_t>(values[i])};
        items.push_back({colour, static_cast<float>(end - i), oklab_from_srgb(colour), linear_from_srgb(colour)});
        i = end;
    }
    return items;
}

// A box of median cut: the items order[begin, end).
struct Box {
    std::size_t begin;
    std::size_t end;
};

// The axis along which the box's colours lie furthest apart, and how far.
std::pair<int, float> widest_axis(const std::vector<Item>& items, const std::vector<std::size_t>& order,
                                  const Box& box) {
    int best_axis = 0;
    float best_extent = -1.0f;
    for (int axis = 0; axis < axes; ++axis) {
        float low = axis_value(items[order[box.begin]].lab, axis);
        float high = low;
        for (std::size_t k = box.begin; k < box.end; ++k) {
            const float v = axis_value(items[order[k]].lab, axis);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (high - low > best_extent) {
            best_extent = high - low;
            best_axis = axis;
        }
    }
    return {best_axis, best_extent};
}

std::vector<OkLab> median_cut(const std::vector<Item>& items, int size) {
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<Box> boxes{{0, items.size()}};
    while (static_cast<int>(boxes.size()) < size) {
        // The box with the widest spread of colours is cut next.
        std::size_t chosen = boxes.size();
        int chosen_axis = 0;
        float chosen_extent = 0.0f;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].end - boxes[b].begin < 2) continue;
            const auto [axis, extent] = widest_axis(items, order, boxes[b]);
            if (extent > chosen_extent) {
                chosen = b;
                chosen_axis = axis;
                chosen_extent = extent;
            }
        }
        if (chosen == boxes.size()) break;  // every box holds one colour
        const Box box = boxes[chosen];
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  order.begin() + static_cast<std::ptrdiff_t>(box.end), [&](std::size_t x, std::size_t y) {
                      const float vx = axis_value(items[x].lab, chosen_axis);
                      const float vy = axis_value(items[y].lab, chosen_axis);
                      return vx != vy ? vx < vy : x < y;
                  });
        // Cut where half of the box's pixels lie on either side; each part keeps one colour at least.
        float total = 0.0f;
        for (std::size_t k = box.begin; k < box.end; ++k) total += items[order[k]].weight;
        float running = 0.0f;
        std::size_t cut = box.begin + 1;
        for (std::size_t k = box.begin; k + 1 < box.end; ++k) {
            running += items[order[k]].weight;
            cut = k + 1;
            if (running * 2.0f >= total) break;
        }
        boxes[chosen] = {box.begin, cut};
        boxes.push_back({cut, box.end});
    }

    std::vector<OkLab> means;
    for (const Box& box : boxes) {
        OkLab sum;
        float weight = 0.0f;
        // In the items' own order, whatever the sorting left in `order`.
        std::vector<std::size_t> members(order.begin() + static_cast<std::ptrdiff_t>(box.begin),
                                         order.begin() + static_cast<std::ptrdiff_t>(box.end));
        std::sort(members.begin(), members.end());
        for (const std::size_t m : members) {
            sum.l += items[m].lab.l * items[m].weight;
            sum.a += items[m].lab.a * items[m].weight;
            sum.b += items[m].lab.b * items[m].weight;
            weight += items[m].weight;
        }
        means.push_back({sum.l / weight, sum.a / weight, sum.b / weight});
    }
    return means;
}

int nearest_mean(const std::vector<OkLab>& means, const OkLab& colour) {
    int best = 0;
    float best_distance = distance_squared(colour, means[0]);
    for (std::size_t k = 1; k < means.size(); ++k) {
        const float distance = distance_squared(colour, means[k]);
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// Lloyd's k-means from the given means; returns each item's cluster.
std::vector<int> refine(const std::vector<Item>& items, std::vector<OkLab>& means) {
    std::vector<int> cluster(items.size(), -1);
    for (int round = 0; round < max_kmeans_rounds; ++round) {
        bool changed = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int k = nearest_mean(means, items[i].lab);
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

// Each cluster's colour: the mean light of its pixels, so that a cluster of
// one colour gives exactly that colour back.
std::vector<Rgb8> cluster_colours(const std::vector<Item>& items, const std::vector<int>& cluster, std::size_t count) {
    std::vector<LinearRgb> sums(count);
    std::vector<float> weights(count, 0.0f);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto k = static_cast<std::size_t>(cluster[i]);
        sums[k].r += items[i].light.r * items[i].weight;
        sums[k].g += items[i].light.g * items[i].weight;
        sums[k].b += items[i].light.b * items[i].weight;
        weights[k] += items[i].weight;
    }
    std::vector<Rgb8> colours;
    for (std::size_t k = 0; k < count; ++k) {
        if (weights[k] <= 0.0f) continue;
        colours.push_back(srgb_from_linear(LinearRgb{sums[k].r / weights[k], sums[k].g / weights[k], sums[k].b / weights[k]}));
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
    const std::vector<Item> items = distinct_colours(pixels);
    if (items.empty() || size < 1) return {Rgb8{}};
    if (static_cast<int>(items.size()) <= size) {
        std::vector<Rgb8> colours;
        for (const Item& item : items) colours.push_back(item.colour);
        return sorted_by_lightness(colours);
    }
    std::vector<OkLab> means = median_cut(items, size);
    const std::vector<int> cluster = refine(items, means);
    return sorted_by_lightness(cluster_colours(items, cluster, means.size()));
}

}  // namespace core

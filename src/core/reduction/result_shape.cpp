#include "core/reduction/result_shape.h"

#include <algorithm>
#include <cstdint>

namespace core {

namespace {

struct ShapeName {
    Shape shape;
    const char* id;
};

constexpr ShapeName shape_names[] = {
    {Shape::square, "square"},
    {Shape::keep, "keep"},
};

// round(target * shorter / longer), halves up, in whole numbers: no float
// can round it differently on another machine.
int scaled_side(int target, int shorter, int longer) {
    const std::int64_t numerator = 2 * static_cast<std::int64_t>(target) * shorter + longer;
    const std::int64_t side = numerator / (2 * static_cast<std::int64_t>(longer));
    return std::max(1, static_cast<int>(side));
}

}  // namespace

ResultSize result_size(int selection_width, int selection_height, int target, Shape shape) {
    if (shape == Shape::square || selection_width <= 0 || selection_height <= 0 ||
        selection_width == selection_height) {
        return {target, target};
    }
    if (selection_width > selection_height) return {target, scaled_side(target, selection_height, selection_width)};
    return {scaled_side(target, selection_width, selection_height), target};
}

std::optional<Shape> shape_by_name(const std::string& name) {
    for (const ShapeName& entry : shape_names) {
        if (name == entry.id) return entry.shape;
    }
    return std::nullopt;
}

const char* shape_id(Shape shape) {
    for (const ShapeName& entry : shape_names) {
        if (entry.shape == shape) return entry.id;
    }
    return "";
}

std::vector<Shape> all_shapes() {
    std::vector<Shape> shapes;
    for (const ShapeName& entry : shape_names) shapes.push_back(entry.shape);
    return shapes;
}

}  // namespace core

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace core {

// The result's proportions: a target x target square whatever the selection,
// or the selection's own proportions with its longer side the target size.
enum class Shape { square, keep };

struct ResultSize {
    int width = 0;
    int height = 0;
};

// The result's size for a selection of selection_width x selection_height
// pixels. With `keep` the shorter side is round(target x shorter / longer),
// halves rounded up, and at least 1.
ResultSize result_size(int selection_width, int selection_height, int target, Shape shape);

// "square", "keep": the names the command line takes.
std::optional<Shape> shape_by_name(const std::string& name);
const char* shape_id(Shape shape);
std::vector<Shape> all_shapes();

}  // namespace core

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace core {

// How the selection's pixels become the result's: every method works on the
// same cells (those of the box filter for that selection and size), so a flat
// picture gives the same colour under each.
enum class Method {
    box,         // the mean of each cell (FreeImage's box filter, byte for byte)
    dominant,    // the most common colour of each cell, taken from one of its pixels
    detail,      // a mean that favours the pixels that stand out from their surroundings
    perceptual,  // the result that keeps the local contrast a viewer sees
};

// "box", "dominant", "detail", "perceptual": the names the command line takes.
std::optional<Method> method_by_name(const std::string& name);
const char* method_id(Method method);
// Every method, box first.
std::vector<Method> all_methods();

}  // namespace core

#include "core/reduction/reduction_method.h"

namespace core {

namespace {

struct MethodName {
    Method method;
    const char* id;
};

constexpr MethodName method_names[] = {
    {Method::box, "box"},
    {Method::dominant, "dominant"},
    {Method::detail, "detail"},
    {Method::perceptual, "perceptual"},
};

}  // namespace

std::optional<Method> method_by_name(const std::string& name) {
    for (const MethodName& entry : method_names) {
        if (name == entry.id) return entry.method;
    }
    return std::nullopt;
}

const char* method_id(Method method) {
    for (const MethodName& entry : method_names) {
        if (entry.method == method) return entry.id;
    }
    return "";
}

std::vector<Method> all_methods() {
    std::vector<Method> methods;
    for (const MethodName& entry : method_names) methods.push_back(entry.method);
    return methods;
}

}  // namespace core

#include "core/reduction/box_tie_products.h"

namespace core {

const double* BoxTieProducts::of(double weight) {
    for (const auto& table : tables_) {
        if (table.first == weight) return table.second.data();
    }
    std::array<double, 256> products{};
    for (int v = 0; v < 256; ++v) products[static_cast<std::size_t>(v)] = weight * static_cast<double>(v);
    tables_.emplace_back(weight, products);
    return tables_.back().second.data();
}

}  // namespace core

#include "core/reduction/box_tie_settler.h"

#include "core/reduction/box_runs.h"

namespace core {

void BoxTieSettler::settle() {
    if (waiting_count_ == 0) return;
    // A group of fewer is filled up with repeats of its last tie.
    for (int l = waiting_count_; l < side_by_side; ++l) waiting_[l] = waiting_[waiting_count_ - 1];
    waiting_count_ = 0;
    const BoxTie& a = waiting_[0];
    const BoxTie& b = waiting_[1];
    const BoxTie& c = waiting_[2];
    const BoxTie& d = waiting_[3];
    int shortest = a.count;
    for (const BoxTie* tie : {&b, &c, &d}) shortest = tie->count < shortest ? tie->count : shortest;
    double va = 0.0, vb = 0.0, vc = 0.0, vd = 0.0;
    for (int i = 0; i < shortest; ++i) {
        va += a.products[a.first[i * a.stride]];
        vb += b.products[b.first[i * b.stride]];
        vc += c.products[c.first[i * c.stride]];
        vd += d.products[d.first[i * d.stride]];
    }
    const double values[side_by_side] = {va, vb, vc, vd};
    for (int l = 0; l < side_by_side; ++l) {
        const BoxTie& tie = waiting_[l];
        double value = values[l];
        for (int i = shortest; i < tie.count; ++i) value += tie.products[tie.first[i * tie.stride]];
        *tie.target = box_tie_byte(value);
    }
}

}  // namespace core

#include "core/reduction/reduce_selection.h"

#include "core/reduction/detail_reduce.h"
#include "core/reduction/dominant_reduce.h"
#include "core/reduction/output_rescale.h"
#include "core/reduction/perceptual_reduce.h"

namespace core {

FreeImageBitmap reduce_selection(FIBITMAP* source, const base::Rect& selection, int width, int height, Method method) {
    switch (method) {
    case Method::dominant: return dominant_reduce(source, selection, width, height);
    case Method::detail: return detail_reduce(source, selection, width, height);
    case Method::perceptual: return perceptual_reduce(source, selection, width, height);
    case Method::box: break;
    }
    return scale_selection(source, selection, width, height);
}

}  // namespace core

#pragma once

#include "base/geometry.h"

namespace core {

// Where the preview of a picture is drawn and how its pixels map to the picture's.
struct PreviewFit {
    base::RectF rect;      // window pixels
    float scale_x = 0.0f;  // picture pixels per preview pixel across
    float scale_y = 0.0f;  // picture pixels per preview pixel down
};

// The preview of a width x height picture: scaled up or down so that its longer
// side is 300 pixels, corner at window position (10, 10), in single precision.
PreviewFit fit_preview(int width, int height);

}  // namespace core

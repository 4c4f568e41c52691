#pragma once

namespace base {

struct Point {
    int x = 0;
    int y = 0;
};

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
};

// Integer rectangle; right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

// Floating-point rectangle in window pixels. When top > bottom an image drawn
// into it appears mirrored top to bottom.
struct RectF {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    float width() const { return right - left; }
    float height() const { return bottom - top; }
};

namespace detail {
template <typename R, typename N>
bool fits_in(const R& rect, N width, N height) {
    return rect.right > rect.left && rect.bottom > rect.top && rect.left >= 0 && rect.top >= 0 && rect.right <= width &&
           rect.bottom <= height;
}
}  // namespace detail

// Whether `rect` is not empty and lies inside a picture of width x height
// whose top left corner is at 0,0 (it may touch the picture's edges). False
// for a NaN coordinate.
inline bool fits_in(const Rect& rect, int width, int height) { return detail::fits_in(rect, width, height); }
inline bool fits_in(const RectF& rect, float width, float height) { return detail::fits_in(rect, width, height); }

}  // namespace base

// Rectangle arithmetic shared by USER's functions (internal to sim/). A
// rectangle holds the pixels left <= x < right, top <= y < bottom; it is empty
// when either extent is zero or negative.
#pragma once

#include <algorithm>

#include "sim/win32.h"

namespace sim {

inline bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The overlap of a and b; all zero when there is none.
inline RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return Empty(r) ? RECT{0, 0, 0, 0} : r;
}

// The smallest rectangle holding both; an empty one adds nothing.
inline RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return Empty(b) ? RECT{0, 0, 0, 0} : b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace sim

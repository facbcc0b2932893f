// USER: the rectangle helpers, as Win32 documents them. A null pointer makes
// them fail (IsRectEmpty answers TRUE); it is recorded, being always a bug.
#include "sim/core.h"
#include "sim/user_rect.h"

namespace {

bool Present(const char* function, std::initializer_list<const void*> pointers) {
    for (const void* p : pointers)
        if (!p) {
            sim::RecordMisuse(std::string(function) + ": null rectangle");
            return false;
        }
    return true;
}

}  // namespace

using sim::ArgList;
using sim::ArgRect;
using sim::Traced;

namespace {

BOOL Combine(const char* name, RECT (*op)(const RECT&, const RECT&), LPRECT dst, const RECT* a, const RECT* b) {
    ArgList args(dst, ArgRect(a), ArgRect(b));  // before dst, which may be a or b, changes
    bool ok = Present(name, {dst, a, b});
    if (ok) {
        *dst = op(*a, *b);
        ok = !sim::Empty(*dst);
    }
    return Traced(name, args, ok);
}

}  // namespace

// FALSE, and the destination all zero, when the two do not overlap.
BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    return Combine("IntersectRect", sim::Intersection, lprcDst, lprcSrc1, lprcSrc2);
}

// FALSE, and the destination all zero, when both are empty.
BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    return Combine("UnionRect", sim::Union, lprcDst, lprcSrc1, lprcSrc2);
}

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    bool ok = Present("SetRect", {lprc});
    if (ok) *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return Traced("SetRect", ArgList(lprc, xLeft, yTop, xRight, yBottom), ok);
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) {
    bool ok = Present("SetRectEmpty", {lprc});
    if (ok) *lprc = RECT{0, 0, 0, 0};
    return Traced("SetRectEmpty", ArgList(lprc), ok);
}

BOOL WINAPI IsRectEmpty(const RECT* lprc) {
    bool empty = !Present("IsRectEmpty", {lprc}) || sim::Empty(*lprc);
    return Traced("IsRectEmpty", ArgList(ArgRect(lprc)), empty);
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    ArgList args(ArgRect(lprc), dx, dy);
    bool ok = Present("OffsetRect", {lprc});
    // Wraps on overflow as the 32-bit addition of Win32 does.
    auto add = [](LONG v, int d) { return static_cast<LONG>(static_cast<std::int64_t>(v) + d); };
    if (ok) *lprc = RECT{add(lprc->left, dx), add(lprc->top, dy), add(lprc->right, dx), add(lprc->bottom, dy)};
    return Traced("OffsetRect", args, ok);
}

// Mapping modes: window and viewport origins and extents, and the logical to
// device transformation every drawing call goes through.
//
// device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg,
// the quotient rounded to the nearest integer with halves rounded up (as
// GDI rounds). In MM_TEXT both extents are 1, so the mapping is a shift.
// Only MM_TEXT, MM_ISOTROPIC and MM_ANISOTROPIC are simulated; the metric
// modes need a physical page size that the simulated devices do not have.
#include <cmath>
#include <cstdlib>

#include "sim/gdi_objects.h"

namespace sim::gdi {
namespace {

std::int64_t Map(std::int64_t logical, int windowOrg, int windowExt, int viewportExt, int viewportOrg) {
    // 128 bits: a 33-bit difference times a 32-bit extent, doubled, still fits.
    __int128 num = static_cast<__int128>(logical - windowOrg) * viewportExt;
    __int128 den = windowExt;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // floor((2 num + den) / (2 den)): round to nearest, halves up.
    __int128 n = 2 * num + den, d = 2 * den;
    __int128 q = n / d - ((n % d != 0 && n < 0) ? 1 : 0);
    q += viewportOrg;
    constexpr __int128 kLimit = __int128{1} << 40;  // far beyond any surface, and safe to add to
    if (q > kLimit) q = kLimit;
    if (q < -kLimit) q = -kLimit;
    return static_cast<std::int64_t>(q);
}

bool Scaled(const Dc& dc) { return dc.mapMode == MM_ISOTROPIC || dc.mapMode == MM_ANISOTROPIC; }

// MM_ISOTROPIC keeps one logical unit the same size on both axes (square
// device pixels): the viewport extent of the axis with the larger scale shrinks.
void FixIsotropic(Dc& dc) {
    if (dc.mapMode != MM_ISOTROPIC) return;
    double xs = std::fabs(static_cast<double>(dc.viewportExt.cx) / dc.windowExt.cx);
    double ys = std::fabs(static_cast<double>(dc.viewportExt.cy) / dc.windowExt.cy);
    if (xs > ys)
        dc.viewportExt.cx = static_cast<LONG>(std::lround(dc.viewportExt.cx * ys / xs));
    else if (ys > xs)
        dc.viewportExt.cy = static_cast<LONG>(std::lround(dc.viewportExt.cy * xs / ys));
    if (dc.viewportExt.cx == 0) dc.viewportExt.cx = dc.windowExt.cx < 0 ? -1 : 1;
    if (dc.viewportExt.cy == 0) dc.viewportExt.cy = dc.windowExt.cy < 0 ? -1 : 1;
}

BOOL Origin(const char* name, HDC hdc, int x, int y, LPPOINT old, POINT Dc::*field) {
    ArgList args(hdc, x, y, static_cast<const void*>(old));
    Dc* dc = FindDc(name, hdc);
    if (!dc) return static_cast<BOOL>(Traced(name, args, FALSE));
    if (old) *old = dc->*field;
    dc->*field = POINT{x, y};
    return static_cast<BOOL>(Traced(name, args, TRUE));
}

BOOL GetOrigin(const char* name, HDC hdc, LPPOINT out, POINT Dc::*field) {
    ArgList args(hdc, static_cast<const void*>(out));
    Dc* dc = FindDc(name, hdc);
    if (!dc || !out) {
        if (dc) RecordMisuse(std::string(name) + ": no POINT");
        return static_cast<BOOL>(Traced(name, args, FALSE));
    }
    *out = dc->*field;
    return static_cast<BOOL>(Traced(name, args, TRUE));
}

BOOL Extent(const char* name, HDC hdc, int x, int y, LPSIZE old, SIZE Dc::*field) {
    ArgList args(hdc, x, y, static_cast<const void*>(old));
    Dc* dc = FindDc(name, hdc);
    if (!dc) return static_cast<BOOL>(Traced(name, args, FALSE));
    if (old) *old = dc->*field;
    if (!Scaled(*dc)) return static_cast<BOOL>(Traced(name, args, TRUE));  // ignored, as Win32 documents
    if (x == 0 || y == 0) {
        Refuse(std::string(name) + ": zero extent");
        return static_cast<BOOL>(Traced(name, args, FALSE));
    }
    dc->*field = SIZE{x, y};
    FixIsotropic(*dc);
    return static_cast<BOOL>(Traced(name, args, TRUE));
}

}  // namespace

std::int64_t DeviceX(const Dc& dc, std::int64_t x) {
    return Map(x, dc.windowOrg.x, dc.windowExt.cx, dc.viewportExt.cx, dc.viewportOrg.x);
}
std::int64_t DeviceY(const Dc& dc, std::int64_t y) {
    return Map(y, dc.windowOrg.y, dc.windowExt.cy, dc.viewportExt.cy, dc.viewportOrg.y);
}

}  // namespace sim::gdi

using namespace sim;
using namespace sim::gdi;

int WINAPI SetMapMode(HDC hdc, int iMode) {
    ArgList args(hdc, iMode);
    Dc* dc = FindDc("SetMapMode", hdc);
    if (!dc) return static_cast<int>(Traced("SetMapMode", args, 0));
    if (iMode != MM_TEXT && iMode != MM_ISOTROPIC && iMode != MM_ANISOTROPIC) {
        Refuse("SetMapMode: mode " + std::to_string(iMode) + " is not simulated");
        return static_cast<int>(Traced("SetMapMode", args, 0));
    }
    int previous = dc->mapMode;
    dc->mapMode = iMode;
    if (iMode == MM_TEXT) {
        dc->windowExt = SIZE{1, 1};
        dc->viewportExt = SIZE{1, 1};
    }
    FixIsotropic(*dc);
    return static_cast<int>(Traced("SetMapMode", args, previous));
}

int WINAPI GetMapMode(HDC hdc) {
    Dc* dc = FindDc("GetMapMode", hdc);
    return static_cast<int>(Traced("GetMapMode", ArgList(hdc), dc ? dc->mapMode : 0));
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) { return GetOrigin("GetWindowOrgEx", hdc, lppoint, &Dc::windowOrg); }
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return Origin("SetWindowOrgEx", hdc, x, y, lppt, &Dc::windowOrg);
}
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
    return GetOrigin("GetViewportOrgEx", hdc, lppoint, &Dc::viewportOrg);
}
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return Origin("SetViewportOrgEx", hdc, x, y, lppt, &Dc::viewportOrg);
}
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
    return Extent("SetWindowExtEx", hdc, x, y, lpsz, &Dc::windowExt);
}
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
    return Extent("SetViewportExtEx", hdc, x, y, lpsz, &Dc::viewportExt);
}

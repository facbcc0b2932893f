// Faults already known and being mended: each switch keeps the scenarios
// away from one of them until its mend reaches main, and then goes.
#pragma once

namespace fuzz::known {

// DEM_READAHEAD or a rotation command on a record without an open display
// runs an ingestion pass and leaks its tile table at the next open.
inline constexpr bool kClosedRecordNotInert = true;
// DEM_OPENDISPLAY, or DEM_GETRENDEREXTENT with bRenderOnly, on a record that
// is open already leaks what the first open made.
inline constexpr bool kOpenOnOpenLeaks = true;
// Images wider or taller than 32,767 pixels show nothing.
inline constexpr int kLargestSide = 32767;
// DEM_PAINTRECT adds the scroll position to the host's rectangle in 32-bit
// signed arithmetic; rectangles stay this far from the limits.
inline constexpr long kPaintRectMargin = 0x10000;

}  // namespace fuzz::known

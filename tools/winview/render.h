// winview's side of the band protocol: the image rendered through
// DEM_GETRENDEREXTENT, DEM_SETRENDERRECT and DEM_RENDERBAND, into a DIB
// section (scripted renders, "Print to file") or onto a printer's page.
#pragma once

#include "tools/view/steps.h"
#include "tools/winview/engine_module.h"
#include "tools/winview/picture.h"

namespace winview {

// The requested rectangle (or the extent the engine reports) at its
// scale, through the displayed record or, with renderOnly, a fresh record
// with the same host part opened for rendering alone. White where the image
// is not.
Picture RenderToPicture(const ViewRecord& displayed, const view::RenderSpec& spec);

// The whole image, in its stored orientation, as large as fits on one page
// of the printer DC. Returns false when the printer refused the document.
bool RenderToPrinter(const ViewRecord& displayed, HDC printer, const char* title);

}  // namespace winview

// The view's bitmap headers and logical palette.
#pragma once

#include "engine/view.h"
#include "ingest/chunker.h"

// The colour count of a device: 0 at 24 bits per pixel, SIZEPALETTE on a
// palette device, NUMCOLORS otherwise.
int DEDeviceColorCount(HDC hdc);
// Builds hSourceBmi, the section's own BITMAPINFO with its colour table.
void DEMakeSourceBmi(DEViewState* view, const CHSectionInfo* info);
// Builds the palette and hDisplayBmi, sets wColorUse, DEF_QUANTIZE24 and
// DEF_COLOR1 (a 1-bit image whose colours are not black and white),
// realizes the palette into hDC when there is one; returns the entry count.
WORD DESetupPalette(DEViewState* view);
// Selects the view's palette into hdc in the foreground and realizes it;
// returns the palette it replaced, or null when the view has none.
HPALETTE DESelectViewPalette(HDC hdc, DEViewState* view);

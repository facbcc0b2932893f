// Opening, scale reset and closing of a view, and the rotation change.
#pragma once

#include "engine/view.h"

// Binds the record to its section: copies the description, starts the engine
// part afresh and has the headers and palette built. wOpenFlags is 0 for a
// display, DEF_RENDERONLY for rendering alone (no window touched, rotation
// kept). A record that is still open (DEF_OPEN) is closed first.
void DEOpenView(DEViewState* view, WORD wOpenFlags);

// The display size becomes the natural size (the only scale is 1).
void DEResetScale(DEViewState* view);

// Frees every bitmap, palette and block the view holds; the record can be
// opened again. A second close frees nothing.
void DECloseView(DEViewState* view);
void DEFreeTiles(DEViewState* view);
void DEFreePalette(DEViewState* view);
void DEFreeBitmapInfo(DEViewState* view);

// Shows the image at an absolute rotation of 0 to 3 quarter turns clockwise:
// empties the tile store and takes the section in again.
void DESetRotation(DEViewState* view, WORD wRotation);

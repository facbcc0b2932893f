// The fixed 6 x 6 x 6 colour cube through which 24-bit images are shown on
// 256-colour palette devices. A channel value v has level (v + 26) / 51; a
// colour's index is 36 L(R) + 6 L(G) + L(B).
#pragma once

#include "platform/platform.h"

#define DE_CUBE_COLORS 216

// Level, 6 x level and 36 x level of each channel value; module-wide, filled
// by DEBuildCubeTables (DEM_INITENGINE) and only read afterwards.
extern WORD awCubeLevel[256];
extern WORD awCubeLevel6[256];
extern WORD awCubeLevel36[256];

void DEBuildCubeTables();
// Writes the 216 cube entries, red slowest, blue fastest, PC_NOCOLLAPSE.
void DEFillCubePalette(PALETTEENTRY* lpEntries);

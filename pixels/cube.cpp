// Placeholder: filled by the issue that builds this step.
#include "pixels/cube.h"

WORD awCubeLevel[256];
WORD awCubeLevel6[256];
WORD awCubeLevel36[256];
void DEBuildCubeTables() {}
void DEFillCubePalette(PALETTEENTRY*) {}

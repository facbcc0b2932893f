// The fixed 6 x 6 x 6 colour cube.
#include "pixels/cube.h"

WORD awCubeLevel[256];
WORD awCubeLevel6[256];
WORD awCubeLevel36[256];

// The cube's level values: level L shows as 51 L in each channel.
#define DE_CUBE_STEP 51

void DEBuildCubeTables()
{
    for (int v = 0; v < 256; v++) {
        WORD wLevel = static_cast<WORD>((v + 26) / DE_CUBE_STEP);
        awCubeLevel[v] = wLevel;
        awCubeLevel6[v] = static_cast<WORD>(6 * wLevel);
        awCubeLevel36[v] = static_cast<WORD>(36 * wLevel);
    }
}

void DEFillCubePalette(PALETTEENTRY* lpEntries)
{
    for (int r = 0; r < 6; r++)
        for (int g = 0; g < 6; g++)
            for (int b = 0; b < 6; b++) {
                lpEntries->peRed = static_cast<BYTE>(DE_CUBE_STEP * r);
                lpEntries->peGreen = static_cast<BYTE>(DE_CUBE_STEP * g);
                lpEntries->peBlue = static_cast<BYTE>(DE_CUBE_STEP * b);
                lpEntries->peFlags = PC_NOCOLLAPSE;
                lpEntries++;
            }
}

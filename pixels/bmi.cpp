// Placeholder: filled by the issue that builds this step.
#include "pixels/bmi.h"

int DEDeviceColorCount(HDC) { return 0; }
void DEMakeSourceBmi(DEViewState*, const CHSectionInfo*) {}
WORD DESetupPalette(DEViewState*) { return 0; }
HPALETTE DESelectViewPalette(HDC, DEViewState*) { return nullptr; }

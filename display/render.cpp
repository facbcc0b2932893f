// Placeholder: filled by the issue that builds this step.
#include "display/render.h"

LRESULT DEGetRenderExtent(DERenderRequest*, DEViewState*) { return 1; }
LRESULT DESetRenderRect(DERenderRequest*, DEViewState*) { return 0; }
LRESULT DERenderBand(DERenderRequest*, DEViewState*) { return 0; }
void DERectToStored(const DEViewState*, RECT*) {}

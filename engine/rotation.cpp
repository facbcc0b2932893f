// Placeholder: filled by the issue that builds this step.
#include "engine/lifecycle.h"

void DESetRotation(DEViewState*, WORD) {}

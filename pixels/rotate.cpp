// Placeholder: filled by the issue that builds this step.
#include "pixels/rotate.h"

WORD DERowStride(WORD, WORD) { return 0; }
void DERotateQuarter(const BYTE*, BYTE*, WORD, WORD, WORD) {}
void DERotate1(const BYTE*, BYTE*, WORD, WORD, WORD, WORD) {}
void DERotate4(const BYTE*, BYTE*, WORD, WORD, WORD, WORD) {}
void DERotate8(const BYTE*, BYTE*, WORD, WORD, WORD, WORD) {}
void DERotate24(const BYTE*, BYTE*, WORD, WORD, WORD, WORD) {}

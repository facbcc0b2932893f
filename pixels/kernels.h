// The kernel paths of the pixel transforms, and the choice between them;
// not for callers outside pixels/ (the tests and benchmarks call each path).
//
// Every turn and the cube reduction exist in up to five paths: portable
// C++ (always built), SSE2 (built where the compiler targets it: every x86
// build of the engine, the 32-bit DLL included), AVX2, AVX-512 and AVX-512
// with VBMI (built for x86 in files of their own, compiled for those
// extensions, and used only where the processor and the system support
// them). One table of kernels per path; the engine takes the best table the
// processor allows, found once, on first use. docs/kernels.md says which kernels differ
// between the paths.
#pragma once

#include "platform/platform.h"

enum DEKernelPath {
    DE_PATH_PORTABLE,
    DE_PATH_SSE2,
    DE_PATH_AVX2,
    DE_PATH_AVX512,
    DE_PATH_AVX512VBMI,
    DE_PATH_COUNT
};

// A quarter-turn kernel: source, destination, source width and height,
// source and destination strides (as DERotate1 and the others).
typedef void (*DERotateKernel)(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride,
                               WORD wDstStride);

// One row of the cube reduction, as DEReduceRowToCube (pixels/reduce.h):
// the vector paths read the row in place and leave lpScratch alone.
typedef void (*DEReduceRowKernel)(const BYTE* lpSrc, const BYTE* lpNext, BYTE* lpScratch, BYTE* lpDst, WORD wWidth,
                                  WORD wStride24);

struct DEKernels {
    DERotateKernel lpfnRotate1;
    DERotateKernel lpfnRotate4;
    DERotateKernel lpfnRotate8;
    DERotateKernel lpfnRotate24;
    DEReduceRowKernel lpfnReduceRow;
};

// The table's turn for a depth of 1, 4, 8 or 24; null for any other.
inline DERotateKernel DERotateKernelOf(const DEKernels* lpKernels, WORD wDepth)
{
    switch (wDepth) {
    case 1: return lpKernels->lpfnRotate1;
    case 4: return lpKernels->lpfnRotate4;
    case 8: return lpKernels->lpfnRotate8;
    case 24: return lpKernels->lpfnRotate24;
    default: return nullptr;
    }
}

// The table of one path; null when this build does not carry the path or
// this processor (with its system) cannot run it.
const DEKernels* DEKernelsOf(DEKernelPath path);

// The table the engine uses: the widest path the processor runs.
const DEKernels* DEActiveKernels();

// ---- the kernels of each path --------------------------------------------------

void DERotate1Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate4Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate8Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate24Portable(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define DE_KERNELS_SSE2 1
void DERotate1Sse2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate4Sse2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate8Sse2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate24Sse2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DEReduceRowSse2(const BYTE* lpSrc, const BYTE* lpNext, BYTE* lpScratch, BYTE* lpDst, WORD wWidth,
                     WORD wStride24);
#else
#define DE_KERNELS_SSE2 0
#endif

// The AVX2 files are compiled with the extension enabled, for x86 targets of
// GCC and Clang, which then define TESSERA_AVX2 (cmake/kernels.cmake).
#if defined(TESSERA_AVX2)
#define DE_KERNELS_AVX2 1
void DERotate1Avx2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate4Avx2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate8Avx2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate24Avx2(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DEReduceRowAvx2(const BYTE* lpSrc, const BYTE* lpNext, BYTE* lpScratch, BYTE* lpDst, WORD wWidth,
                     WORD wStride24);
#else
#define DE_KERNELS_AVX2 0
#endif

// The AVX-512 files (F and BW, with GFNI's affine transforms on 512-bit
// vectors) likewise, defining TESSERA_AVX512; the path takes the AVX2
// kernels where it has none of its own.
#if defined(TESSERA_AVX512) && DE_KERNELS_AVX2
#define DE_KERNELS_AVX512 1
void DERotate4Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate1Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
void DERotate8Avx512(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
#else
#define DE_KERNELS_AVX512 0
#endif

// The files that add AVX-512 VBMI's byte permutes (*_vbmi.cpp), defining
// TESSERA_AVX512VBMI; the path takes the AVX-512 path's kernels where it has
// none of its own. The 32-bit build turns 24-bit chunks with the tile of
// its large blocks (the 64-bit chunk tile overflows eight registers).
#if defined(TESSERA_AVX512VBMI) && DE_KERNELS_AVX512
#define DE_KERNELS_AVX512VBMI 1
void DERotate24Vbmi(const BYTE* lpSrc, BYTE* lpDst, WORD wWidth, WORD wHeight, WORD wSrcStride, WORD wDstStride);
#else
#define DE_KERNELS_AVX512VBMI 0
#endif

// The tables of kernel paths and the choice of one for this processor.
#include "pixels/kernels.h"

#include "pixels/reduce.h"

namespace {

const DEKernels kPortable = {DERotate1Portable, DERotate4Portable, DERotate8Portable, DERotate24Portable,
                             DEReduceRowToCube};

#if DE_KERNELS_SSE2
const DEKernels kSse2 = {DERotate1Sse2, DERotate4Sse2, DERotate8Sse2, DERotate24Sse2, DEReduceRowSse2};
#endif

#if DE_KERNELS_AVX2
const DEKernels kAvx2 = {DERotate1Avx2, DERotate4Avx2, DERotate8Avx2, DERotate24Avx2, DEReduceRowAvx2};

// The processor has AVX2 and the system saves its registers across task
// switches (the compiler's check reads both: CPUID and XGETBV).
bool DEProcessorHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

#if DE_KERNELS_AVX512
// At 24 bits the AVX2 kernel: a tile of byte permutes (VBMI) is the next path's.
const DEKernels kAvx512 = {DERotate1Avx512, DERotate4Avx512, DERotate8Avx512, DERotate24Avx2, DEReduceRowAvx2};

// The extensions the AVX-512 files are compiled for; the compiler's check
// of each AVX-512 part also reads XGETBV for the system's saving of the
// 512-bit and mask registers.
bool DEProcessorHasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("gfni");
}
#endif

#if DE_KERNELS_AVX512VBMI
// The 24-bit turn by byte permutes; the rest as on the AVX-512 path.
const DEKernels kAvx512Vbmi = {DERotate1Avx512, DERotate4Avx512, DERotate8Avx512, DERotate24Vbmi,
                               DEReduceRowAvx2};

bool DEProcessorHasAvx512Vbmi()
{
    return DEProcessorHasAvx512() && __builtin_cpu_supports("avx512vbmi");
}
#endif

const DEKernels* DEBestKernels()
{
    for (int path = DE_PATH_COUNT - 1; path > DE_PATH_PORTABLE; --path)
        if (const DEKernels* kernels = DEKernelsOf(static_cast<DEKernelPath>(path)))
            return kernels;
    return &kPortable;
}

}  // namespace

const DEKernels* DEKernelsOf(DEKernelPath path)
{
    switch (path) {
    case DE_PATH_PORTABLE:
        return &kPortable;
#if DE_KERNELS_SSE2
    case DE_PATH_SSE2:
        return &kSse2;
#endif
#if DE_KERNELS_AVX2
    case DE_PATH_AVX2: {
        static const bool bAvx2 = DEProcessorHasAvx2();
        return bAvx2 ? &kAvx2 : nullptr;
    }
#endif
#if DE_KERNELS_AVX512
    case DE_PATH_AVX512: {
        static const bool bAvx512 = DEProcessorHasAvx512();
        return bAvx512 ? &kAvx512 : nullptr;
    }
#endif
#if DE_KERNELS_AVX512VBMI
    case DE_PATH_AVX512VBMI: {
        static const bool bAvx512Vbmi = DEProcessorHasAvx512Vbmi();
        return bAvx512Vbmi ? &kAvx512Vbmi : nullptr;
    }
#endif
    default:
        return nullptr;
    }
}

const DEKernels* DEActiveKernels()
{
    // Chosen once: the processor does not change under a running process.
    static const DEKernels* const lpKernels = DEBestKernels();
    return lpKernels;
}

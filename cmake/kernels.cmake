# The AVX2 kernels (pixels/*_avx2.cpp) are compiled for that extension, the
# AVX-512 ones (*_avx512.cpp) for the parts of it they use; the
# engine calls them only on processors that have it (pixels/kernels.h). Both
# the simulated build and the 32-bit DLL carry them, when the compiler
# targets x86. Set on the engine's sources of this directory, whichever
# target compiles them.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86|x86)$")
  file(GLOB TESSERA_AVX2_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/pixels/*_avx2.cpp)
  set_source_files_properties(${TESSERA_AVX2_SOURCES} PROPERTIES COMPILE_OPTIONS "-mavx2")
  add_compile_definitions(TESSERA_AVX2)
  file(GLOB TESSERA_AVX512_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/pixels/*_avx512.cpp)
  # GCC 12's AVX-512 headers set off its warnings of uninitialized use in their own
  # placeholder vectors.
  set_source_files_properties(${TESSERA_AVX512_SOURCES} PROPERTIES COMPILE_OPTIONS
                              "-mavx2;-mavx512f;-mavx512bw;-mgfni;$<$<CXX_COMPILER_ID:GNU>:-Wno-uninitialized;-Wno-maybe-uninitialized>")
  add_compile_definitions(TESSERA_AVX512)
  file(GLOB TESSERA_VBMI_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/pixels/*_vbmi.cpp)
  set_source_files_properties(${TESSERA_VBMI_SOURCES} PROPERTIES COMPILE_OPTIONS
                              "-mavx2;-mavx512f;-mavx512bw;-mavx512vbmi;-mgfni;$<$<CXX_COMPILER_ID:GNU>:-Wno-uninitialized;-Wno-maybe-uninitialized>")
  add_compile_definitions(TESSERA_AVX512VBMI)
endif()

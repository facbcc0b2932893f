# The 32-bit Windows cross build with mingw-w64's POSIX thread model, for the
# Windows benchmarks: Google Benchmark needs std::mutex, which the default
# (win32) thread model of Debian's compilers lacks. Same compiler, flags and
# code for the engine: only the thread support of the C++ library differs.
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-i686-mingw.cmake)
set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-posix)

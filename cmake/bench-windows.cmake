# The Windows benchmarks (scripts/bench-windows.sh), built beside the DLLs:
# tessera_kernels_bench.exe runs the kernel benchmarks of bench/ on the
# engine's sources compiled as the DLL compiles them (Google Benchmark built
# for mingw-w64); tessera_show_bench.exe loads tessera.dll and drives it end
# to end in a Win32 window.
find_package(benchmark REQUIRED)
add_executable(tessera_kernels_bench
  ${PROJECT_SOURCE_DIR}/bench/rotate_bench.cpp ${PROJECT_SOURCE_DIR}/bench/reduce_bench.cpp
  ${PROJECT_SOURCE_DIR}/bench/cold.cpp ${PROJECT_SOURCE_DIR}/bench/block.cpp ${ENGINE_SOURCES})
target_link_libraries(tessera_kernels_bench PRIVATE korvalix benchmark::benchmark benchmark::benchmark_main)
target_link_options(tessera_kernels_bench PRIVATE ${WIN_LINK_FLAGS})

add_executable(tessera_show_bench ${PROJECT_SOURCE_DIR}/bench/windows/show_main.cpp ${PROJECT_SOURCE_DIR}/bench/images.cpp)
target_link_libraries(tessera_show_bench PRIVATE korvalix)
add_dependencies(tessera_show_bench tessera)
target_link_options(tessera_show_bench PRIVATE ${WIN_LINK_FLAGS})

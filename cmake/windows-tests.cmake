# The Windows test programs: the suites that need no simulated platform
# (kernels, cube, record layout, readers, section store) built with
# GoogleTest for i686 mingw-w64 and run under Wine by scripts/wine-tests.sh.

if(NOT TESSERA_TESTS)
  return()
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The engine linked in, for tests that reach inside it (cube tables, kernels).
add_library(tessera_static STATIC ${ENGINE_SOURCES})
target_link_libraries(tessera_static PUBLIC korvalix gdi32 user32)

set(T ${PROJECT_SOURCE_DIR}/tests)
file(GLOB PIXEL_TESTS CONFIGURE_DEPENDS ${T}/pixels/*.cpp)
set(HOST_TESTS ${T}/host/bmp_test.cpp ${T}/host/corrupt_files_test.cpp ${T}/host/jpeg_test.cpp ${T}/host/png_test.cpp
  ${T}/host/read_image_test.cpp ${T}/host/test_images.cpp ${T}/support/fixture.cpp ${T}/wine/section_store_test.cpp)
set(windows_suites pixels engine host dll)
set(pixels_SOURCES ${PIXEL_TESTS})
set(pixels_LIBS tessera_static)
set(engine_SOURCES ${T}/engine/record_test.cpp ${T}/support/fixture.cpp)
set(engine_LIBS tessera_static winhost)
set(host_SOURCES ${HOST_TESTS})
set(host_LIBS winhost)
# The DLLs through the import libraries made above, from C++ and from C.
set(dll_SOURCES ${T}/windows/public_header_test.cpp ${T}/wine/public_header_c.c ${T}/wine/public_header_c_test.cpp)
set(dll_LIBS ${CMAKE_BINARY_DIR}/sdk/libtessera.dll.a korvalix)
set_source_files_properties(${T}/windows/public_header_test.cpp PROPERTIES COMPILE_OPTIONS -Werror)

foreach(suite ${windows_suites})
  add_executable(win_${suite}_tests ${${suite}_SOURCES})
  target_link_libraries(win_${suite}_tests PRIVATE ${${suite}_LIBS} gtest gtest_main)
  target_link_options(win_${suite}_tests PRIVATE ${WIN_LINK_FLAGS})
  target_include_directories(win_${suite}_tests PRIVATE ${T}/host)
endforeach()
add_dependencies(win_dll_tests tessera_import_libs tessera)

# The 32-bit Windows build: the host library as korvalix.dll, the engine as
# tessera.dll importing it and exporting DEProc undecorated, __stdcall like a
# window procedure; winview.exe, the Windows test programs, and the install
# layout that a host writer downloads. No runtime DLL of the compiler has to
# be found beside them.
set(WIN_LINK_FLAGS -static-libgcc -static-libstdc++ -static)

# KORVALIX: the five calls and the in-memory section store behind them.
file(GLOB KORVALIX_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/host/korvalix*.cpp
  ${PROJECT_SOURCE_DIR}/host/section*.cpp)
add_library(korvalix SHARED ${KORVALIX_SOURCES})
target_compile_definitions(korvalix PRIVATE KORVALIX_BUILD)
# Both names, undecorated and @n, so that the import library serves __stdcall callers.
target_link_options(korvalix PRIVATE ${WIN_LINK_FLAGS} -Wl,--add-stdcall-alias)
set_target_properties(korvalix PROPERTIES PREFIX "" IMPORT_PREFIX "lib")

add_library(tessera SHARED ${ENGINE_SOURCES} ${PROJECT_SOURCE_DIR}/engine/tessera.def)
target_link_libraries(tessera PRIVATE korvalix)
target_link_options(tessera PRIVATE ${WIN_LINK_FLAGS})
set_target_properties(tessera PROPERTIES PREFIX "" IMPORT_PREFIX "lib")

# Import libraries made from .def files, as a host writer gets them: for
# mingw (dlltool) and for the Microsoft linker (llvm-dlltool, else dlltool).
find_program(MINGW_DLLTOOL ${TOOLCHAIN_PREFIX}-dlltool REQUIRED)
find_program(LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)
foreach(dll tessera korvalix)
  set(def ${CMAKE_CURRENT_LIST_DIR}/${dll}-imports.def)
  set(msvc_tool ${MINGW_DLLTOOL} -k -d ${def} -l ${CMAKE_BINARY_DIR}/sdk/${dll}.lib)
  if(LLVM_DLLTOOL)
    set(msvc_tool ${LLVM_DLLTOOL} -m i386 -k -d ${def} -l ${CMAKE_BINARY_DIR}/sdk/${dll}.lib)
  endif()
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/sdk/lib${dll}.dll.a ${CMAKE_BINARY_DIR}/sdk/${dll}.lib
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/sdk
    COMMAND ${MINGW_DLLTOOL} -k -d ${def} -l ${CMAKE_BINARY_DIR}/sdk/lib${dll}.dll.a
    COMMAND ${msvc_tool}
    DEPENDS ${def}
    COMMENT "Import libraries of ${dll}.dll")
  add_custom_target(${dll}_import_libs ALL DEPENDS ${CMAKE_BINARY_DIR}/sdk/lib${dll}.dll.a ${CMAKE_BINARY_DIR}/sdk/${dll}.lib)
endforeach()

# ---- the libraries of the readers and the viewer ------------------------------

# zlib, libpng and libjpeg-turbo built for mingw by scripts/build-windows-libs.sh.
set(TESSERA_MINGW_LIBS "" CACHE PATH "Prefix of zlib, libpng and libjpeg-turbo built for i686 mingw-w64")
if(NOT TESSERA_MINGW_LIBS)
  message(STATUS "TESSERA_MINGW_LIBS not set: only the DLLs are built (scripts/build-windows.sh sets it)")
  return()
endif()
set(MINGW_IMAGE_LIBS)
foreach(lib png16 jpeg z)  # in link order
  set(archive ${TESSERA_MINGW_LIBS}/lib/lib${lib}.a)
  if(NOT EXISTS ${archive})
    message(FATAL_ERROR "${archive} is missing: run scripts/build-windows-libs.sh")
  endif()
  list(APPEND MINGW_IMAGE_LIBS ${archive})
endforeach()
add_library(mingw_image_libs INTERFACE)
target_include_directories(mingw_image_libs INTERFACE ${TESSERA_MINGW_LIBS}/include)
target_link_libraries(mingw_image_libs INTERFACE ${MINGW_IMAGE_LIBS})

# CLI11 is header-only; only its own folder may be seen, never the rest of
# the build machine's /usr/include.
set(CLI11_VIEW ${CMAKE_BINARY_DIR}/cli11)
file(MAKE_DIRECTORY ${CLI11_VIEW})
file(CREATE_LINK /usr/include/CLI ${CLI11_VIEW}/CLI SYMBOLIC)

# The host's readers and window procedure: host/ without the section store
# (korvalix.dll has it) and without the parts that stand on the simulation.
file(GLOB HOST_SIDE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/*.cpp)
list(FILTER HOST_SIDE_SOURCES EXCLUDE REGEX "/host/(korvalix|section)[^/]*\\.cpp$")
list(FILTER HOST_SIDE_SOURCES EXCLUDE REGEX "/host/(view_host|picture|engine_call)\\.cpp$")
add_library(winhost STATIC ${HOST_SIDE_SOURCES})
target_link_libraries(winhost PUBLIC korvalix mingw_image_libs)

# ---- winview ---------------------------------------------------------------------

file(GLOB WINVIEW_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/winview/*.cpp)
foreach(shared values script sample png_write options common_options reading progress)
  list(APPEND WINVIEW_SOURCES ${PROJECT_SOURCE_DIR}/tools/view/${shared}.cpp)
endforeach()
add_executable(winview WIN32 ${WINVIEW_SOURCES})
target_include_directories(winview PRIVATE ${CLI11_VIEW})
# The engine is loaded at run time (LoadLibrary), never linked.
target_link_libraries(winview PRIVATE winhost gdi32 user32 comdlg32 psapi)
target_link_options(winview PRIVATE ${WIN_LINK_FLAGS})

include(${CMAKE_CURRENT_LIST_DIR}/windows-tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/windows-install.cmake)

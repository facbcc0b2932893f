# The 32-bit Windows build: the host library as korvalix.dll, the engine as
# tessera.dll importing it and exporting DEProc undecorated, __stdcall like a
# window procedure. No runtime DLL of the compiler has to be found beside them.
set(WIN_LINK_FLAGS -static-libgcc -static-libstdc++ -static)

# KORVALIX: the five calls and the in-memory section store behind them.
file(GLOB KORVALIX_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/host/korvalix*.cpp
  ${PROJECT_SOURCE_DIR}/host/section*.cpp)
add_library(korvalix SHARED ${KORVALIX_SOURCES})
target_compile_definitions(korvalix PRIVATE KORVALIX_BUILD)
# Both names, undecorated and @n, so that the import library serves __stdcall callers.
target_link_options(korvalix PRIVATE ${WIN_LINK_FLAGS} -Wl,--add-stdcall-alias)
set_target_properties(korvalix PROPERTIES PREFIX "")

add_library(tessera SHARED ${ENGINE_SOURCES} ${PROJECT_SOURCE_DIR}/engine/tessera.def)
target_link_libraries(tessera PRIVATE korvalix)
target_link_options(tessera PRIVATE ${WIN_LINK_FLAGS})
set_target_properties(tessera PROPERTIES PREFIX "")

# `cmake --install build-win --prefix DIR` lays out what a host writer
# downloads; `cmake --build build-win --target package` zips it (CPack):
#   bin/      tessera.dll, korvalix.dll, winview.exe
#   include/  tessera.h
#   lib/      import libraries for mingw (lib*.dll.a) and for the Microsoft
#             linker (*.lib), and the .def files they were made from
#   doc/      the README and the Windows documents
install(TARGETS tessera korvalix RUNTIME DESTINATION bin LIBRARY DESTINATION bin ARCHIVE EXCLUDE_FROM_ALL)
if(TARGET winview)
  install(TARGETS winview RUNTIME DESTINATION bin)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/include/tessera.h DESTINATION include)
foreach(dll tessera korvalix)
  install(FILES ${CMAKE_BINARY_DIR}/sdk/lib${dll}.dll.a ${CMAKE_BINARY_DIR}/sdk/${dll}.lib DESTINATION lib)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/${dll}-imports.def DESTINATION lib RENAME ${dll}.def)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION doc)
install(FILES ${PROJECT_SOURCE_DIR}/docs/windows.md ${PROJECT_SOURCE_DIR}/docs/platform-differences.md
  ${PROJECT_SOURCE_DIR}/docs/view-record.md ${PROJECT_SOURCE_DIR}/docs/viewer.md DESTINATION doc/docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/images DESTINATION doc/docs OPTIONAL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tessera)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_SYSTEM_NAME win32)
set(CPACK_PACKAGE_FILE_NAME tessera-1.0.0-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

# `cmake --install build-win --prefix DIR` lays out what a host writer
# downloads; `cmake --build build-win --target package` zips it (CPack):
#   bin/      tessera.dll, korvalix.dll, winview.exe
#   include/  tessera.h
#   lib/      import libraries for mingw (lib*.dll.a) and for the Microsoft
#             linker (*.lib), and the .def files they were made from
#   doc/      the README and every document (docs/ as it is, pictures
#             included), so that each link in them leads to a file shipped
#   README.md the package's own front page (cmake/package-README.md)
install(TARGETS tessera korvalix RUNTIME DESTINATION bin LIBRARY DESTINATION bin ARCHIVE EXCLUDE_FROM_ALL)
if(TARGET winview)
  install(TARGETS winview RUNTIME DESTINATION bin)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/include/tessera.h DESTINATION include)
foreach(dll tessera korvalix)
  install(FILES ${CMAKE_BINARY_DIR}/sdk/lib${dll}.dll.a ${CMAKE_BINARY_DIR}/sdk/${dll}.lib DESTINATION lib)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/${dll}-imports.def DESTINATION lib RENAME ${dll}.def)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/package-README.md DESTINATION . RENAME README.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION doc)
# The README links every document and the documents link one another and
# their pictures: all of docs/ goes, and scripts/check-doc-links.sh holds
# the installed tree to it.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION doc/docs)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tessera)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_SYSTEM_NAME win32)
set(CPACK_PACKAGE_FILE_NAME tessera-1.0.0-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

# cmake --install and CPack of the Windows build.

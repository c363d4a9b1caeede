# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the POSIX threads variant, which
# has std::thread). KELMO_WINDOWS_DEPS is where SDL2, libpng and zlib for Windows are
# installed (scripts/windows_deps.sh prints it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${triple}-strip CACHE FILEPATH "")

set(KELMO_WINDOWS_DEPS "$ENV{KELMO_WINDOWS_DEPS}" CACHE PATH "SDL2, libpng and zlib for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELMO_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${KELMO_WINDOWS_DEPS})
set(CMAKE_PREFIX_PATH ${KELMO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# dpkg-buildflags gives the flags of Debian's own (ELF) programs; MinGW's linker takes few of them.
set(KELMO_HARDENING OFF CACHE BOOL "")

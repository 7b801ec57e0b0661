# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
# The posix flavour gives std::thread and std::mutex; everything is linked statically so that
# the programs need no DLL beyond those Windows itself ships.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LOAMGRAFT_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LOAMGRAFT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LOAMGRAFT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LOAMGRAFT_MINGW_TRIPLET}-windres)

# Libraries and headers come from the mingw-w64 tree only, never from the Linux system;
# programs (the host's tools) only from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${LOAMGRAFT_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes (libgcc, libstdc++, winpthread) go into each program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)

# Test programs and tools built here run under wine (see cmake/WindowsTesting.cmake).

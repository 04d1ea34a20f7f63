# Cross-compiling for Windows with Debian's mingw-w64 compilers (the variants
# with POSIX threads, which std::thread and std::mutex need). Included by the
# per-target toolchain files, which set QUORREL_MINGW_HOST first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)

set(CMAKE_C_COMPILER ${QUORREL_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORREL_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORREL_MINGW_HOST}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Headers and libraries come only from the target's folder (zlib from
# libz-mingw-w64-dev) and from the dependency prefixes that the build adds to
# CMAKE_FIND_ROOT_PATH; programs run at build time come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORREL_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static zlib, not the DLL's import library.
set(ZLIB_USE_STATIC_LIBS ON)

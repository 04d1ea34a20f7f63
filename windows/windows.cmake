# The Windows build: cross-compiled with mingw-w64 (windows/toolchain-*.cmake),
# linked statically so that the programs need no DLL but the system's.
#
# The libraries come from prefixes built by windows/build-windows-deps.sh and
# passed in QUORREL_WINDOWS_DEPS (a list); zlib comes from Debian's
# libz-mingw-w64-dev in the toolchain's root. `make windows` sets all this up.
#
# Programs that the build runs (the font conversion, the skin renderer, the
# packer) would be Windows programs here, so the data packages are not made
# in this build: they are copied from the Linux build in QUORREL_HOST_BUILD,
# where they are made and checked.

set(QUORREL_WINDOWS_DEPS "" CACHE STRING "Prefixes of the libraries built by windows/build-windows-deps.sh")
set(QUORREL_HOST_BUILD "" CACHE PATH "The Linux build folder whose artwork.dat and tunes.rar are shipped")
if(NOT QUORREL_WINDOWS_DEPS)
  message(FATAL_ERROR "Set QUORREL_WINDOWS_DEPS to the output of windows/build-windows-deps.sh (make windows does)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${QUORREL_WINDOWS_DEPS})

add_link_options(-static -static-libgcc -static-libstdc++)
# The POSIX functions that the shared sources use, over the Windows C run-time.
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/windows/posix_compat.h")
# Windows 7 and later: the API level the sound and platform layers are written for.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601)

# libopenmpt as a static library: its pkg-config file leaves out the zlib it
# needs, so the target is assembled here.
find_path(OPENMPT_INCLUDE_DIR libopenmpt/libopenmpt.h REQUIRED)
find_library(OPENMPT_LIBRARY NAMES libopenmpt.a openmpt REQUIRED)
find_package(ZLIB REQUIRED)
add_library(OpenMPT::OpenMPT STATIC IMPORTED)
set_target_properties(OpenMPT::OpenMPT PROPERTIES
  IMPORTED_LOCATION ${OPENMPT_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${OPENMPT_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

# The unit tests run under Wine (windows/wine-run.sh), so they are listed when
# CTest runs rather than at build time; each build in a Wine prefix of its
# width, whose name windows/run-tests.sh and the end-to-end suite read here.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QUORREL_WINEARCH win64 CACHE INTERNAL "The Wine prefix's architecture for this build")
else()
  set(QUORREL_WINEARCH win32 CACHE INTERNAL "The Wine prefix's architecture for this build")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${PROJECT_SOURCE_DIR}/windows/wine-run.sh
    --prefix ${PROJECT_BINARY_DIR}/wine-prefix --arch ${QUORREL_WINEARCH})
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The manifest and the version both programs carry (windows/program_info.rc),
# from the project's version.
set(QUORREL_PROGRAM_INFO_DIR ${PROJECT_BINARY_DIR}/program-info)
set(PROGRAM_VERSION_MINOR 0)
set(PROGRAM_VERSION_PATCH 0)
if(PROJECT_VERSION_MINOR)
  set(PROGRAM_VERSION_MINOR ${PROJECT_VERSION_MINOR})
endif()
if(PROJECT_VERSION_PATCH)
  set(PROGRAM_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
set(PROGRAM_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROGRAM_VERSION_MINOR}.${PROGRAM_VERSION_PATCH}.0)
configure_file(${PROJECT_SOURCE_DIR}/windows/program.manifest.in ${QUORREL_PROGRAM_INFO_DIR}/program.manifest @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/windows/program_version.h.in ${QUORREL_PROGRAM_INFO_DIR}/program_version.h @ONLY)

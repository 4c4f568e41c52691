# Builds for the browser (WebAssembly) with Debian's emscripten.
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm32.cmake \
#         -DTESSORA_WEB_PREFIX=$(scripts/web/build-deps --print-prefix)
#
# The prefix (static libraries built by scripts/web/build-deps) may also come from the
# environment variable TESSORA_WEB_PREFIX.

# The try_run checks of the libraries (type sizes) run their test programs with the system's
# node: the runner emcmake would set passes an option node 20 rejects.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Toolchain files are read again inside try_compile projects: hand the prefix down to them.
if(NOT TESSORA_WEB_PREFIX AND DEFINED ENV{TESSORA_WEB_PREFIX})
  set(TESSORA_WEB_PREFIX "$ENV{TESSORA_WEB_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSORA_WEB_PREFIX)

if(TESSORA_WEB_PREFIX)
  get_filename_component(TESSORA_WEB_PREFIX "${TESSORA_WEB_PREFIX}" ABSOLUTE)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${TESSORA_WEB_PREFIX}")
  # Only the prefix's .pc files: never the build machine's Linux ones.
  set(ENV{PKG_CONFIG_LIBDIR} "${TESSORA_WEB_PREFIX}/lib/pkgconfig:${TESSORA_WEB_PREFIX}/share/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "")
endif()
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# The try_run checks of the libraries (type sizes) run their test programs with the system's
# node: the runner emscripten picks passes an option node 20 rejects.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node)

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

include(${CMAKE_CURRENT_LIST_DIR}/cross-prefix.cmake)
tessora_use_prefix(TESSORA_WEB_PREFIX "")

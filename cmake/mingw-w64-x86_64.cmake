# Cross-compiles for 64-bit Windows with Debian's mingw-w64 compilers.
#
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DTESSORA_WIN64_PREFIX=$(scripts/windows/build-deps --print-prefix)
#
# The prefix (libraries built by scripts/windows/build-deps) may also come from the environment
# variable TESSORA_WIN64_PREFIX. Programs linked with this file need no compiler run-time DLLs:
# libgcc, libstdc++ and winpthread are linked in.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix flavour, called by name: the default alternative is the win32 flavour, whose
# libstdc++ has no std::thread.
set(TESSORA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSORA_MINGW_TRIPLET}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSORA_MINGW_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/cross-prefix.cmake)
tessora_use_prefix(TESSORA_WIN64_PREFIX "/usr/${TESSORA_MINGW_TRIPLET}/lib/pkgconfig")

# Programs (nasm, pkg-config) from the build machine; libraries and headers from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc_s_seh-1.dll, libstdc++-6.dll or libwinpthread-1.dll to ship. libstdc++ calls into
# winpthread, so the whole static winpthread goes in first: linked later it would be resolved
# through its import library instead.
set(TESSORA_MINGW_STATIC_RUNTIME "-static-libgcc -static-libstdc++")
set(TESSORA_MINGW_STATIC_WINPTHREAD "-Wl,-Bstatic,--whole-archive -lwinpthread -Wl,--no-whole-archive,-Bdynamic")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${TESSORA_MINGW_STATIC_RUNTIME} ${TESSORA_MINGW_STATIC_WINPTHREAD}")
# A DLL takes the whole of winpthread only when it asks for it (C libraries never need it).
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${TESSORA_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${TESSORA_MINGW_STATIC_RUNTIME}")

# Shared by the cross toolchain files (cmake/mingw-w64-x86_64.cmake, cmake/emscripten-wasm32.cmake).
#
# tessora_use_prefix(VARIABLE FALLBACK): the dependency prefix comes from the cache variable
# VARIABLE or the environment variable of that name; it is handed down to try_compile projects
# (toolchain files are read again inside them), searched first, and pkg-config sees only its .pc
# files (FALLBACK's without a prefix), never the build machine's Linux ones. Their paths are
# absolute already (build-deps writes them relative to the .pc file), so no sysroot is added.
macro(tessora_use_prefix variable fallback)
  if(NOT ${variable} AND DEFINED ENV{${variable}})
    set(${variable} "$ENV{${variable}}")
  endif()
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${variable})
  if(${variable})
    get_filename_component(${variable} "${${variable}}" ABSOLUTE)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${${variable}}")
    set(ENV{PKG_CONFIG_LIBDIR} "${${variable}}/lib/pkgconfig:${${variable}}/share/pkgconfig")
  else()
    set(ENV{PKG_CONFIG_LIBDIR} "${fallback}")
  endif()
  set(ENV{PKG_CONFIG_PATH} "")
  unset(ENV{PKG_CONFIG_SYSROOT_DIR})
endmacro()

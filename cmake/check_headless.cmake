# ctest's core_is_headless (see cmake/headless.cmake):
#   cmake -DBINARY=<core test binary> -DLINK_LINE=<its link.txt>
#         -DLINK_LISTS=<tessora_core.links>,<tessora_cli.links> -P check_headless.cmake
# Fails, naming each offender, when any of them names a display library.

# SDL, OpenGL (libGL, libGLX, libEGL, libOpenGL, -lGL, OpenGL::GL ...), GTK, GDK,
# fontconfig; matched in lower case.
set(display_library
  "sdl|opengl|gtk|gdk|fontconfig|(^|[^a-z0-9]|-l)(lib)?(gl|glx|glu|glew|egl|gles[0-9v]*|gldispatch)([^a-z0-9]|$)")

set(offenders "")
macro(check_entries source entries)
  foreach(entry ${entries})
    string(TOLOWER "${entry}" lower)
    if(lower MATCHES "${display_library}")
      list(APPEND offenders "${source}: ${entry}")
    endif()
  endforeach()
endmacro()

# What CMake links tessora_core and tessora_cli with, followed through every target.
string(REPLACE "," ";" LINK_LISTS "${LINK_LISTS}")
foreach(list_file ${LINK_LISTS})
  if(NOT EXISTS "${list_file}")
    message(FATAL_ERROR "no link list ${list_file}: configure again")
  endif()
  file(STRINGS "${list_file}" entries)
  get_filename_component(name "${list_file}" NAME_WE)
  check_entries("link of ${name}" "${entries}")
endforeach()

# The command line the core tests were linked with (Makefile generators).
if(EXISTS "${LINK_LINE}")
  file(READ "${LINK_LINE}" line)
  string(REGEX REPLACE "[ \t\r\n]+" ";" words "${line}")
  check_entries("link line of tessora_core_tests" "${words}")
else()
  message(STATUS "no ${LINK_LINE} (not a Makefile generator): the link line is not read")
endif()

# The libraries the loader brings in for a program of the core alone.
if(NOT EXISTS "${BINARY}")
  message(FATAL_ERROR "no ${BINARY}: build tessora_core_tests first")
endif()
execute_process(COMMAND ldd "${BINARY}" OUTPUT_VARIABLE loaded RESULT_VARIABLE ldd_result)
if(NOT ldd_result EQUAL 0)
  message(FATAL_ERROR "ldd ${BINARY} failed (${ldd_result})")
endif()
string(REPLACE "\n" ";" loaded_lines "${loaded}")
set(loaded_names "")
foreach(line ${loaded_lines})
  string(STRIP "${line}" line)
  string(REGEX REPLACE " \\(0x[0-9a-f]+\\)$" "" line "${line}")
  if(NOT line STREQUAL "")
    list(APPEND loaded_names "${line}")
  endif()
endforeach()
get_filename_component(binary_name "${BINARY}" NAME)
check_entries("ldd ${binary_name}" "${loaded_names}")

if(offenders)
  string(REPLACE ";" "\n  " offenders "${offenders}")
  message(FATAL_ERROR "the headless core links a display library:\n  ${offenders}")
endif()
list(LENGTH loaded_names loaded_count)
message(STATUS "tessora_core and tessora_cli link no display library; ${binary_name} loads ${loaded_count} libraries, none of them one")

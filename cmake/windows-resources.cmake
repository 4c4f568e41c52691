# tessora.exe's icon and version resource, and the version the packaging
# scripts read (scripts/windows/build-zip): all from project() above.

enable_language(RC)

# The icon is made from the logo's pixels by a script of the build machine.
set(TESSORA_ICON_FILE ${CMAKE_BINARY_DIR}/tessora.ico)
add_custom_command(OUTPUT ${TESSORA_ICON_FILE}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/windows/make-ico ${CMAKE_SOURCE_DIR}/assets/logo.png ${TESSORA_ICON_FILE}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/windows/make-ico ${CMAKE_SOURCE_DIR}/assets/logo.png
  COMMENT "Making tessora.ico from the logo")

# A version such as 0.2 has no patch number: the resource's four numbers need one.
set(TESSORA_VERSION_MINOR 0)
set(TESSORA_VERSION_PATCH 0)
if(NOT "${PROJECT_VERSION_MINOR}" STREQUAL "")
  set(TESSORA_VERSION_MINOR ${PROJECT_VERSION_MINOR})
endif()
if(NOT "${PROJECT_VERSION_PATCH}" STREQUAL "")
  set(TESSORA_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
configure_file(${CMAKE_SOURCE_DIR}/assets/tessora.rc.in ${CMAKE_BINARY_DIR}/tessora.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/tessora.rc PROPERTIES OBJECT_DEPENDS ${TESSORA_ICON_FILE})
target_sources(tessora PRIVATE ${CMAKE_BINARY_DIR}/tessora.rc)

file(WRITE ${CMAKE_BINARY_DIR}/version.txt "${PROJECT_VERSION}\n")

# winpthread's archive, linked whole into every program (cmake/mingw-w64-x86_64.cmake), carries
# a version resource of its own (version.o) that would come before the one above: tessora.exe
# finds the archive first in a copy without it (ld applies every -L to every -l).
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libwinpthread.a
  OUTPUT_VARIABLE TESSORA_WINPTHREAD_ARCHIVE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(TESSORA_WINPTHREAD_DIR ${CMAKE_BINARY_DIR}/winpthread)
file(COPY ${TESSORA_WINPTHREAD_ARCHIVE} DESTINATION ${TESSORA_WINPTHREAD_DIR})
execute_process(COMMAND ${CMAKE_AR} d ${TESSORA_WINPTHREAD_DIR}/libwinpthread.a version.o
  COMMAND_ERROR_IS_FATAL ANY)
target_link_options(tessora PRIVATE -L${TESSORA_WINPTHREAD_DIR})

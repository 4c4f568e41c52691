# The headless core stays headless: the check `core_is_headless` (ctest, label
# unit) fails when the link of tessora_core or tessora_cli, or the libraries a
# program linking only the core loads, name SDL, OpenGL, GTK/GDK or fontconfig.
# The link lists are written here at configure time; cmake/check_headless.cmake
# reads them, the core test binary's generated link line and its ldd.

# Every entry `target` brings into a link: its INTERFACE_LINK_LIBRARIES (a
# static library's private ones too, as $<LINK_ONLY:...>), followed through
# each target named there, with the files of imported targets.
function(tessora_link_closure target out_var)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item STREQUAL "" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    if(NOT TARGET "${item}")
      continue()
    endif()
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      list(APPEND pending "${aliased}")
      continue()
    endif()
    set(properties INTERFACE_LINK_LIBRARIES)
    get_target_property(type "${item}" TYPE)
    get_target_property(imported "${item}" IMPORTED)
    if(imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties IMPORTED_LOCATION IMPORTED_LIBNAME)
      get_target_property(configurations "${item}" IMPORTED_CONFIGURATIONS)
      if(configurations)
        foreach(configuration ${configurations})
          list(APPEND properties IMPORTED_LOCATION_${configuration})
        endforeach()
      endif()
    endif()
    foreach(property ${properties})
      get_target_property(values "${item}" ${property})
      if(values)
        list(APPEND pending ${values})
      endif()
    endforeach()
  endwhile()
  set(${out_var} "${seen}" PARENT_SCOPE)
endfunction()

set(TESSORA_HEADLESS_DIR ${CMAKE_BINARY_DIR}/headless)
set(TESSORA_HEADLESS_LINK_LISTS "")
foreach(library tessora_core tessora_cli)
  tessora_link_closure(${library} closure)
  string(REPLACE ";" "\n" closure "${closure}")
  file(WRITE ${TESSORA_HEADLESS_DIR}/${library}.links "${closure}\n")
  list(APPEND TESSORA_HEADLESS_LINK_LISTS ${TESSORA_HEADLESS_DIR}/${library}.links)
endforeach()
string(REPLACE ";" "," TESSORA_HEADLESS_LINK_LISTS "${TESSORA_HEADLESS_LINK_LISTS}")

add_test(NAME core_is_headless COMMAND ${CMAKE_COMMAND}
  -DBINARY=$<TARGET_FILE:tessora_core_tests>
  -DLINK_LINE=${CMAKE_BINARY_DIR}/CMakeFiles/tessora_core_tests.dir/link.txt
  -DLINK_LISTS=${TESSORA_HEADLESS_LINK_LISTS}
  -P ${CMAKE_SOURCE_DIR}/cmake/check_headless.cmake)
set_tests_properties(core_is_headless PROPERTIES LABELS unit)

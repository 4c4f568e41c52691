# What `make install` puts under the prefix, and the .deb `make package` makes
# of the same files. The program finds its logo at ../share/tessora/ from its
# own folder, so the binary and data folders are fixed below the prefix.

# The theme's icons, made from the logo at build time.
add_executable(tessora_make_icon tools/make_icon.cpp)
target_include_directories(tessora_make_icon PRIVATE ${FREEIMAGE_INCLUDE_DIR})
target_link_libraries(tessora_make_icon PRIVATE ${FREEIMAGE_LIBRARY})
set(TESSORA_ICON_SIZES 48 256)
set(icon_files "")
foreach(size ${TESSORA_ICON_SIZES})
  set(icon_dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
  set(icon_file ${icon_dir}/tessora.png)
  add_custom_command(OUTPUT ${icon_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND tessora_make_icon ${CMAKE_SOURCE_DIR}/assets/logo.png ${icon_file} ${size}
    DEPENDS tessora_make_icon ${CMAKE_SOURCE_DIR}/assets/logo.png
    COMMENT "Making the ${size} px icon")
  list(APPEND icon_files ${icon_file})
  install(FILES ${icon_file} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tessora_icons ALL DEPENDS ${icon_files})

install(TARGETS tessora RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/assets/logo.png DESTINATION share/tessora)
install(FILES ${CMAKE_SOURCE_DIR}/assets/tessora.desktop DESTINATION share/applications)
# The manual page names the version of project() in CMakeLists.txt.
configure_file(${CMAKE_SOURCE_DIR}/docs/tessora.1.in ${CMAKE_BINARY_DIR}/generated/tessora.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/generated/tessora.1 DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns a region of a photo into pixel art")
set(CPACK_PACKAGE_DESCRIPTION "tessora box-filters a selected region of a photo to a small square and saves it as five PNG files, enlarged 1 to 16 times. It has a window for choosing the region and a command line for batch export.")
set(CPACK_PACKAGE_CONTACT "tessora developers <tessora@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Depends comes from the shared libraries the binary uses (dpkg-shlibdeps),
# plus the font fontconfig hands the window's text to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)

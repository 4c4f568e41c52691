# What `make install` puts under the prefix, and the .deb `make package` makes
# of the same files. The program finds its logo at ../share/tessora/ from its
# own folder, so the binary and data folders are fixed below the prefix.

# The theme's icons, made from the logo at build time: PNGs at the theme's
# sizes and a scalable one whose squares are the logo's pixels.
add_executable(tessora_make_icon tools/make_icon.cpp)
target_include_directories(tessora_make_icon PRIVATE ${FREEIMAGE_INCLUDE_DIR})
target_link_libraries(tessora_make_icon PRIVATE ${FREEIMAGE_LIBRARY})
add_executable(tessora_make_svg_icon tools/make_svg_icon.cpp)
target_include_directories(tessora_make_svg_icon PRIVATE ${FREEIMAGE_INCLUDE_DIR})
target_link_libraries(tessora_make_svg_icon PRIVATE ${FREEIMAGE_LIBRARY})
set(TESSORA_ICON_SIZES 16 32 48 64 128 256)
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
set(svg_icon_dir ${CMAKE_BINARY_DIR}/icons/scalable)
set(svg_icon_file ${svg_icon_dir}/tessora.svg)
add_custom_command(OUTPUT ${svg_icon_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${svg_icon_dir}
  COMMAND tessora_make_svg_icon ${CMAKE_SOURCE_DIR}/assets/logo.png ${svg_icon_file}
  DEPENDS tessora_make_svg_icon ${CMAKE_SOURCE_DIR}/assets/logo.png
  COMMENT "Making the scalable icon")
list(APPEND icon_files ${svg_icon_file})
install(FILES ${svg_icon_file} DESTINATION share/icons/hicolor/scalable/apps)
add_custom_target(tessora_icons ALL DEPENDS ${icon_files})

# Who the package names as its maintainer, in its control data and its
# changelog: as Debian's tools find it, DEBFULLNAME and DEBEMAIL, else the
# source tree's git identity. Set TESSORA_PACKAGE_MAINTAINER to override.
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(maintainer_default "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.name WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.email WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(git_name AND git_email)
    set(maintainer_default "${git_name} <${git_email}>")
  else()
    # Not a reachable address: lintian passes it, but a package to publish
    # needs a real one.
    set(maintainer_default "tessora developers <tessora@example.org>")
    message(STATUS "Package maintainer unknown: set DEBFULLNAME and DEBEMAIL or TESSORA_PACKAGE_MAINTAINER")
  endif()
endif()
set(TESSORA_PACKAGE_MAINTAINER "${maintainer_default}" CACHE STRING "The .deb's maintainer, \"Name <address>\"")

# The manual page and the changelog compressed as Debian wants them: gzip -9n
# keeps no name or time in the header, so the same text gives the same bytes.
find_program(TESSORA_GZIP gzip REQUIRED)
set(doc_dir ${CMAKE_BINARY_DIR}/doc)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${doc_dir}/changelog.Debian @ONLY)
# The manual page names the version of project() in CMakeLists.txt.
configure_file(${CMAKE_SOURCE_DIR}/docs/tessora.1.in ${doc_dir}/tessora.1 @ONLY)
set(man_page_gz ${doc_dir}/tessora.1.gz)
set(changelog_gz ${doc_dir}/changelog.Debian.gz)
add_custom_command(OUTPUT ${man_page_gz}
  COMMAND ${TESSORA_GZIP} -9nkf ${doc_dir}/tessora.1
  DEPENDS ${doc_dir}/tessora.1
  COMMENT "Compressing the manual page")
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${TESSORA_GZIP} -9nkf ${doc_dir}/changelog.Debian
  DEPENDS ${doc_dir}/changelog.Debian
  COMMENT "Compressing the changelog")
add_custom_target(tessora_docs ALL DEPENDS ${man_page_gz} ${changelog_gz})

install(TARGETS tessora RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/assets/logo.png DESTINATION share/tessora)
install(FILES ${CMAKE_SOURCE_DIR}/assets/tessora.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/tessora.metainfo.xml DESTINATION share/metainfo)
install(FILES ${man_page_gz} DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/tessora)
# Only in the .deb: make install leaves them out.
install(FILES ${changelog_gz} DESTINATION share/doc/tessora COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME tessora
  COMPONENT debian EXCLUDE_FROM_ALL)

# The package holds these files only, so packaging builds only their targets:
# neither cpack nor the install and package targets build everything else (the
# tests and benchmarks take most of a build). The Makefile's INSTALL_TARGETS
# is the same list.
set(TESSORA_PACKAGE_TARGETS tessora tessora_icons tessora_docs)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CMAKE_SKIP_PACKAGE_ALL_DEPENDENCY ON)
list(JOIN TESSORA_PACKAGE_TARGETS " " package_targets)
set(CPACK_INSTALL_COMMANDS "${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${package_targets}")

set(CPACK_GENERATOR DEB)
# One package of the default component and the Debian-only files.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_PACKAGE_NAME tessora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The packaging's own revision: a new package of the same program is 0.2-2.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns a region of a photo into pixel art")
# Lines within 80 columns: dpkg shows them as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "tessora shrinks a selected region of a photo to a small square of 1 to 64"
  "pixels and saves it as five PNG files: the result and the result enlarged"
  "2, 4, 8 and 16 times by pixel repetition. A palette and a dithering mode"
  "can be applied on the way."
  ""
  "It has a window for choosing the region and the settings, and a command"
  "line, tessora export, that writes the same files for many pictures at once"
  "without a display.")
set(CPACK_PACKAGE_CONTACT "${TESSORA_PACKAGE_MAINTAINER}")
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

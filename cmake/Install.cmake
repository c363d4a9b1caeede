# What `cmake --install` puts in place, and the Debian package that cpack makes of it.
#
# Three install components: `game` (the desktop entry, icons, metainfo, README), `upstream`
# (the program in bin/, the plain manual page and the licence) and `debian` (what only the
# package carries: the program in /usr/games, the manual page gzipped, the copyright file and
# the changelog). `cmake --install` installs the first two; the package is made of `game` and
# `debian`, since Debian keeps its games apart, the licence in the copyright file and every
# manual page gzipped. The package is native (no Debian revision), so its changelog is
# changelog.gz.
include(GNUInstallDirs)

set(KELMO_MAINTAINER "The KELMO developers <kelmo@example.org>" CACHE STRING
    "Maintainer of the Debian package, as NAME <ADDRESS>")

# The icon at the hicolor sizes, drawn from the window's own.
add_executable(kelmo_icons tools/kelmo_icons.cpp tools/icon_scale.cpp platform/sdl_icon.cpp)
target_link_libraries(kelmo_icons PRIVATE kelmo_platform)
set(KELMO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(KELMO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(icon_files)
foreach(size IN LISTS KELMO_ICON_SIZES)
  list(APPEND icon_files ${KELMO_ICON_DIR}/${size}x${size}/apps/kelmo.png)
endforeach()
add_custom_command(OUTPUT ${icon_files} COMMAND kelmo_icons ${KELMO_ICON_DIR}
                   DEPENDS kelmo_icons COMMENT "Drawing the icons")

# -n: no name or time stamp in the gzip header, so the package is the same from every build.
set(KELMO_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/debian/copyright ${KELMO_PACKAGING_DIR}/copyright @ONLY)
configure_file(packaging/debian/changelog ${KELMO_PACKAGING_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${KELMO_PACKAGING_DIR}/kelmo.6.gz
                   COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/data/kelmo.6 > kelmo.6.gz
                   DEPENDS data/kelmo.6 WORKING_DIRECTORY ${KELMO_PACKAGING_DIR})
add_custom_command(OUTPUT ${KELMO_PACKAGING_DIR}/changelog.gz
                   COMMAND gzip -9n -c changelog > changelog.gz
                   DEPENDS ${KELMO_PACKAGING_DIR}/changelog
                   WORKING_DIRECTORY ${KELMO_PACKAGING_DIR})
add_custom_target(kelmo_install_files ALL
                  DEPENDS ${icon_files} ${KELMO_PACKAGING_DIR}/kelmo.6.gz
                          ${KELMO_PACKAGING_DIR}/changelog.gz)

# Directories made by the install are 755 whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(FILES data/kelmo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
foreach(size IN LISTS KELMO_ICON_SIZES)
  install(FILES ${KELMO_ICON_DIR}/${size}x${size}/apps/kelmo.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
install(FILES data/io.github.kelmo.kelmo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
# The README's pictures beside it, where its links look for them.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
install(DIRECTORY doc/images DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc COMPONENT game
        FILES_MATCHING PATTERN "*.png")

install(TARGETS kelmo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT upstream)
install(FILES data/kelmo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT upstream)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT upstream)

# Debian keeps the programs of its games section in /usr/games.
install(TARGETS kelmo RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${KELMO_PACKAGING_DIR}/kelmo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${KELMO_PACKAGING_DIR}/copyright ${KELMO_PACKAGING_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmo)
set(CPACK_PACKAGE_VENDOR "The KELMO developers")
set(CPACK_PACKAGE_CONTACT "${KELMO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "action puzzle game: steer a snake to the window")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};kelmo;game;/"
                                 "${CMAKE_BINARY_DIR};kelmo;debian;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KELMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# cpack puts the summary first as the synopsis and indents every line of this.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "KELMO is a one- or two-player action puzzle game for a 640x480, 16-colour
screen. The snake runs straight on until something stops it; then the arrow
keys turn it. Steer it through a random playfield of coloured boxes to the
white window in the top edge of the frame before the time runs out.
.
Red boxes stop the snake, green ones multiply, blue ones add time, grey ones
kill; there are challenge stages, a hidden bonus stage, hearts, saved games,
a top ten, and recordings of games that can be replayed.")
include(CPack)

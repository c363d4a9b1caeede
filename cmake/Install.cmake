# What `cmake --install` puts in place, and the Debian package that cpack makes of it.
#
# Three install components: `game` (the desktop entry, icons and metainfo), `upstream` (the
# program in bin/, the plain manual page, the players' README and the licence) and `debian`
# (what only the package carries: the program in /usr/games, stripped of what only the build
# needed, the manual page gzipped, the README as policy has it, the copyright file and the
# changelog). `cmake --install` installs the first two; the package is made of `game` and
# `debian`, since Debian keeps its games apart, the licence in the copyright file and every
# manual page gzipped. The package is native (no Debian revision), so its changelog is
# changelog.gz.
include(GNUInstallDirs)

# A package built without a maintainer says that it was built here: lintian's bogus-mail-host
# says that such a package is not for the archive, which is true of it.
set(KELMO_MAINTAINER "" CACHE STRING
    "The Debian package's maintainer, NAME <ADDRESS>; empty: $KELMO_MAINTAINER, or a local build")
if(KELMO_MAINTAINER)
  set(KELMO_PACKAGE_MAINTAINER "${KELMO_MAINTAINER}")
elseif(NOT "$ENV{KELMO_MAINTAINER}" STREQUAL "")
  set(KELMO_PACKAGE_MAINTAINER "$ENV{KELMO_MAINTAINER}")
else()
  set(KELMO_PACKAGE_MAINTAINER "KELMO local build <kelmo@localhost>")
endif()

# The icon at the hicolor sizes, drawn from the window's own.
add_executable(kelmo_icons tools/kelmo_icons.cpp tools/icon_scale.cpp)
target_link_libraries(kelmo_icons PRIVATE kelmo_sdl)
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
configure_file(packaging/debian/changelog ${KELMO_PACKAGING_DIR}/changelog @ONLY)
set(gzipped ${KELMO_PACKAGING_DIR}/kelmo.6.gz ${KELMO_PACKAGING_DIR}/changelog.gz)
add_custom_command(OUTPUT ${KELMO_PACKAGING_DIR}/kelmo.6.gz
                   COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/data/kelmo.6 > kelmo.6.gz
                   DEPENDS data/kelmo.6 WORKING_DIRECTORY ${KELMO_PACKAGING_DIR})
add_custom_command(OUTPUT ${KELMO_PACKAGING_DIR}/changelog.gz
                   COMMAND gzip -9n -c changelog > changelog.gz
                   DEPENDS ${KELMO_PACKAGING_DIR}/changelog
                   WORKING_DIRECTORY ${KELMO_PACKAGING_DIR})
# Policy has the files of /usr/share/doc over 4 kB gzipped, the others as they are.
set(KELMO_README ${CMAKE_SOURCE_DIR}/doc/README.players)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KELMO_README})
file(SIZE ${KELMO_README} readme_size)
if(readme_size GREATER 4096)
  set(KELMO_DEBIAN_README ${KELMO_PACKAGING_DIR}/README.gz)
  add_custom_command(OUTPUT ${KELMO_DEBIAN_README}
                     COMMAND gzip -9n -c ${KELMO_README} > README.gz
                     DEPENDS ${KELMO_README} WORKING_DIRECTORY ${KELMO_PACKAGING_DIR})
  list(APPEND gzipped ${KELMO_DEBIAN_README})
else()
  set(KELMO_DEBIAN_README ${KELMO_PACKAGING_DIR}/README)
  configure_file(${KELMO_README} ${KELMO_DEBIAN_README} COPYONLY)
endif()
add_custom_target(kelmo_install_files ALL DEPENDS ${icon_files} ${gzipped})

# The date of the changelog's entry: the package's time stamps outside a git checkout.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog trailer REGEX "^ -- ")
string(REGEX REPLACE "^ -- .*  " "" changelog_date "${trailer}")
execute_process(COMMAND date -u -d "${changelog_date}" +%s OUTPUT_VARIABLE KELMO_CHANGELOG_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0 OR NOT KELMO_CHANGELOG_EPOCH MATCHES "^[0-9]+$")
  message(WARNING "date -d does not read the changelog's date '${changelog_date}': outside git, "
                  "the package is stamped with the time it is made")
  set(KELMO_CHANGELOG_EPOCH "")
endif()
configure_file(packaging/cpack_project.cmake.in ${KELMO_PACKAGING_DIR}/cpack_project.cmake @ONLY)

# Built-Using names the source package of the font the program embeds, at the version built
# with; a font of no package is named by nothing.
set(KELMO_BUILT_USING "")
execute_process(COMMAND dpkg-query -S "${KELMO_FONT_FILE}" OUTPUT_VARIABLE font_owner
                RESULT_VARIABLE rc ERROR_QUIET)
if(rc EQUAL 0 AND font_owner MATCHES "^([^:, ]+): ")
  execute_process(COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})"
                          ${CMAKE_MATCH_1}
                  OUTPUT_VARIABLE KELMO_BUILT_USING RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    set(KELMO_BUILT_USING "")
  endif()
endif()

# Directories made by the install are asked to be 755; the umask of whoever installs still
# takes its bits off (the package's are set again, below).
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

install(TARGETS kelmo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT upstream)
install(FILES data/kelmo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT upstream)
install(FILES ${KELMO_README} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README
        COMPONENT upstream)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT upstream)

# Debian keeps the programs of its games section in /usr/games. Stripped as dh_strip does:
# the symbols, and the compiler's .comment and .note, which nothing at run time reads.
install(TARGETS kelmo RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                      --remove-section=.note
                                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/kelmo\"
                              COMMAND_ERROR_IS_FATAL ANY)"
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${KELMO_PACKAGING_DIR}/kelmo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/debian/copyright ${KELMO_PACKAGING_DIR}/changelog.gz
              ${KELMO_DEBIAN_README}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
# The install makes its directories under the umask of whoever builds (077 would give a package
# of directories that only root can read). The package is installed `game` first, then this,
# so that here every directory of it is in place: each is made 755, as Debian has them.
install(CODE [[
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    set(top "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${top}/*")
    foreach(entry IN ITEMS "${top}" LISTS entries)
      if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                          GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      endif()
    endforeach()
  endif()
]] COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmo)
set(CPACK_PACKAGE_VENDOR "The KELMO developers")
set(CPACK_PACKAGE_CONTACT "${KELMO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "action puzzle game: steer a snake to the window")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};kelmo;game;/"
                                 "${CMAKE_BINARY_DIR};kelmo;debian;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PROJECT_CONFIG_FILE ${KELMO_PACKAGING_DIR}/cpack_project.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KELMO_PACKAGE_MAINTAINER}")
# cpack has no setting for Built-Using, but writes each field's value as it is given: the
# field rides on the line of Source, the package's own name.
if(KELMO_BUILT_USING)
  set(CPACK_DEBIAN_PACKAGE_SOURCE "kelmo\nBuilt-Using: ${KELMO_BUILT_USING}")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps sees only the libraries linked; SDL is loaded when a window opens, so its
# package is named here, at the version that brought the newest function the program calls
# (SDL_JoystickPath). cpack adds what dpkg-shlibdeps finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.24.0)")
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

# The Windows program and its zip (cmake/mingw-w64-x86_64.cmake; ./windows calls it):
# kelmo-VERSION-windows-x64.zip holds kelmo.exe, linked statically (SDL, libpng, zlib and the
# C++ runtime in it, so no DLL travels with it), the players' README, the licence and the
# manual as text (cmake/WindowsZip.cmake).
#
# -mwindows: no console opens with the game; app/console_windows.cpp finds the one it was
# started from for --help and the errors.
target_sources(kelmo PRIVATE packaging/windows/kelmo.rc)
set_property(SOURCE packaging/windows/kelmo.rc APPEND PROPERTY OBJECT_DEPENDS
             ${CMAKE_SOURCE_DIR}/packaging/windows/kelmo.manifest)
target_link_options(kelmo PRIVATE -mwindows -static)

set(KELMO_ZIP_NAME kelmo-${PROJECT_VERSION}-windows-x64)
set(zip_dir ${CMAKE_BINARY_DIR}/zip/${KELMO_ZIP_NAME})
set(KELMO_ZIP ${CMAKE_BINARY_DIR}/${KELMO_ZIP_NAME}.zip)
find_program(KELMO_GROFF groff REQUIRED)
add_custom_command(
  OUTPUT ${KELMO_ZIP}
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:kelmo> -DSTRIP=${CMAKE_STRIP} -DGROFF=${KELMO_GROFF}
          -DSOURCE=${CMAKE_SOURCE_DIR} -DDIR=${zip_dir} -DZIP=${KELMO_ZIP}
          -P ${CMAKE_SOURCE_DIR}/cmake/WindowsZip.cmake
  DEPENDS kelmo cmake/WindowsZip.cmake doc/README.windows LICENSE data/kelmo.6
  COMMENT "Packing ${KELMO_ZIP_NAME}.zip")
add_custom_target(windows_zip ALL DEPENDS ${KELMO_ZIP})

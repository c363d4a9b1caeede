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

# The unit tests as a Windows program, kelmo_windows_tests.exe, which ./test builds and runs
# under Wine: the game's rules, its files and its number formats on the Windows C runtime.
# Left out: the tests that stop the program by a POSIX signal or set the environment by
# POSIX calls, and those of the sound device and of colours worked out with pow; a test named
# *_posix_test.cpp tests the POSIX side of a system's own calls.
set(KELMO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (Debian googletest)")
if(EXISTS ${KELMO_GTEST_SOURCE}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KELMO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(target gtest gtest_main)
    # Not our code: built without our warnings, and its headers are system headers to ours.
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "-w")
    get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    set_target_properties(${target} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
  endforeach()

  kelmo_library(kelmo_headless tests/headless)
  target_link_libraries(kelmo_headless PUBLIC kelmo_platform)
  set_target_properties(kelmo_headless PROPERTIES EXCLUDE_FROM_ALL ON)
  file(GLOB support CONFIGURE_DEPENDS tests/support/*.cpp)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS tests/platform/*_test.cpp tests/state/*_test.cpp
       tests/store/*_test.cpp tests/game/*_test.cpp tests/shell/*_test.cpp tests/app/*_test.cpp)
  list(FILTER tests EXCLUDE REGEX "/(main_loop|data_dir|audio|screenshot|.*_posix)_test\\.cpp$")
  add_executable(kelmo_windows_tests EXCLUDE_FROM_ALL ${support} ${tests})
  target_link_libraries(kelmo_windows_tests PRIVATE kelmo_app kelmo_shell kelmo_game kelmo_store
                        kelmo_state kelmo_replay kelmo_headless kelmo_sdl SDL2::SDL2 PNG::PNG
                        gtest_main)
  # A console program: gtest's report goes to the terminal.
  target_link_options(kelmo_windows_tests PRIVATE -static)
endif()

# The flags Debian builds its packages with: its hardening (fortified string and memory calls,
# the stack protector, relocations read-only and bound at start-up), asked of dpkg-buildflags
# so that they follow the distribution, and no build path in the program.
#
# Every native build gets the hardening (the page's is not native), so that the -Werror build
# of the tests shows that the code builds clean with it. The sanitizers and the fuzzers bring
# their own instrumentation, which fortification only gets in the way of.
option(KELMO_HARDENING "Build with the hardening flags of dpkg-buildflags (where it is found)" ON)
find_program(KELMO_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(KELMO_DPKG_BUILDFLAGS)

if(KELMO_HARDENING AND KELMO_DPKG_BUILDFLAGS AND NOT KELMO_SANITIZE AND NOT KELMO_FUZZ)
  # hardening=+all adds bindnow to the default set; the builder's own options come after it
  # and so win (DEB_BUILD_MAINT_OPTIONS=hardening=-bindnow, say).
  set(maint_options "hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${maint_options}"
                            ${KELMO_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (-DKELMO_HARDENING=OFF: without)")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses the optimisation and the debug information; the path maps are
    # ours, below (theirs maps the working directory of whoever asks).
    list(FILTER flags EXCLUDE REGEX "^-(O|g|f(file|debug|macro)-prefix-map=)")
    foreach(flag IN LISTS flags)
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flag})
      elseif(flag MATCHES "^-D_FORTIFY_SOURCE")
        # glibc fortifies only optimised code and warns otherwise, which -Werror makes fatal.
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
      else()
        add_compile_options(${flag})
      endif()
    endforeach()
  endforeach()
  message(STATUS "Hardening from dpkg-buildflags (${maint_options})")
endif()

# The package's build types carry neither the source nor the build directory into the program
# (through __FILE__ or debug information, which would also change its build ID); the last map
# that matches wins, so the build directory, often inside the source, comes second. A build
# for the debugger keeps its paths.
add_compile_options(
  "$<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>"
  "$<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=>")

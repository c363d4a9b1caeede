# The page, in page/ of the build directory and nothing else there: index.html, kelmo.js (the
# compiler's loader with our page script, browser/kelmo.js, browser/touch.js,
# browser/sound.js, browser/storage.js and browser/gamepad.js, before it) and kelmo.wasm, the service worker and manifest that let it
# install and play offline, its icons, and every other file of browser/ as it is (a new one
# is taken in without an edit here). cmake/WebPage.cmake makes the directory; the programs
# are linked into link/.
# The program is kelmo_page: kelmo_web is the library of its back end.

# What the page reports as its build (kelmo.build, and its program's kelmo_build_id()).
set(KELMO_BUILD_ID "" CACHE STRING
    "The page's build as it reports it (letters, digits and . _ + -); empty: the version and git's commit")
if(KELMO_BUILD_ID STREQUAL "")
  set(KELMO_PAGE_BUILD ${PROJECT_VERSION})
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} describe --always --dirty --abbrev=12
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc
                  ERROR_QUIET)
  if(rc EQUAL 0 AND commit)
    string(APPEND KELMO_PAGE_BUILD "-${commit}")
  endif()
else()
  set(KELMO_PAGE_BUILD ${KELMO_BUILD_ID})
endif()
if(NOT KELMO_PAGE_BUILD MATCHES "^[A-Za-z0-9._+-]+$")
  message(FATAL_ERROR "KELMO_BUILD_ID '${KELMO_PAGE_BUILD}': letters, digits and . _ + - only")
endif()

# The files of browser/ the compiler takes in; every other one but the templates is copied.
set(KELMO_PAGE_PRE_JS kelmo.js touch.js sound.js storage.js gamepad.js)
set(KELMO_PAGE_JS_LIBRARY store_rename.js)
file(GLOB KELMO_PAGE_SOURCES LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/browser/*)
foreach(name IN LISTS KELMO_PAGE_PRE_JS KELMO_PAGE_JS_LIBRARY ITEMS main.cpp index.html
             kelmo.webmanifest.in service_worker.js.in)
  list(REMOVE_ITEM KELMO_PAGE_SOURCES ${CMAKE_SOURCE_DIR}/browser/${name})
endforeach()
list(FILTER KELMO_PAGE_SOURCES EXCLUDE REGEX "/\\.[^/]*$")

# The icons, drawn from the window's own by a program of this build run under Node.
add_executable(kelmo_page_icons tools/page_icons.cpp tools/icon_scale.cpp platform/sdl/icon.cpp)
target_include_directories(kelmo_page_icons PRIVATE ${CMAKE_SOURCE_DIR})
# Compiled at once from the file: this emscripten would fetch() the file, which Node 18 and
# later have, but not for a path.
target_link_options(kelmo_page_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS -sEXIT_RUNTIME
                    -sWASM_ASYNC_COMPILATION=0)
# .cjs: the source tree's package.json makes a .js under it an ES module, which has no require.
set_target_properties(kelmo_page_icons PROPERTIES SUFFIX ".cjs")
set(KELMO_PAGE_ICONS ${CMAKE_BINARY_DIR}/icons)
set(KELMO_PAGE_ICON_FILES ${KELMO_PAGE_ICONS}/favicon.ico ${KELMO_PAGE_ICONS}/icon-32.png
    ${KELMO_PAGE_ICONS}/icon-192.png ${KELMO_PAGE_ICONS}/icon-512.png)
# Node as emscripten runs it, without the options emcmake gives it for threads, which this
# Node does not take.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 KELMO_NODE)
add_custom_command(OUTPUT ${KELMO_PAGE_ICON_FILES}
                   COMMAND ${KELMO_NODE} $<TARGET_FILE:kelmo_page_icons> ${KELMO_PAGE_ICONS}
                   DEPENDS kelmo_page_icons COMMENT "Drawing the page's icons")
# One target makes them, which every page waits for.
add_custom_target(kelmo_page_icon_files DEPENDS ${KELMO_PAGE_ICON_FILES})

# A page: the program `target`, of the build named `build`, with the page's scripts, made into
# the directory `dir` of the build directory.
function(kelmo_web_page target dir build)
  set(link ${CMAKE_BINARY_DIR}/link/${dir})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME kelmo SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY ${link})
  target_compile_definitions(${target} PRIVATE "KELMO_BUILD_ID=\"${build}\"")
  set(build_js ${CMAKE_BINARY_DIR}/generated/${target}_build.js)
  file(CONFIGURE OUTPUT ${build_js} CONTENT "window.kelmo.build = '${build}';\n")
  set(pre_js)
  foreach(name IN LISTS KELMO_PAGE_PRE_JS)
    list(APPEND pre_js ${CMAKE_SOURCE_DIR}/browser/${name})
  endforeach()
  list(APPEND pre_js ${build_js})
  foreach(file IN LISTS pre_js)
    target_link_options(${target} PRIVATE "SHELL:--pre-js ${file}")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${pre_js})

  set(inputs ${CMAKE_BINARY_DIR}/generated/${dir}_page.cmake)
  file(CONFIGURE OUTPUT ${inputs} CONTENT [[
set(OUT "@CMAKE_BINARY_DIR@/@dir@")
set(JS "@link@/kelmo.js")
set(WASM "@link@/kelmo.wasm")
set(ICONS "@KELMO_PAGE_ICON_FILES@")
set(SOURCES "@KELMO_PAGE_SOURCES@")
set(MANIFEST "@CMAKE_SOURCE_DIR@/browser/kelmo.webmanifest.in")
set(WORKER "@CMAKE_SOURCE_DIR@/browser/service_worker.js.in")
set(INDEX "@CMAKE_SOURCE_DIR@/browser/index.html")
set(BUILD "@build@")
]] @ONLY)
  set(stamp ${CMAKE_BINARY_DIR}/generated/${dir}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DINPUTS=${inputs} -P ${CMAKE_SOURCE_DIR}/cmake/WebPage.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${target} ${inputs} ${KELMO_PAGE_SOURCES} kelmo_page_icon_files kelmo_page_icons
            ${CMAKE_SOURCE_DIR}/cmake/WebPage.cmake ${CMAKE_SOURCE_DIR}/browser/index.html
            ${CMAKE_SOURCE_DIR}/browser/kelmo.webmanifest.in
            ${CMAKE_SOURCE_DIR}/browser/service_worker.js.in
    COMMENT "Making the page in ${dir}/")
  add_custom_target(${target}_files ALL DEPENDS ${stamp})
endfunction()

set(KELMO_WEB_EXPORTS
    _main _kelmo_key _kelmo_release_keys _kelmo_model _kelmo_sample_rate _kelmo_sound_on
    _kelmo_render _kelmo_build_id _kelmo_hold _kelmo_letter_at _kelmo_in_line_entry
    _kelmo_pad_button _kelmo_pad_stick _kelmo_pad_lost
    _kelmo_recording_data _kelmo_recording_size _kelmo_check_upload _malloc _free)
list(JOIN KELMO_WEB_EXPORTS "," KELMO_WEB_EXPORT_LIST)
set(KELMO_PAGE_JS_LIBRARY_FILES)
foreach(name IN LISTS KELMO_PAGE_JS_LIBRARY)
  list(APPEND KELMO_PAGE_JS_LIBRARY_FILES ${CMAKE_SOURCE_DIR}/browser/${name})
endforeach()

# The game's page; and the same again as the build after it (next-page/, its build's name
# with +next), for the browser test of a new build served over an old one.
foreach(page IN ITEMS page next-page)
  if(page STREQUAL "page")
    set(target kelmo_page)
    set(build ${KELMO_PAGE_BUILD})
  else()
    set(target kelmo_next_page)
    set(build ${KELMO_PAGE_BUILD}+next)
  endif()
  add_executable(${target} browser/main.cpp)
  target_link_libraries(${target} PRIVATE kelmo_shell kelmo_store kelmo_web kelmo_replay)
  target_link_options(${target} PRIVATE
    -sASYNCIFY
    "-sASYNCIFY_IMPORTS=[kelmo_js_wait,kelmo_js_load_files,__syscall_rename]"
    -sALLOW_MEMORY_GROWTH
    -sENVIRONMENT=web
    -sFORCE_FILESYSTEM
    "-sEXPORTED_FUNCTIONS=[${KELMO_WEB_EXPORT_LIST}]"
    "-sEXPORTED_RUNTIME_METHODS=[ccall,FS,UTF8ToString]")
  foreach(file IN LISTS KELMO_PAGE_JS_LIBRARY_FILES)
    target_link_options(${target} PRIVATE "SHELL:--js-library ${file}")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KELMO_PAGE_JS_LIBRARY_FILES})
  kelmo_web_page(${target} ${page} ${build})
endforeach()

# The snake's speed benchmark on the page: the same page with the corridor runs as its program,
# in snake/ of the build directory (bench/web_page_bench.mjs loads it).
add_executable(kelmo_web_snake_speed bench/web_snake_speed.cpp bench/snake_corridor.cpp)
target_link_libraries(kelmo_web_snake_speed PRIVATE kelmo_shell kelmo_game kelmo_web)
# The page's own exports less those of the game's program (files, recording).
set(KELMO_WEB_BENCH_EXPORTS ${KELMO_WEB_EXPORTS})
list(REMOVE_ITEM KELMO_WEB_BENCH_EXPORTS _kelmo_recording_data _kelmo_recording_size
     _kelmo_check_upload _kelmo_build_id)
list(JOIN KELMO_WEB_BENCH_EXPORTS "," KELMO_WEB_BENCH_EXPORT_LIST)
target_link_options(kelmo_web_snake_speed PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[kelmo_js_wait]"
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=[${KELMO_WEB_BENCH_EXPORT_LIST}]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall,FS,UTF8ToString]")
kelmo_web_page(kelmo_web_snake_speed snake ${KELMO_PAGE_BUILD})

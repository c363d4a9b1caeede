# The page: kelmo.js (the compiler's loader with our page script, browser/kelmo.js,
# browser/sound.js, browser/storage.js and browser/gamepad.js, before it), kelmo.wasm and browser/index.html, all
# in the build directory.
# The program is kelmo_page: kelmo_web is the library of its back end.
add_executable(kelmo_page browser/main.cpp)
target_link_libraries(kelmo_page PRIVATE kelmo_shell kelmo_store kelmo_web kelmo_replay)
set_target_properties(kelmo_page PROPERTIES OUTPUT_NAME kelmo SUFFIX ".js")
set(KELMO_WEB_EXPORTS
    _main _kelmo_key _kelmo_release_keys _kelmo_model _kelmo_sample_rate _kelmo_sound_on
    _kelmo_render _kelmo_pad_button _kelmo_pad_stick _kelmo_pad_lost
    _kelmo_recording_data _kelmo_recording_size _kelmo_check_upload _malloc _free)
list(JOIN KELMO_WEB_EXPORTS "," KELMO_WEB_EXPORT_LIST)
target_link_options(kelmo_page PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[kelmo_js_wait,kelmo_js_load_files,__syscall_rename]"
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM
  "-sEXPORTED_FUNCTIONS=[${KELMO_WEB_EXPORT_LIST}]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall,FS,UTF8ToString]"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/browser/kelmo.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/browser/sound.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/browser/storage.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/browser/gamepad.js"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/browser/store_rename.js")
set_property(TARGET kelmo_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/browser/kelmo.js
             ${CMAKE_SOURCE_DIR}/browser/sound.js ${CMAKE_SOURCE_DIR}/browser/storage.js
             ${CMAKE_SOURCE_DIR}/browser/gamepad.js ${CMAKE_SOURCE_DIR}/browser/store_rename.js)
add_custom_command(TARGET kelmo_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/browser/index.html
          ${CMAKE_BINARY_DIR}/index.html)

# The snake's speed benchmark on the page: the same page with the corridor runs as its program,
# in snake/ of the build directory (bench/web_page_bench.mjs loads it).
add_executable(kelmo_web_snake_speed bench/web_snake_speed.cpp bench/snake_corridor.cpp)
target_link_libraries(kelmo_web_snake_speed PRIVATE kelmo_shell kelmo_game kelmo_web)
set_target_properties(kelmo_web_snake_speed PROPERTIES OUTPUT_NAME kelmo SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/snake)
# The page's own exports less those of the game's program (files, recording).
set(KELMO_WEB_BENCH_EXPORTS ${KELMO_WEB_EXPORTS})
list(REMOVE_ITEM KELMO_WEB_BENCH_EXPORTS _kelmo_recording_data _kelmo_recording_size
     _kelmo_check_upload)
list(JOIN KELMO_WEB_BENCH_EXPORTS "," KELMO_WEB_BENCH_EXPORT_LIST)
target_link_options(kelmo_web_snake_speed PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[kelmo_js_wait]"
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=[${KELMO_WEB_BENCH_EXPORT_LIST}]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall,FS,UTF8ToString]"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/browser/kelmo.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/browser/sound.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/browser/storage.js")
set_property(TARGET kelmo_web_snake_speed APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_SOURCE_DIR}/browser/kelmo.js ${CMAKE_SOURCE_DIR}/browser/sound.js
             ${CMAKE_SOURCE_DIR}/browser/storage.js)
add_custom_command(TARGET kelmo_web_snake_speed POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/browser/index.html
          ${CMAKE_BINARY_DIR}/snake/index.html)

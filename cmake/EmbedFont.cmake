# Turns the gzip'd PSF1 font into a C++ source holding its 256 glyphs of 16 rows.
function(kelmo_embed_font font_gz out_cpp)
  if(NOT EXISTS "${font_gz}")
    message(FATAL_ERROR "Font ${font_gz} not found: install Debian's console-data package")
  endif()
  set(psf "${CMAKE_BINARY_DIR}/generated/default8x16.psf")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/generated")
  execute_process(COMMAND gzip -dc "${font_gz}" OUTPUT_FILE "${psf}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not unpack ${font_gz}")
  endif()
  file(READ "${psf}" header HEX LIMIT 4)
  if(NOT header MATCHES "^3604..10$")
    message(FATAL_ERROR "${font_gz} is not a PSF1 font with 16-row glyphs (header ${header})")
  endif()
  file(READ "${psf}" glyphs HEX OFFSET 4 LIMIT 4096)
  string(LENGTH "${glyphs}" hexlen)
  if(NOT hexlen EQUAL 8192)
    message(FATAL_ERROR "${font_gz} holds fewer than 256 glyphs")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${glyphs}")
  file(WRITE "${out_cpp}.tmp"
    "// Generated from ${font_gz}; do not edit.\n"
    "#include \"platform/font.h\"\n"
    "namespace kelmo {\n"
    "const unsigned char kFont8x16[256 * 16] = {${bytes}};\n"
    "}\n")
  file(COPY_FILE "${out_cpp}.tmp" "${out_cpp}" ONLY_IF_DIFFERENT)
endfunction()

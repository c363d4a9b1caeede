# Makes a page's directory, ready for any static server: index.html, sw.js (the service
# worker) and favicon.ico under their own names, every other file under a name that carries a
# hash of its contents (kelmo.HASH.js and kelmo.HASH.wasm share one, of both), index.html and
# the manifest naming them so. The directory is made beside its place and put there whole.
#   cmake -DINPUTS=FILE -P cmake/WebPage.cmake
# FILE sets OUT (the page's directory), JS and WASM (the program), ICONS (favicon.ico and
# icon-N.png, from the smallest N), SOURCES (the files of browser/ copied as they are), MANIFEST and WORKER (the
# templates of kelmo.webmanifest and sw.js), INDEX (index.html) and BUILD (the build's name).
include(${INPUTS})
set(new "${OUT}.new")
file(REMOVE_RECURSE "${new}")
file(MAKE_DIRECTORY "${new}")

# NAME.HASH.EXT for `name`, from the SHA-256 `hash` of what it holds.
function(hashed_name name hash out)
  string(SUBSTRING "${hash}" 0 12 short)
  string(REGEX REPLACE "^(.*)(\\.[^.]*)$" "\\1.${short}\\2" named "${name}")
  if(named STREQUAL name)
    set(named "${name}.${short}")
  endif()
  set(${out} "${named}" PARENT_SCOPE)
endfunction()

# Each file index.html or the manifest may name, with the name it has in the page.
set(names "")
set(renamed "")
macro(put_renamed name file hash)
  hashed_name("${name}" "${hash}" to)
  file(COPY_FILE "${file}" "${new}/${to}")
  list(APPEND names "${name}")
  list(APPEND renamed "${to}")
endmacro()

file(SHA256 "${JS}" js_hash)
file(SHA256 "${WASM}" wasm_hash)
string(SHA256 program_hash "${js_hash}${wasm_hash}")
put_renamed(kelmo.js "${JS}" "${program_hash}")
put_renamed(kelmo.wasm "${WASM}" "${program_hash}")

foreach(file IN LISTS SOURCES)
  get_filename_component(name "${file}" NAME)
  file(SHA256 "${file}" hash)
  put_renamed("${name}" "${file}" "${hash}")
endforeach()

set(manifest_icons "")
foreach(icon IN LISTS ICONS)
  get_filename_component(name "${icon}" NAME)
  if(name STREQUAL "favicon.ico")
    file(COPY_FILE "${icon}" "${new}/favicon.ico")
    continue()
  endif()
  string(REGEX REPLACE "^icon-([0-9]+)\\.png$" "\\1" size "${name}")
  file(SHA256 "${icon}" hash)
  put_renamed("${name}" "${icon}" "${hash}")
  list(GET renamed -1 to)
  string(APPEND manifest_icons
         "\n    { \"src\": \"${to}\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\" },")
endforeach()
string(REGEX REPLACE ",$" "\n  " manifest_icons "[${manifest_icons}")
string(APPEND manifest_icons "]")

set(KELMO_PAGE_ICONS "${manifest_icons}")
file(READ "${MANIFEST}" manifest)
string(CONFIGURE "${manifest}" manifest @ONLY)
string(SHA256 hash "${manifest}")
hashed_name(kelmo.webmanifest "${hash}" to)
file(WRITE "${new}/${to}" "${manifest}")
list(APPEND names kelmo.webmanifest)
list(APPEND renamed "${to}")

# index.html names each file by the name it has in browser/; every name it gives must be a
# file of the page.
file(READ "${INDEX}" index)
foreach(name to IN ZIP_LISTS names renamed)
  string(REPLACE "\"${name}\"" "\"${to}\"" index "${index}")
endforeach()
file(WRITE "${new}/index.html" "${index}")
string(REGEX MATCHALL "(src|href)=\"[^\"#:]+\"" named "${index}")
foreach(reference IN LISTS named)
  string(REGEX REPLACE "^[a-z]+=\"(.*)\"$" "\\1" name "${reference}")
  if(NOT EXISTS "${new}/${name}")
    file(REMOVE_RECURSE "${new}")
    message(FATAL_ERROR "index.html names ${name}, which is no file of the page")
  endif()
endforeach()

# The worker keeps every file but itself, each with its hash; the page as './', as it is asked.
file(GLOB files RELATIVE "${new}" "${new}/*")
list(SORT files)
set(list "")
foreach(file IN LISTS files)
  file(SHA256 "${new}/${file}" hash)
  if(file STREQUAL "index.html")
    set(file "./")
  endif()
  string(APPEND list "\n  ['${file}', '${hash}'],")
endforeach()
string(SHA256 hash "${list}")
string(SUBSTRING "${hash}" 0 12 hash)
string(REGEX REPLACE ",$" "\n" KELMO_PAGE_FILES "[${list}")
string(APPEND KELMO_PAGE_FILES "]")
set(KELMO_PAGE_VERSION "${BUILD} ${hash}")
file(READ "${WORKER}" worker)
string(CONFIGURE "${worker}" worker @ONLY)
file(WRITE "${new}/sw.js" "${worker}")

if(EXISTS "${OUT}")
  file(REMOVE_RECURSE "${OUT}.old")
  file(RENAME "${OUT}" "${OUT}.old")
endif()
file(RENAME "${new}" "${OUT}")
file(REMOVE_RECURSE "${OUT}.old")

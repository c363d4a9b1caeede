# Makes the Windows zip (cmake -P, from cmake/Windows.cmake): -DEXE= -DSTRIP= -DGROFF=
# -DSOURCE= (the source root) -DDIR= (the folder packed, named as the zip) -DZIP=.
# The text files get Windows line ends; the manual is plain text, without the overstriking
# that Notepad would show as it is.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(COPY_FILE ${EXE} ${DIR}/kelmo.exe)
execute_process(COMMAND ${STRIP} ${DIR}/kelmo.exe COMMAND_ERROR_IS_FATAL ANY)

function(windows_text from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()
windows_text(${SOURCE}/doc/README.windows ${DIR}/README.txt)
windows_text(${SOURCE}/LICENSE ${DIR}/LICENSE.txt)
execute_process(COMMAND ${CMAKE_COMMAND} -E env GROFF_NO_SGR=1 ${GROFF} -man -Tutf8 -P-c -P-b -P-u
                        ${SOURCE}/data/kelmo.6
                OUTPUT_FILE ${DIR}/kelmo.txt.lf COMMAND_ERROR_IS_FATAL ANY)
windows_text(${DIR}/kelmo.txt.lf ${DIR}/kelmo.txt)
file(REMOVE ${DIR}/kelmo.txt.lf)

get_filename_component(parent ${DIR} DIRECTORY)
get_filename_component(name ${DIR} NAME)
# One time stamp for every file, so that the zip is the same from every build of a version.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip "--mtime=2000-01-01 00:00:00 UTC"
                        ${name}
                WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)

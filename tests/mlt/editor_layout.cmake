# A test fixture: an editor's install folder, OUT, as a user has it once the plug-ins
# are in: every file of HOST (an MLT for Windows, laid out as EDITOR ships it) linked
# in its place, the plug-ins placed where the zip puts them, and the test PROGRAMS
# linked beside the editor's own, so that they find MLT from their folder as the
# editor does. Usage:
#     cmake -DHOST=... -DEDITOR=Shotcut|Kdenlive -DMODULE=... -DFREI0R=... -DSOURCE=...
#           "-DPROGRAMS=a.exe;b.exe" -DOUT=... -P editor_layout.cmake
cmake_minimum_required(VERSION 3.20)
include(${SOURCE}/packaging/mlt_windows_layout.cmake)

file(REMOVE_RECURSE ${OUT})
file(GLOB_RECURSE host_files RELATIVE ${HOST} ${HOST}/*)
foreach(file IN LISTS host_files)
    get_filename_component(folder ${OUT}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${HOST}/${file} ${OUT}/${file} SYMBOLIC)
endforeach()

pebblize_mlt_windows_files(${EDITOR} ${MODULE} ${FREI0R} ${SOURCE} files folders)
string(TOUPPER ${EDITOR} upper)
foreach(program IN LISTS PROGRAMS)
    list(APPEND files ${program})
    list(APPEND folders ${PEBBLIZE_${upper}_PROGRAM_FOLDER})
endforeach()
foreach(file folder IN ZIP_LISTS files folders)
    get_filename_component(name ${file} NAME)
    file(MAKE_DIRECTORY ${OUT}/${folder})
    file(CREATE_LINK ${file} ${OUT}/${folder}/${name} SYMBOLIC)
endforeach()

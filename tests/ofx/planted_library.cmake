# A test step: a library planted under a system library's name where a Windows program
# must never load it from, the current folder and a folder on PATH, and COMMAND (a list;
# a Windows program under Wine) run there. Fails where COMMAND fails or the planted
# library was loaded (it leaves NAME.loaded beside itself when it is).
# With -DWITHOUT_SYSTEM_LIBRARY=ON, COMMAND runs in a prefix of its own whose System32
# lacks NAME, as a machine without the library's driver: a copy of WINEPREFIX, its files
# linked (nothing here writes them but the registry, which is copied).
#     cmake -DPLANTED=planted.dll -DNAME=OpenCL.dll -DWORK=... "-DCOMMAND=..." -P planted_library.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
set(places ${WORK}/current ${WORK}/on-path)
foreach(place IN LISTS places)
    file(MAKE_DIRECTORY ${place})
    file(COPY_FILE ${PLANTED} ${place}/${NAME})
endforeach()
set(prefix $ENV{WINEPREFIX})
if(WITHOUT_SYSTEM_LIBRARY)
    set(prefix ${WORK}/prefix)
    execute_process(COMMAND cp -al $ENV{WINEPREFIX} ${prefix} COMMAND_ERROR_IS_FATAL ANY)
    foreach(registry system.reg user.reg userdef.reg)
        file(REMOVE ${prefix}/${registry})
        file(COPY_FILE $ENV{WINEPREFIX}/${registry} ${prefix}/${registry})
    endforeach()
    string(TOLOWER ${NAME} name)
    file(REMOVE ${prefix}/drive_c/windows/system32/${name})
endif()
# Wine puts WINEPATH's folders on the program's PATH.
string(REPLACE "/" "\\" on_path "Z:${WORK}/on-path")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "WINEPREFIX=${prefix}" "WINEPATH=${on_path}" ${COMMAND}
    WORKING_DIRECTORY ${WORK}/current RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")
if(WITHOUT_SYSTEM_LIBRARY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "WINEPREFIX=${prefix}" wineserver -k)
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${COMMAND}: exit status ${status}\n${out}${err}")
endif()
foreach(place IN LISTS places)
    if(EXISTS ${place}/${NAME}.loaded)
        message(FATAL_ERROR "${COMMAND} loaded the ${NAME} planted in ${place}\n${out}${err}")
    endif()
endforeach()
message("${out}")

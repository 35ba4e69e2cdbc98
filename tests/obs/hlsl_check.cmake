# A test step: runs PROBE (a list; d3d11_effect under Wine) from WORKING with Wine's
# shader compiler writing every shader it is handed into DUMP, then compiles each of
# them with glslang's HLSL front end (GLSLANG). Wine's own HLSL compiler does not yet
# take a function that calls a function, as every OBS effect's entry point does, so
# what it is handed, the HLSL exactly as OBS's Direct3D 11 renderer writes it, is
# checked by glslang instead. Fails unless the renderer wrote a vertex and a pixel
# shader and glslang takes both.
#     cmake "-DPROBE=..." -DWORKING=... -DDUMP=... -DGLSLANG=... -P hlsl_check.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${DUMP})
file(MAKE_DIRECTORY ${DUMP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env VKD3D_SHADER_DUMP_PATH=${DUMP} ${PROBE}
    WORKING_DIRECTORY ${WORKING} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROBE}: exit status ${status}\n${out}${err}")
endif()
message("${out}")
foreach(stage IN ITEMS vs ps)
    file(GLOB shaders ${DUMP}/*-${stage}-*.hlsl)
    if(NOT shaders)
        message(FATAL_ERROR "the renderer wrote no ${stage} shader:\n${out}${err}")
    endif()
    set(glslang_stage vert)
    if(stage STREQUAL ps)
        set(glslang_stage frag)
    endif()
    foreach(shader IN LISTS shaders)
        execute_process(COMMAND ${GLSLANG} -D -V -S ${glslang_stage} -e main -o ${shader}.spv ${shader}
            RESULT_VARIABLE status OUTPUT_VARIABLE glslang_out ERROR_VARIABLE glslang_err)
        if(NOT status EQUAL 0)
            file(READ ${shader} source)
            message(FATAL_ERROR "glslang does not take ${shader}:\n${glslang_out}${glslang_err}\n${source}")
        endif()
        message("glslang takes ${shader}")
    endforeach()
endforeach()

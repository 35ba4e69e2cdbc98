# pebblize-<version>-setup.exe, the setup for 64-bit Windows, beside the zip: NSIS's
# makensis builds windows_installer.nsi over a layout of the files made here from the
# same layouts the zip reads, so that each host's files go where they go in the zip.
# Included by packaging/CMakeLists.txt where the Win64 builds' plug-ins are given.
find_program(PEBBLIZE_MAKENSIS makensis REQUIRED)
include(${CMAKE_CURRENT_SOURCE_DIR}/obs_windows_layout.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/mlt_windows_layout.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/luma_layout.cmake)

# One NSIS macro, NAME, appended to OUT, that puts FILES into FOLDERS (relative, with
# forward slashes) under the folder it is given.
function(pebblize_nsis_macro out name files folders)
    set(text "!macro ${name} ROOT\n")
    foreach(file folder IN ZIP_LISTS files folders)
        if(file MATCHES "^\\$<TARGET_FILE:(.*)>$")
            set(file_name "$<TARGET_FILE_NAME:${CMAKE_MATCH_1}>")
        else()
            get_filename_component(file_name ${file} NAME)
        endif()
        string(REPLACE "/" "\\" folder "${folder}")
        set(destination "\${ROOT}")
        if(NOT folder STREQUAL ".")
            string(APPEND destination "\\${folder}")
        endif()
        string(APPEND text "  !insertmacro PebblizeFile \"${destination}\" \"${file}\" \"${file_name}\"\n")
    endforeach()
    string(APPEND text "!macroend\n")
    set(${out} "${${out}}${text}" PARENT_SCOPE)
endfunction()

set(layout "; The files of each part of the setup and where they go, made by the build.\n")

# Pebblize itself: the module, vfxhost, the guides, the licence, the Blender add-on's
# zip, the page and the kernel for ffmpeg's xfade_opencl.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt COPYONLY)
set(files $<TARGET_FILE:pebblize_module> $<TARGET_FILE:vfxhost> ${readme_windows} ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
    ${PEBBLIZE_BLENDER_ZIP} ${PROJECT_SOURCE_DIR}/ffmpeg/pebblize_xfade.cl)
set(folders . . . . . ffmpeg)
foreach(file index.html page.js animated_png.js pebblize.js)
    list(APPEND files ${PEBBLIZE_WEB_PAGE}/${file})
    list(APPEND folders web)
endforeach()
pebblize_nsis_macro(layout PebblizeFiles "${files}" "${folders}")

pebblize_obs_windows_files(install ${PEBBLIZE_OBS_PLUGIN} ${PROJECT_SOURCE_DIR}/obs/data files folders)
pebblize_nsis_macro(layout ObsInstallFolderFiles "${files}" "${folders}")
pebblize_obs_windows_files(plugins ${PEBBLIZE_OBS_PLUGIN} ${PROJECT_SOURCE_DIR}/obs/data files folders)
pebblize_nsis_macro(layout ObsPluginFolderFiles "${files}" "${folders}")

# The OpenFX bundle with its Win64 binary alone.
foreach(bundle IN LISTS PEBBLIZE_OFX_BUNDLES)
    if(EXISTS ${bundle}/Contents/Win64)
        file(GLOB_RECURSE bundle_files RELATIVE ${bundle} ${bundle}/*)
        list(FILTER bundle_files EXCLUDE REGEX "^Contents/Linux")
        list(SORT bundle_files)
        get_filename_component(bundle_name ${bundle} NAME)
        set(files)
        set(folders)
        foreach(file IN LISTS bundle_files)
            get_filename_component(subfolder ${file} DIRECTORY)
            list(APPEND files ${bundle}/${file})
            list(APPEND folders ${bundle_name}/${subfolder})
        endforeach()
    endif()
endforeach()
pebblize_nsis_macro(layout OfxFiles "${files}" "${folders}")

foreach(editor IN LISTS PEBBLIZE_ZIP_MLT_EDITORS)
    pebblize_mlt_windows_files(${editor} ${PEBBLIZE_MLT_MODULE} ${PEBBLIZE_FREI0R_PLUGIN} ${PROJECT_SOURCE_DIR} files folders)
    pebblize_nsis_macro(layout ${editor}Files "${files}" "${folders}")
endforeach()

pebblize_luma_files(${PEBBLIZE_LUMA_MAPS} files folders)
pebblize_nsis_macro(layout LumaFiles "${files}" "${folders}")

set(layout_file ${CMAKE_CURRENT_BINARY_DIR}/installer_layout.nsh)
file(GENERATE OUTPUT ${layout_file} CONTENT "${layout}")

set(PEBBLIZE_SETUP ${CMAKE_BINARY_DIR}/packages/pebblize-${PROJECT_VERSION}-setup.exe)
add_custom_command(OUTPUT ${PEBBLIZE_SETUP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packages
    COMMAND ${PEBBLIZE_MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION} -DLAYOUT=${layout_file}
            -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DOUTFILE=${PEBBLIZE_SETUP}
            ${CMAKE_CURRENT_SOURCE_DIR}/windows_installer.nsi
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows_installer.nsi ${layout_file} pebblize_module vfxhost readme_windows
            ${PEBBLIZE_OBS_PLUGIN} ${PEBBLIZE_MLT_MODULE} ${PEBBLIZE_FREI0R_PLUGIN}
    COMMENT "Making the setup for 64-bit Windows" VERBATIM)
add_custom_target(pebblize_setup ALL DEPENDS ${PEBBLIZE_SETUP})

# The same bytes from the same files: a second setup made from them is the first.
add_test(NAME setup_reproducible COMMAND sh -c "\"$0\" -V1 -WX -DVERSION=${PROJECT_VERSION} -DLAYOUT='${layout_file}' \
-DLICENSE='${PROJECT_SOURCE_DIR}/LICENSE' -DOUTFILE=\"$1\" '${CMAKE_CURRENT_SOURCE_DIR}/windows_installer.nsi' && cmp \"$1\" \"$2\""
    ${PEBBLIZE_MAKENSIS} ${CMAKE_CURRENT_BINARY_DIR}/setup-again.exe ${PEBBLIZE_SETUP})

# The setup under 64-bit Wine, host by host, where the build is given the hosts it
# loads the plug-ins in and the Win64 build's test programs.
set(PEBBLIZE_WIN64_TESTS "" CACHE PATH "The Win64 build's tests folder (obs_windows_tests.exe, ofx_tests.exe)")
if(PEBBLIZE_WIN64_TESTS AND PEBBLIZE_OBS_WINDOWS_HOST AND PEBBLIZE_MLT_WINDOWS_HOST)
    find_program(PEBBLIZE_XVFB_RUN xvfb-run REQUIRED)
    # Each Windows program in it has a limit of its own; the whole, many of them in turn
    # (under 2 minutes on 2 cores), 900 s.
    # OBS Studio's program as Steam puts it in place, in OBS 29 and in OBS 30: only its
    # version block, which is what the setup reads of it.
    set(obs_programs)
    foreach(version 29.1.3 30.2.3)
        string(REPLACE "." "_" name obs_stand_in_${version})
        string(REPLACE "." "," numbers ${version}.0)
        add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/installer/stand_in_program.c
            ${PROJECT_SOURCE_DIR}/tests/installer/stand_in_version.rc)
        target_compile_definitions(${name} PRIVATE STAND_IN_VERSION=${numbers})
        set_target_properties(${name} PROPERTIES OUTPUT_NAME obs64 RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name})
        list(APPEND obs_programs $<TARGET_FILE:${name}>)
    endforeach()
    set(setup_test ${PROJECT_SOURCE_DIR}/tests/installer/setup_test.sh)
    set(setup_test_arguments ${PEBBLIZE_OBS_WINDOWS_HOST} ${PEBBLIZE_MLT_WINDOWS_HOST}
        ${PEBBLIZE_WIN64_TESTS}/obs_windows_tests.exe ${PEBBLIZE_WIN64_TESTS}/ofx_tests.exe ${obs_programs})
    add_test(NAME setup_tests COMMAND ${PEBBLIZE_WATCHDOG} 900 ${PEBBLIZE_XVFB_RUN} -a env LIBGL_ALWAYS_SOFTWARE=1
        bash ${setup_test} ${PEBBLIZE_SETUP} ${CMAKE_BINARY_DIR}/setup-tests ${setup_test_arguments})
    set_tests_properties(setup_tests PROPERTIES TIMEOUT 1800)
    # ... and its install and uninstall for every host at once under Debian 13's Wine 10
    # (a quarter of a minute on 2 cores).
    if(PEBBLIZE_DEBIAN13_ROOT)
        add_test(NAME setup_tests_debian13 COMMAND ${PEBBLIZE_WATCHDOG} 300 ${PEBBLIZE_IN_DEBIAN13} xvfb-run -a
            env LIBGL_ALWAYS_SOFTWARE=1 bash ${setup_test} --once ${PEBBLIZE_SETUP} ${CMAKE_BINARY_DIR}/setup-tests-debian13
            ${setup_test_arguments})
        set_tests_properties(setup_tests_debian13 PROPERTIES TIMEOUT 900)
    endif()
endif()

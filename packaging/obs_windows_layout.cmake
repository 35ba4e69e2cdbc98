# Where the OBS plug-in's files go on Windows, for the zip, the setup and their tests,
# in two places OBS reads plug-ins from: OBS's install folder, which every OBS reads,
# and the per-machine plug-in folder in ProgramData, which OBS 30 and later read, where
# a plug-in's folder must be named as its DLL. The zip holds each under the folder
# named here.
set(PEBBLIZE_ZIP_OBS_INSTALL_FOLDER "OBS Studio/Program Files/obs-studio")
set(PEBBLIZE_ZIP_OBS_PROGRAM_DATA "OBS Studio/ProgramData")
# The two places as pebblize_obs_windows_files names them, and the zip's folder of each.
set(PEBBLIZE_OBS_WINDOWS_PLACES install plugins)
set(PEBBLIZE_ZIP_OBS_FOLDERS "${PEBBLIZE_ZIP_OBS_INSTALL_FOLDER}" "${PEBBLIZE_ZIP_OBS_PROGRAM_DATA}")

# The plug-in's files, FILES_OUT, and the folders they go into, FOLDERS_OUT, item for
# item: PLACE "install" under OBS's install folder, "plugins" under ProgramData; the
# built DLL and the files of the data folder DATA_DIR.
function(pebblize_obs_windows_files place dll data_dir files_out folders_out)
    get_filename_component(module ${dll} NAME_WE)
    if(place STREQUAL install)
        set(binaries obs-plugins/64bit)
        set(data data/obs-plugins/${module})
    else()
        set(binaries obs-studio/plugins/${module}/bin/64bit)
        set(data obs-studio/plugins/${module}/data)
    endif()
    set(files ${dll})
    set(folders ${binaries})
    file(GLOB_RECURSE data_files RELATIVE ${data_dir} ${data_dir}/*)
    list(SORT data_files)
    foreach(file IN LISTS data_files)
        get_filename_component(subfolder ${file} DIRECTORY)
        list(APPEND files ${data_dir}/${file})
        if(subfolder)
            list(APPEND folders ${data}/${subfolder})
        else()
            list(APPEND folders ${data})
        endif()
    endforeach()
    set(${files_out} ${files} PARENT_SCOPE)
    set(${folders_out} ${folders} PARENT_SCOPE)
endfunction()

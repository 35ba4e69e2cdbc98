# Where the luma maps go on Windows, for the zip and the setup: each map of a native
# build's lumas folder (MAPS) under its folder there, HD or PAL, as Kdenlive lists
# lumas by folder; FILES_OUT and FOLDERS_OUT, item for item, relative to the root each
# puts them under.
function(pebblize_luma_files maps files_out folders_out)
    file(GLOB_RECURSE maps_found RELATIVE ${maps} ${maps}/*.pgm)
    list(SORT maps_found)
    set(files)
    set(folders)
    foreach(map IN LISTS maps_found)
        get_filename_component(folder ${map} DIRECTORY)
        list(APPEND files ${maps}/${map})
        list(APPEND folders ${folder})
    endforeach()
    set(${files_out} ${files} PARENT_SCOPE)
    set(${folders_out} ${folders} PARENT_SCOPE)
endfunction()

# OpenShot's maps of a native build's lumas folder (MAPS), its openshot folder's PNG files.
function(pebblize_openshot_map_files maps files_out)
    file(GLOB files ${maps}/openshot/*.png)
    list(SORT files)
    set(${files_out} ${files} PARENT_SCOPE)
endfunction()

# Where the MLT editors' plug-ins go in an editor's install folder on Windows, for the
# zip, its test and the editors' tests. MLT finds its modules, its data and the frei0r
# plug-ins from the folder its programs' folder gives: Shotcut keeps its programs at
# the top of its install folder, Kdenlive in its bin folder, with MLT's folders
# beside bin; Kdenlive reads compositions from the data folder inside bin.
set(PEBBLIZE_ZIP_MLT_EDITORS Shotcut Kdenlive)
set(PEBBLIZE_SHOTCUT_PROGRAM_FOLDER .)
set(PEBBLIZE_KDENLIVE_PROGRAM_FOLDER bin)

# The editor's files, FILES_OUT, and the folders of EDITOR's install folder they go
# into, FOLDERS_OUT, item for item: the MLT module and frei0r plug-in of a Win64 build
# as given, and the descriptions from SOURCE, the project's sources.
function(pebblize_mlt_windows_files editor mlt_module frei0r_plugin source files_out folders_out)
    set(files ${mlt_module} ${frei0r_plugin} ${source}/mlt/transition_pebblize.yml
        ${source}/mlt/frei0r/transition_frei0r.pebblize.yml)
    set(folders lib/mlt lib/frei0r-1 share/mlt/pebblize share/mlt/frei0r)
    if(editor STREQUAL Kdenlive)
        list(APPEND files ${source}/mlt/kdenlive/pebblize.xml)
        list(APPEND folders bin/data/kdenlive/transitions)
    endif()
    set(${files_out} ${files} PARENT_SCOPE)
    set(${folders_out} ${folders} PARENT_SCOPE)
endfunction()

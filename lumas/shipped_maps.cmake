# The luma maps that ship, written by the build from the writer where the Linux packages
# are made (the Windows build is handed them for the zip and the setup): lumas/HD and
# lumas/PAL in the build folder, installed where MLT editors list lumas (pebblize-lumas
# on Linux); and OpenShot's, in lumas/openshot, beside the other shared files on Linux
# and in the zip. Included after MLT's folders are known.
add_executable(make_lumas ${CMAKE_CURRENT_LIST_DIR}/make_lumas.cpp)
target_link_libraries(make_lumas PRIVATE pebblize_luma_maps)
target_compile_options(make_lumas PRIVATE ${PEBBLIZE_WARNINGS})
set(PEBBLIZE_LUMAS_DIR ${CMAKE_BINARY_DIR}/lumas)
add_custom_command(OUTPUT ${PEBBLIZE_LUMAS_DIR}/stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PEBBLIZE_LUMAS_DIR}
    COMMAND make_lumas ${PEBBLIZE_LUMAS_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${PEBBLIZE_LUMAS_DIR}/stamp
    DEPENDS make_lumas COMMENT "Writing the luma maps that ship" VERBATIM)
add_custom_target(pebblize_lumas ALL DEPENDS ${PEBBLIZE_LUMAS_DIR}/stamp)
# In MLT's data folder, where Kdenlive lists lumas by folder (Kdenlive 22.12 and 24.12).
install(DIRECTORY ${PEBBLIZE_LUMAS_DIR}/HD ${PEBBLIZE_LUMAS_DIR}/PAL DESTINATION ${PEBBLIZE_MLT_DATA_DIR}/lumas
        COMPONENT lumas)
# OpenShot lists the pictures of a folder in each user's home; the package keeps them
# where a user copies them from.
install(DIRECTORY ${PEBBLIZE_LUMAS_DIR}/openshot DESTINATION share/pebblize COMPONENT lumas)

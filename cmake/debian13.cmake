# Today's hosts beside Debian 12's: where a build is given a Debian 13 root
# (tests/debian13/root.sh makes it), tests run a second time in it, with its hosts
# (MLT 7.30, OBS 30.2, Wine 10): ${PEBBLIZE_IN_DEBIAN13} PROGRAM [ARGUMENT...] runs a
# program there, from the same working folder (tests/debian13/in_root.sh).
set(PEBBLIZE_DEBIAN13_ROOT "" CACHE PATH "A Debian 13 root made by tests/debian13/root.sh")
set(PEBBLIZE_IN_DEBIAN13 bash ${CMAKE_CURRENT_LIST_DIR}/../tests/debian13/in_root.sh ${PEBBLIZE_DEBIAN13_ROOT})

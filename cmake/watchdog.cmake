# The watchdog that every host program a test starts runs under, a limit in seconds
# after it: ${PEBBLIZE_WATCHDOG} SECONDS PROGRAM [ARGUMENT...] (tests/support/watchdog.sh).
set(PEBBLIZE_WATCHDOG bash ${CMAKE_CURRENT_LIST_DIR}/../tests/support/watchdog.sh)

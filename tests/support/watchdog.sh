#!/usr/bin/env bash
# Runs a host program as every host program a test starts runs: standard input from
# /dev/null, in a process group of its own, and where it has not ended after SECONDS,
# that whole group killed (TERM, then KILL 10 s later) and the hang named on standard
# error: the program, its arguments and where its output went. The limit is the
# caller's, stated beside the call, far above the program's usual time and far below
# ctest's.
#
#     watchdog.sh SECONDS [--log FILE] PROGRAM [ARGUMENT...]
#
# With --log, the program's output goes to the end of FILE (Wine's helpers hold pipes
# open, so Windows programs write to files). Exits as the program does; 124 where it
# hung.
set -u
if (($# < 2)) || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: watchdog.sh SECONDS [--log FILE] PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
limit=$1
shift
log=
if [[ $1 == --log ]]; then
  log=$2
  shift 2
fi

started=$SECONDS
if [[ -n $log ]]; then
  timeout --kill-after=10 "$limit" "$@" </dev/null >>"$log" 2>&1
else
  timeout --kill-after=10 "$limit" "$@" </dev/null
fi
status=$?
# 124: timeout ended it with TERM; 137: with KILL, after TERM did not.
if ((status == 124 || (status == 137 && SECONDS - started >= limit))); then
  echo "watchdog: $*: still running after $limit s; killed with its process group (its output: ${log:-above})" >&2
  exit 124
fi
exit $status

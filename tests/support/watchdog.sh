#!/usr/bin/env bash
# Runs a host program as every host program a test starts runs: standard input from
# /dev/null, in a process group of its own, and where it has not ended after SECONDS,
# that whole group killed (TERM, then KILL 10 s later) and the hang named on standard
# error: the program, its arguments and where its output went. The limit is the
# caller's, stated beside the call, far above the program's usual time and far below
# ctest's.
#
#     watchdog.sh SECONDS [--log FILE] [--prints] PROGRAM [ARGUMENT...]
#
# With --log, the program's output goes to the end of FILE (Wine's helpers hold pipes
# open, so Windows programs write to files). With --prints, what the program prints is
# what it is run for (a query): a run that ends with status 0 having printed nothing
# but white space quit as it started (melt's start-up race on a busy machine) and is
# run again, up to 5 runs in all as the tests' own watchdog runs melt, each retry said
# on standard error. Exits as the program does; 124 where it hung.
set -u
usage() {
  echo "usage: watchdog.sh SECONDS [--log FILE] [--prints] PROGRAM [ARGUMENT...]" >&2
  exit 2
}
(($# >= 2)) && [[ $1 =~ ^[0-9]+$ ]] || usage
limit=$1
shift
log= prints=false
while [[ ${1:-} == --* ]]; do
  case $1 in
    --log) (($# >= 2)) || usage; log=$2; shift 2 ;;
    --prints) prints=true; shift ;;
    *) usage ;;
  esac
done
(($# >= 1)) || usage

# One run, its output to the end of $1 (or where the script's goes, for ""); its
# status, 124 where it hung.
run_once() {
  local into=$1 started=$SECONDS status
  shift
  if [[ -n $into ]]; then
    timeout --kill-after=10 "$limit" "$@" </dev/null >>"$into" 2>&1
  else
    timeout --kill-after=10 "$limit" "$@" </dev/null
  fi
  status=$?
  # 124: timeout ended it with TERM; 137: with KILL, after TERM did not.
  if ((status == 124 || (status == 137 && SECONDS - started >= limit))); then
    echo "watchdog: $*: still running after $limit s; killed with its process group (its output: ${log:-above})" >&2
    return 124
  fi
  return $status
}

if [[ $prints == false ]]; then
  run_once "$log" "$@"
  exit
fi

printed=$(mktemp)
trap 'rm -f "$printed"' EXIT
attempts=5
for ((attempt = 1; ; ++attempt)); do
  : >"$printed"
  run_once "$printed" "$@"
  status=$?
  if ((status != 0)) || grep -q '[^[:space:]]' "$printed" || ((attempt == attempts)); then
    break
  fi
  echo "watchdog: $*: ended with exit status 0 having printed nothing, a start-up race (run $attempt of at most $attempts); started again" >&2
done
if ((status == 0)) && ! grep -q '[^[:space:]]' "$printed"; then
  echo "watchdog: $*: ended with exit status 0 having printed nothing, a start-up race (run $attempt of at most $attempts)" >>"$printed"
  status=1
fi
if [[ -n $log ]]; then
  cat "$printed" >>"$log"
else
  cat "$printed"
fi
exit $status

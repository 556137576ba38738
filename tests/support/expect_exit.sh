#!/bin/sh
# Runs a command and checks how it ended: expect_exit.sh STATUS LINE command...
# passes when the command exits with STATUS and printed (stdout or stderr) a
# line that is exactly LINE; an empty LINE checks the status alone.
status=$1
line=$2
shift 2
out=$("$@" 2>&1)
rc=$?
if [ "$rc" -ne "$status" ]; then
  printf '%s\n' "$out"
  echo "expected exit $status, got $rc"
  exit 1
fi
if [ -n "$line" ] && ! printf '%s\n' "$out" | grep -Fxq -- "$line"; then
  printf '%s\n' "$out"
  echo "expected the line: $line"
  exit 1
fi
exit 0

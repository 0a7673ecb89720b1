#!/usr/bin/env bash
# Checks the ctest names of the configured builds: none longer than 150 characters, and the same
# list in every build given (default and asan), so `ctest -R` and test history mean the same test
# in both. The checks that the fuzzers see the engine's branches exist only where libFuzzer is
# built (asan) and are not compared. Run after building: scripts/check-test-names.sh [preset...]
# (default: default asan).
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(default asan)
max=150
first=""
status=0
for preset in "${presets[@]}"; do
  list=$(mktemp)
  ctest --preset "$preset" -N | sed -n 's/^ *Test *#[0-9]*: //p' | grep -v '^fuzz_sees_engine_' | sort > "$list"
  long=$(awk -v max=$max 'length($0) > max' "$list")
  if [ -n "$long" ]; then
    echo "test names longer than $max characters in $preset:" >&2
    echo "$long" >&2
    status=1
  fi
  if [ -z "$first" ]; then
    first=$list
  elif ! diff -u "$first" "$list" >&2; then
    echo "test names differ between ${presets[0]} and $preset (above)" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "test names: the same in ${presets[*]}, none over $max characters"
exit $status

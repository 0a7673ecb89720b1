#!/usr/bin/env bash
# A real fuzzing run of one target on the instrumented sanitizer build:
#   fuzz/run.sh tmx_fuzz 600        ten minutes; new inputs go to a scratch folder, not the corpus
# Maps and atlases need inputs larger than libFuzzer's default 4 KB, so the length cap is raised.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: fuzz/run.sh TARGET SECONDS}
seconds=${2:-60}
bin=build-asan/fuzz/$name
[ -x "$bin" ] || { echo "no $bin: build the asan preset first (cmake --preset asan && cmake --build --preset asan)" >&2; exit 2; }
scratch=${FUZZ_SCRATCH:-/tmp/varnetide-fuzz/$name}
mkdir -p "$scratch"
exec "$bin" "$scratch" "fuzz/corpus/$name" -max_len=262144 -max_total_time="$seconds" -print_final_stats=1

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
#   ./test.sh            the normal build (gcc, warnings as errors)
#   ./test.sh --all      also the AddressSanitizer + UndefinedBehaviorSanitizer build (clang) and the
#                        64-bit and 32-bit ARM builds under qemu (scripts/check-arm.sh); CI runs this
#   ./test.sh asan       only the sanitizer build
set -euo pipefail
cd "$(dirname "$0")"
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}

scripts/install-deps.sh

presets=(default)
case "${1:-}" in
  --all) presets=(default asan) ;;
  asan) presets=(asan) ;;
  "") [ "${CI:-}" = "true" ] && presets=(default asan) ;;
  *) echo "usage: $0 [--all|asan]" >&2; exit 2 ;;
esac

# The game's folders include one way; this needs no build, so it fails first.
scripts/check-include-order.py

jobs=$(nproc)
for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  # No second tries: the exit-time leak scan's crash that once needed one came from the sanitizer
  # runtime's guess at dynamic TLS, which the asan preset turns off (docs/building.md).
  ctest --preset "$preset" -j "$jobs"
  # Skipped tests say why in their output (e.g. the shared real data is not beside the clone).
  log=$( [ "$preset" = default ] && echo build || echo "build-$preset" )/Testing/Temporary/LastTest.log
  if [ -f "$log" ] && grep -q ': Skipped$' "$log"; then
    echo "== $preset: tests skipped (count, reason):"
    grep -h -A1 ': Skipped$' "$log" | grep -v ': Skipped$\|^--$' | sort | uniq -c
  fi
done

if [ ${#presets[@]} -gt 1 ]; then
  scripts/check-test-names.sh "${presets[@]}"
  scripts/check-subproject.sh
  # Android's CPUs: the ARM builds pass their tests under qemu and play what x86-64 plays.
  scripts/check-arm.sh
fi

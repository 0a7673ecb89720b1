#!/usr/bin/env bash
# Builds the game for the CPUs of Android phones, 64-bit ARM (aarch64, the arm64-v8a ABI) and 32-bit
# ARM (armhf, armeabi-v7a), with Debian's cross compilers, runs the tests under qemu-user and checks
# that the game computes the same as the x86-64 build, byte for byte:
#   - the runtime assets (artgen's art and atlases, levelbuild's maps; the tools run under qemu),
#   - the level check's report (its wall-time column aside),
#   - the dumps (mid-run and final) and saves of seeded headless autoplay runs of every chapter,
#   - the final dumps and saves of seeded autoplay sessions, in both builds of the game.
# It prints every difference and fails on any. Installs what it needs first (Debian 12, as root or
# through sudo: the cross compilers, qemu-user and the arm64/armhf multiarch libraries).
#
#   scripts/check-arm.sh [--arch aarch64|armhf]... [--tests all|none|REGEX] [--runs N] [--sessions N]
#                        [--reference DIR] [--jobs N] [--keep DIR]
#     --arch       a CPU to check (default: both)
#     --tests      which tests run under qemu: all (default), none, or a ctest -R regex
#     --runs       seeds per chapter of the autoplay runs (default 6: 36 runs)
#     --sessions   seeded autoplay sessions (default 6)
#     --reference  the x86-64 build to compare with (default build/, the default preset; built if
#                  it is not there yet)
#     --jobs       parallel compiles, tests and runs (default: the number of cores)
#     --keep DIR   keep the dumps, saves and logs in DIR (default: a temporary folder, removed)
#
# The cross builds go to build-aarch64/ and build-armhf/, with cmake/toolchain-*.cmake.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}

arches=()
tests=all
runs_per_chapter=6
sessions=6
reference=build
jobs=$(nproc)
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --arch) arches+=("$2"); shift 2 ;;
    --tests) tests=$2; shift 2 ;;
    --runs) runs_per_chapter=$2; shift 2 ;;
    --sessions) sessions=$2; shift 2 ;;
    --reference) reference=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d' >&2; exit 2 ;;
  esac
done
[ ${#arches[@]} -eq 0 ] && arches=(aarch64 armhf)
for arch in "${arches[@]}"; do
  case "$arch" in aarch64 | armhf) ;; *) echo "check-arm: unknown --arch $arch (aarch64 or armhf)" >&2; exit 2 ;; esac
done

started=$SECONDS
say() { printf 'check-arm: %s (%ds)\n' "$*" $((SECONDS - started)); }

# --- What the machine needs ------------------------------------------------------------------
debian_arch() { [ "$1" = aarch64 ] && echo arm64 || echo armhf; }
triplet() { [ "$1" = aarch64 ] && echo aarch64-linux-gnu || echo arm-linux-gnueabihf; }
qemu() { [ "$1" = aarch64 ] && echo qemu-aarch64 || echo qemu-arm; }

install_what_is_missing() {
  # The target CPU's libraries the build links (the same list as scripts/install-deps.sh), with the
  # JACK flavour the machine already has: SDL2_mixer's fluidsynth wants one and the two CPUs' copies
  # must be the same package.
  local jack=libjack-dev
  dpkg-query -W -f='${Status}' libjack-jackd2-dev 2>/dev/null | grep -q 'install ok installed' && jack=libjack-jackd2-dev
  local libs=(libsdl2-dev libsdl2-mixer-dev libfreetype-dev libpng-dev zlib1g-dev libpugixml-dev libgtest-dev
              libgmock-dev libbenchmark-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri "$jack")
  local want=(qemu-user) add_arch=()
  for arch in "${arches[@]}"; do
    local da
    da=$(debian_arch "$arch")
    want+=("g++-$(triplet "$arch")")
    for l in "${libs[@]}"; do want+=("$l:$da"); done
    dpkg --print-foreign-architectures | grep -qx "$da" || add_arch+=("$da")
  done
  local missing=()
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "check-arm: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=sudo
  fi
  for da in "${add_arch[@]}"; do
    say "adding the $da architecture to dpkg"
    $sudo dpkg --add-architecture "$da"
  done
  say "installing ${#missing[@]} package(s): ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q -o DPkg::Lock::Timeout=300
  local log st
  log=$(mktemp)
  set +e
  $sudo apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}" > "$log" 2>&1
  st=$?
  set -e
  grep -E '^(Fetched|E:)' "$log" || true
  if [ $st -ne 0 ]; then
    tail -30 "$log" >&2
    echo "check-arm: apt-get install failed" >&2
    exit 1
  fi
  rm -f "$log"
}

install_what_is_missing

# --- The builds --------------------------------------------------------------------------------
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$reference/CMakeCache.txt" ]; then
  [ "$reference" = build ] || { echo "check-arm: no x86-64 build in $reference" >&2; exit 2; }
  say "configuring the x86-64 reference build (default preset)"
  cmake --preset default >/dev/null
fi
say "building the x86-64 reference ($reference)"
cmake --build "$reference" -j "$jobs" >/dev/null
ref_exe=$reference/varnetide
ref_assets=$reference/assets

for arch in "${arches[@]}"; do
  say "$arch: configure and build (build-$arch, cmake/toolchain-$arch.cmake)"
  # The x86-64 build's optimisation (-O2), without its debug information, which is most of a build's
  # size on disk.
  cmake -S . -B "build-$arch" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-$arch.cmake" "${launcher[@]}" >/dev/null
  cmake --build "build-$arch" -j "$jobs" > "build-$arch/check-arm-build.log" 2>&1 ||
    { tail -40 "build-$arch/check-arm-build.log"; echo "check-arm: $arch: the build failed" >&2; exit 1; }
  # The library the Android host loads is part of the build; a cross build that lost the JDK's
  # headers would leave it out without a word.
  [ -f "build-$arch/jni/libvarnetide_jni.so" ] ||
    { echo "check-arm: $arch: the JNI library was not built (JNI headers not found?)" >&2; exit 1; }
done

# --- Tests under qemu ---------------------------------------------------------------------------
# The 64-bit ARM tests draw on Mesa's llvmpipe like the x86-64 ones and meet the same goldens. Under
# qemu-arm llvmpipe draws no textures, and softpipe, which does, takes half an hour of CPU and
# differs from the goldens in a few pixels: the 32-bit ARM tests run with no GL driver, so the
# tests that need pictures (goldens, screenshots) skip there and say so.
# With fewer than 8 cores the 64-bit ARM run draws no pictures either: there its whole-run GL tests
# (two 22 s runs drawn at 60 frames a second) take longer under qemu than the per-test limit.
draws_gl() { [ "$1" = aarch64 ] && [ "$jobs" -ge 8 ]; }
gl_env() { if draws_gl "$1"; then echo GALLIUM_DRIVER=llvmpipe; else echo __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent; fi; }
# The tests that open an X window (X11/...) present through GLX, which the EGL setting leaves on:
# a run that draws no pictures leaves them out.
no_window() { if draws_gl "$1"; then echo '^$'; else echo '^X11/'; fi; }
status=0
declare -A tests_summary
if [ "$tests" != none ]; then
  for arch in "${arches[@]}"; do
    say "$arch: tests under $(qemu "$arch")"
    select=()
    [ "$tests" = all ] || select=(-R "$tests")
    # The browser page check is the x86-64 build's (it packs that build's assets and runs its tools).
    if env "$(gl_env "$arch")" ctest --test-dir "build-$arch" -j "$jobs" -LE web -E "$(no_window "$arch")" \
      --timeout 900 "${select[@]}" > "build-$arch/check-arm-tests.log" 2>&1; then :; else status=1; fi
    tests_summary[$arch]=$(grep -E 'tests passed|tests failed out of' "build-$arch/check-arm-tests.log" | tail -1 || true)
    if [ -z "${tests_summary[$arch]}" ]; then
      tail -20 "build-$arch/check-arm-tests.log"
      status=1
    fi
    sed -n '/The following tests FAILED/,$p' "build-$arch/check-arm-tests.log"
    say "$arch: ${tests_summary[$arch]:-no tests ran}"
  done
fi

# --- The same results as x86-64 -------------------------------------------------------------------
if [ -n "$keep" ]; then
  out=$keep
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi

# Every chapter, character and pet open, some coins and stars: runs of every chapter with every
# character and pet, and sessions that can buy things from the start.
write_save() {
  mkdir -p "$1"
  {
    echo "varnetide-settings 1"
    for c in 2 3 4 5; do echo "chapter_${c}_open = bool true"; done
    for h in 1 2; do echo "character_${h}_open = bool true"; done
    for p in 1 2 3 4 5; do echo "pet_${p}_open = bool true"; done
    echo "total_coin_cnt = int 50000"
    echo "total_star_cnt = int 40"
    echo "end"
  } > "$1/settings.txt"
}

# One line per case: NAME<TAB>ARGS<TAB>DUMP TIMES. Runs dump every 300 s up to 1200 s (some end
# before, some still run: a difference in the last bits shows in the scroll positions after some
# minutes); sessions dump at their end.
cases=$out/cases.txt
: > "$cases"
for chapter in 0 1 2 3 4 5; do
  for ((i = 0; i < runs_per_chapter; i++)); do
    seed=$((chapter * 100 + i + 1))
    printf 'run-ch%d-s%d\t--autoplay --start-run %d,%d,%d --seed %d\t60 300 600 900 1200\n' \
      "$chapter" "$seed" "$chapter" $((i % 3)) $(((i + chapter) % 6)) "$seed" >> "$cases"
  done
done
for ((i = 1; i <= sessions; i++)); do
  build_flag=""
  [ $((i % 3)) -eq 0 ] && build_flag="--headband"
  printf 'session-s%d\t--autoplay-session --seed %d --language %d %s\t900\n' \
    "$i" "$i" $(((i % 4 == 1) ? 7 : 0)) "$build_flag" >> "$cases"
done

# play ARCH NAME ARGS TIMES: one headless case on the null renderer, into $out/ARCH/NAME/.
play() {
  local arch=$1 name=$2 args=$3 times=$4
  local dir=$out/$arch/$name exe=$ref_exe assets=$ref_assets prefix=()
  if [ "$arch" != x86_64 ]; then
    exe=build-$arch/varnetide
    assets=build-$arch/assets
    prefix=("$(qemu "$arch")")
  fi
  rm -rf "$dir"
  write_save "$dir/save"
  local last=0
  for t in $times; do
    echo "at $t dump $dir/dump-$t.json"
    last=$t
  done > "$dir/script.txt"
  echo "at $last.1 quit" >> "$dir/script.txt"
  # shellcheck disable=SC2086 # ARGS is a list of options
  if ! SDL_AUDIODRIVER=dummy "${prefix[@]}" "$exe" --renderer null --mute --assets "$assets" \
    --save-dir "$dir/save" --script "$dir/script.txt" $args > "$dir/log.txt" 2>&1; then
    echo "check-arm: $arch $name: the game failed (exit status $?), see $dir/log.txt" | tee "$dir/failed" >&2
  fi
}

# play_all ARCH: every case, $jobs at a time; fails when a game failed.
play_all() {
  local arch=$1
  while IFS=$'\t' read -r name args times; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    play "$arch" "$name" "$args" "$times" &
  done < "$cases"
  wait
  ! ls "$out/$arch"/*/failed > /dev/null 2>&1
}

# Prints the differences of two dumps key by key; exit status 1 when they differ.
json_diff() {
  python3 - "$1" "$2" <<'PY'
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:3])
diffs = []
def walk(x, y, path):
    if isinstance(x, dict) and isinstance(y, dict):
        for k in sorted(set(x) | set(y)):
            walk(x.get(k, "<missing>"), y.get(k, "<missing>"), f"{path}.{k}")
    elif isinstance(x, list) and isinstance(y, list) and len(x) == len(y):
        for i, (u, v) in enumerate(zip(x, y)):
            walk(u, v, f"{path}[{i}]")
    elif json.dumps(x) != json.dumps(y):
        diffs.append(f"    {path}: x86-64 {json.dumps(x)[:80]}, arm {json.dumps(y)[:80]}")
walk(a, b, "")
for d in diffs[:12]:
    print(d)
if len(diffs) > 12:
    print(f"    ... and {len(diffs) - 12} more")
PY
}

level_report() { sed -E 's/^(\| [0-9]+ \| [0-9]+ \| [0-9]+ \| [0-9]+ \| )[0-9.]+ \|/\1- |/' "$1"; }

say "x86-64: $(wc -l < "$cases") seeded runs and sessions"
play_all x86_64 || status=1
"$reference/tools/levelcheck/levelcheck" --assets "$ref_assets" --report "$out/levelcheck-x86_64.md" > /dev/null 2>&1 ||
  true

for arch in "${arches[@]}"; do
  differ=0
  say "$arch: runtime assets"
  files=$(cd "$ref_assets" && find . -type f | wc -l)
  if ! diff -rq "$ref_assets" "build-$arch/assets"; then
    differ=1
  fi

  say "$arch: level check under $(qemu "$arch")"
  "$(qemu "$arch")" "build-$arch/tools/levelcheck/levelcheck" --assets "build-$arch/assets" \
    --report "$out/levelcheck-$arch.md" > /dev/null 2>&1 || true
  if ! diff -u <(level_report "$out/levelcheck-x86_64.md") <(level_report "$out/levelcheck-$arch.md"); then
    echo "check-arm: $arch: the level check's report differs (above)"
    differ=1
  fi

  say "$arch: the same runs and sessions under $(qemu "$arch")"
  play_all "$arch" || differ=1
  dumps=0 saves=0
  while IFS=$'\t' read -r name _ times; do
    for t in $times; do
      ref=$out/x86_64/$name/dump-$t.json got=$out/$arch/$name/dump-$t.json
      dumps=$((dumps + 1))
      if [ ! -f "$ref" ] || [ ! -f "$got" ]; then
        echo "check-arm: $arch $name: dump at $t s missing"
        differ=1
      elif ! cmp -s "$ref" "$got"; then
        echo "check-arm: $arch $name: the dump at $t s differs:"
        json_diff "$ref" "$got"
        differ=1
      fi
    done
    saves=$((saves + 1))
    if ! save_diff=$(diff -u --label "x86-64 $name save" --label "$arch $name save" \
      "$out/x86_64/$name/save/settings.txt" "$out/$arch/$name/save/settings.txt"); then
      echo "check-arm: $arch $name: the save differs:"
      echo "$save_diff" | head -20
      differ=1
    fi
  done < "$cases"
  if [ $differ -eq 0 ]; then
    say "$arch: the same as x86-64: $files asset files, the level check's report, $dumps dumps and $saves saves of $saves runs and sessions"
  else
    say "$arch: DIFFERS from x86-64 (above)"
    status=1
  fi
done

for arch in "${arches[@]}"; do
  [ -n "${tests_summary[$arch]:-}" ] && echo "check-arm: $arch tests under qemu: ${tests_summary[$arch]}"
done
if [ $status -eq 0 ]; then
  say "passed"
else
  say "FAILED"
fi
exit $status

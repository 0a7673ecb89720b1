#!/usr/bin/env bash
# The include-order check on small trees: each case writes a few game files and says whether the
# check must pass and, when it must fail, the line of its report that names the fault.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-include-order.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# case <name> <expected report line, or "" to pass> <file=content>...
case_() {
  local name=$1 expect=$2
  shift 2
  rm -rf "$work/tree" && mkdir -p "$work/tree/Classes"
  for entry in "$@"; do
    local file=${entry%%=*} content=${entry#*=}
    mkdir -p "$work/tree/Classes/$(dirname "$file")"
    printf '%b\n' "$content" > "$work/tree/Classes/$file"
  done
  local out rc=0
  out=$("$check" "$work/tree" 2>&1) || rc=$?
  if [ -z "$expect" ]; then
    [ $rc -eq 0 ] || { echo "FAIL $name: expected a pass, got:"; echo "$out"; status=1; return; }
  elif [ $rc -eq 0 ] || ! grep -qF -- "$expect" <<<"$out"; then
    echo "FAIL $name: expected a failure naming '$expect', got (rc $rc):"; echo "$out"; status=1; return
  fi
  echo "ok   $name"
}

case_ "downward includes and the engine pass" "" \
  'World/Hero.cpp=#include "World/Hero.h"\n#include "Run/StageMgr.h"\n#include "engine/Node.h"\n#include <vector>' \
  'World/Hero.h=#include "App/GameCommon.h"' 'Run/StageMgr.h=' 'App/GameCommon.h='
case_ "a circle inside the run's state is its singletons' business" "" \
  'Run/StageMgr.cpp=#include "Run/PowerMgr.h"' 'Run/PowerMgr.cpp=#include "Run/StageMgr.h"' \
  'Run/StageMgr.h=' 'Run/PowerMgr.h='
case_ "an include running back up names its line" "Classes/Run/PowerMgr.cpp:2: Run/ includes World/SpriteMgr" \
  'Run/PowerMgr.cpp=#include "Run/PowerMgr.h"\n#include "World/SpriteMgr.h"' 'Run/PowerMgr.h=' 'World/SpriteMgr.h='
case_ "the frame reaching the launch" "App/ includes Launch/AppDelegate" \
  'App/GameCommon.cpp=#include "Launch/AppDelegate.h"' 'Launch/AppDelegate.h='
case_ "a circle inside the run world names its members" "circle inside World/: World/BridgeMgr, World/Hero" \
  'World/Hero.cpp=#include "World/BridgeMgr.h"' 'World/BridgeMgr.cpp=#include "World/Hero.h"' \
  'World/Hero.h=' 'World/BridgeMgr.h='
case_ "a circle closed through headers only" "circle inside JLib/: JLib/A, JLib/B, JLib/C" \
  'JLib/A.h=#include "JLib/B.h"' 'JLib/B.h=#include "JLib/C.h"' 'JLib/C.h=#include "JLib/A.h"'
case_ "a folder outside the order" "folder Menus/ has no place in the order" \
  'Menus/Title.cpp=#include "App/GameCommon.h"' 'App/GameCommon.h='
exit $status

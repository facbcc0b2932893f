#!/usr/bin/env bash
# CI's Windows steps: the Windows test programs under Wine, then the
# comparison of winview under Wine with tessera-view on both screens, each
# step timed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
timed() {
  local start=$SECONDS
  "$@"
  echo "$(basename "$1"): $((SECONDS - start)) s"
}
timed "$top/scripts/wine-tests.sh"
timed "$top/scripts/wine-compare.sh"

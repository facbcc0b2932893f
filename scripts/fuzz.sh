#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UBSan) and runs
# each on its corpus for a chosen time:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     # default 60 seconds, targets readers and engine
#
# FUZZ_JOBS=N runs N processes per target (libFuzzer's fork mode; default 1).
# New inputs go to build-fuzz/corpus/TARGET, which starts from fuzz/corpus/TARGET;
# a finding is written to build-fuzz/findings/TARGET/ and the script exits
# non-zero once every target has run. Each target's executions and the
# coverage of its corpus (libFuzzer's cov and ft) are printed at the end
# (docs/fuzzing.md).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(readers engine)
jobs=${FUZZ_JOBS:-1}

"$top/scripts/deps.sh" build fuzz
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DTESSERA_FUZZ=ON -DTESSERA_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[[ -x $symbolizer ]] && export ASAN_SYMBOLIZER_PATH=$symbolizer
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
summary=()
for t in "${targets[@]}"; do
  starting="$top/fuzz/corpus/$t"
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  log="$build/fuzz-$t.log"
  mkdir -p "$corpus" "$findings"
  # A scenario of 64 steps takes up to about 500 bytes; files stay at libFuzzer's 4096.
  max_len=4096
  [[ $t == engine ]] && max_len=640
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -max_len="$max_len"
           -dict="$top/fuzz/$t.dict" -artifact_prefix="$findings/" -print_final_stats=1)
  [[ $jobs -gt 1 ]] && options+=(-fork="$jobs")
  echo "fuzz_$t: $seconds s on $starting ($jobs process(es)), log $log"
  if ! nice -n 10 "$build/fuzz/fuzz_$t" "${options[@]}" "$corpus" "$starting" >"$log" 2>&1; then
    failed+=("$t")
    tail -n 60 "$log"
  fi
  # The executions from the last status line ("#RUNS DONE ..." or, in fork
  # mode, "#RUNS: ..."); the coverage from one plain pass over the corpus,
  # so that runs with and without fork mode compare.
  runs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#' || true)
  coverage=$("$build/fuzz/fuzz_$t" -runs=0 -max_len="$max_len" "$corpus" "$starting" 2>&1 |
             grep -oE 'INITED cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' | sed 's/INITED //' || true)
  summary+=("fuzz_$t: ${runs:-0} executions; corpus ${coverage:-not measured}")
done

printf '%s\n' "${summary[@]}"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "findings in: ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi

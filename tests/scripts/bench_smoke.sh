#!/usr/bin/env bash
# scripts/bench_smoke against the cases of bench/smoke_cases.cpp, one case a
# run: a case that prints its figures passes; a case that reports an error,
# one that ends the program before its figures (status 0 or not) and a
# filter that leaves no case fail, each naming why.
set -euo pipefail
judge="$1" cases="$2"
failures=0

# filter, "pass" or the words the failure must hold
runs=(
  'BM_Figures$' pass
  'BM_SkipsWithError$' 'BM_SkipsWithError: reported an error: read error'
  'BM_EndsQuietly$' 'BM_EndsQuietly: printed no figure'
  'BM_EndsWithFailure$' 'exited with status 3'
  'BM_Figures$|BM_EndsQuietly$' 'BM_EndsQuietly: printed no figure'
  'NoSuchCase' 'no case of'
)
for ((i = 0; i < ${#runs[@]}; i += 2)); do
  filter="${runs[i]}" expected="${runs[i + 1]}"
  if output="$("$judge" "$cases" --benchmark_min_time=0 "--benchmark_filter=$filter" 2>&1)"; then
    [ "$expected" = pass ] && continue
    echo "passed, but should fail ($expected): $filter -> $output"
    failures=$((failures + 1))
  elif [ "$expected" = pass ]; then
    echo "failed, but should pass: $filter -> $output"
    failures=$((failures + 1))
  elif ! grep '^bench_smoke: ' <<<"$output" | grep -qF "$expected"; then
    echo "failed without telling \"$expected\": $filter -> $output"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "bench_smoke: all $((${#runs[@]} / 2)) runs judged as expected"
exit "$failures"

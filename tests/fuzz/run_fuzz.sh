#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviour-
# Sanitizer), outside the CMake build, and runs each for a bounded time.
#   tests/fuzz/run_fuzz.sh [seconds per target (60)] [targets (bmp ico jpeg emf wmf ini xml)]
# Work files go to build-fuzz/ (FUZZ_OUT overrides): the corpus grows there between runs; a
# crash, leak or hang is kept under build-fuzz/crashes/<target>/ and makes the script fail.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-bmp ico jpeg emf wmf ini xml}
cxx=${CXX:-clang++}
flags="-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined
       -I$root $(pkg-config --cflags Qt6Gui Qt6Widgets libxml-2.0)"
libs="$(pkg-config --libs Qt6Gui Qt6Widgets libxml-2.0) -ljpeg -lX11"
mkdir -p "$out/obj"

echo "compiling the platform layer with $cxx"
(cd "$root" && find platform -name '*.cpp' | sort) | while read -r src; do
  printf '%s %s\n' "$root/$src" "$out/obj/$(echo "$src" | tr / _).o"
done > "$out/sources"
# shellcheck disable=SC2086
xargs -P "$(nproc)" -L 1 sh -c "$cxx $(echo $flags) -fsanitize=fuzzer-no-link -c \"\$0\" -o \"\$1\"" < "$out/sources"
rm -f "$out/libplatform.a"
ar rcs "$out/libplatform.a" "$out"/obj/*.o

python3 "$root/tests/fuzz/make_seeds.py" "$out/seeds"
for t in $targets; do
  echo "linking ${t}_fuzz"
  # shellcheck disable=SC2086
  $cxx $flags -fsanitize=fuzzer "$root/tests/fuzz/${t}_fuzz.cpp" "$out/libplatform.a" $libs -o "$out/${t}_fuzz"
  mkdir -p "$out/corpus/$t" "$out/crashes/$t"
done

echo "running each target for $seconds s"
export QT_QPA_PLATFORM=offscreen
# fontconfig keeps what it allocates for the life of the process.
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0"
for t in $targets; do
  "$out/${t}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$out/crashes/$t/" -print_final_stats=1 "$out/corpus/$t" "$out/seeds/$t" \
    > "$out/$t.log" 2>&1 &
done
wait || true

status=0
for t in $targets; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | tail -1 | grep -o '[0-9]*$' || echo 0)
  cov=$(grep -o 'cov: [0-9]*' "$out/$t.log" | tail -1 || true)
  found=$(find "$out/crashes/$t" -type f | wc -l)
  echo "$t: $runs inputs, $cov, corpus $(find "$out/corpus/$t" -type f | wc -l) files, $found findings"
  if [ "$found" -gt 0 ]; then
    status=1
    find "$out/crashes/$t" -type f
    grep -m 5 -E 'ERROR|runtime error|SUMMARY' "$out/$t.log" || true
  fi
done
exit $status

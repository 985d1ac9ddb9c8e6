# Shared by scripts/run and scripts/test: installs what is missing and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_TYPE="${BUILD_TYPE:-Release}"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config gettext
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libzip-dev zlib1g-dev libftdi1-dev
  clang libclang-rt-dev lld llvm
  qt6-base-dev qt6-base-private-dev libqt6printsupport6 libgl-dev libxcb1-dev qt6-translations-l10n
  xvfb xauth fonts-liberation2 poppler-utils locales clang-format python3
)

# step NAME COMMAND...: runs one step and prints its wall time; step_total
# prints the time since the first step began.
STEPS_STARTED=""
step() {
  local name="$1" started="$EPOCHREALTIME"
  shift
  STEPS_STARTED="${STEPS_STARTED:-$started}"
  "$@"
  print_step_time "$name" "$started"
}
step_total() {
  print_step_time total "$STEPS_STARTED"
}
print_step_time() {
  awk -v name="$1" -v from="$2" -v to="$EPOCHREALTIME" \
    'BEGIN { printf "== %-26s %7.1f s\n", name, to - from }'
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

# Locales with a decimal comma, so the tests that prove files do not follow
# the process locale run everywhere.
ensure_test_locales() {
  local name
  for name in es_ES de_DE; do
    locale -a 2>/dev/null | grep -qix "${name}.utf-\?8" ||
      as_root localedef -i "$name" -c -f UTF-8 "${name}.UTF-8"
  done
}

# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer, the
# optimised build of the numeric tests, and the libFuzzer targets (clang;
# libclang-rt-dev holds the sanitizer and fuzzer runtimes).
ASAN_BUILD_DIR="${ASAN_BUILD_DIR:-$ROOT/build-asan}"
NUMERIC_BUILD_DIR="${NUMERIC_BUILD_DIR:-$ROOT/build-numeric}"
THREAD_BUILD_DIR="${THREAD_BUILD_DIR:-$ROOT/build-tsan}"
FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
# Leaks count as failures; undefined behaviour is shown with its stack.
# LeakSanitizer's record of the thread-local storage of libraries loaded at
# run time (Qt's plugins) goes stale on this system's C library, and its
# tracer then dies before it judges anything, depending on how the program
# is laid out: it scans the threads' stacks and static storage without it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1}"

# build_in DIR [cmake options...]: configures and builds one build folder.
build_in() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}

build() {
  build_in "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@"
}

# Everything (libraries, program, tools, tests, benchmarks) once, under the
# sanitizers. clang compiles this tree in well under half the time GCC needs.
build_sanitized() {
  build_in "$ASAN_BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DRERIDAVO_SANITIZE=ON
}

# The numeric tests (golden beat lists, filters, analyses) built as the program
# is built, with GCC's optimiser, since optimisation must not change a number.
build_numeric() {
  cmake -S "$ROOT" -B "$NUMERIC_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRERIDAVO_BUILD_UI=OFF -DRERIDAVO_BUILD_BENCH=OFF
  cmake --build "$NUMERIC_BUILD_DIR" --parallel "$(nproc)" \
    --target tests_engine_detection tests_engine_analyses
}

# The detection tests under ThreadSanitizer: detection runs each channel on a
# worker thread of its own.
build_threaded() {
  cmake -S "$ROOT" -B "$THREAD_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DRERIDAVO_SANITIZE_THREAD=ON -DRERIDAVO_BUILD_UI=OFF -DRERIDAVO_BUILD_BENCH=OFF
  cmake --build "$THREAD_BUILD_DIR" --parallel "$(nproc)" --target tests_engine_detection
}

# Only the fuzz targets and what they link (the report layer among it, for the
# views that draw their data texts; no tests or benchmarks).
# A folder configured already keeps its options: CI points FUZZ_BUILD_DIR at
# the sanitized tree, which builds the harnesses as well.
build_fuzz() {
  if [ ! -f "$FUZZ_BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
      -DRERIDAVO_FUZZ=ON -DRERIDAVO_BUILD_TESTS=OFF -DRERIDAVO_BUILD_BENCH=OFF
  fi
  cmake --build "$FUZZ_BUILD_DIR" --parallel "$(nproc)" --target fuzz_targets
}

# run_tests DIR [ctest options...]: every test suite of a build folder over
# all cores, the slowest first, then how many test cases ran. A new folder
# starts from the times kept in tests/CTestCostData.txt (the slow suites of a
# sanitized run), so that no long suite starts last; CTest keeps each folder's
# own times from then on. Each test at work takes one of the cores; the
# suites that mostly wait take none (cmake/ProjectTargets.cmake), and as many
# again of them run beside the others.
run_tests() {
  local dir="$1" costs="$1/Testing/Temporary/CTestCostData.txt" cases="$1/Testing/cases.xml"
  local cores
  cores="$(cd "$1" && pwd)/Testing/cores.json"
  shift
  if [ ! -f "$costs" ]; then
    mkdir -p "$(dirname "$costs")"
    cp "$ROOT/tests/CTestCostData.txt" "$costs"
  fi
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %d}]}]}\n' \
    "$(nproc)" > "$cores"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$((2 * $(nproc)))" \
    --resource-spec-file "$cores" --test-output-size-passed 16777216 --output-junit "$cases" "$@")
  echo "Test cases run: $(grep -o '\[ RUN      \]' "$cases" | wc -l)"
}

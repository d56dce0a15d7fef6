#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the Release
# build, then the unit tests again under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(bash scripts/build_jobs.sh)
# Compiled objects are cached by content, with paths taken relative to this
# tree, so a second checkout on the same machine reuses them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Both builds precompile the world's header (QMX_PCH);
# ccache takes such compiles only with these allowances.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# Both builds compile their files in batches (QMX_UNITY), which parses the
# simulator's headers once per batch rather than once per file, as the
# program's build (scripts/run.sh) does; a developer's own tree compiles
# file by file. GCC 12 at -O3 reports false array-bounds warnings in string moves
# when the world's header comes precompiled, so the Release build
# precompiles it for the tests only (compiled at -O1) and parses it per
# batch in the layers.
#
# The test builds take warnings as errors by reading what the compiler
# printed rather than through -Werror, so that their flags stay the program's
# own (whose build must not stop on a new compiler's warning) and ccache
# shares what either compiled; ccache prints a cached unit's warnings again.
build() {
  local dir=$1 log="$1/build.log"
  cmake --build "$dir" -j "$jobs" 2>&1 | tee "$log"
  if grep -q 'warning: ' "$log"; then
    echo "The build in $dir printed compiler warnings (above); the test builds take them as errors." >&2
    exit 1
  fi
}

# The Release tree also builds every benchmark, and each then runs for a
# moment (ctest's label "bench"), after the tests rather than beside them:
# the window tests and the open-time limits want the processors they had.
# Their figures mean nothing here, so their own code is compiled as the
# tests' is (QMX_BENCH_SMOKE), over the layers' Release objects.
cmake -S . -B build/test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMX_PCH=TESTS -DQMX_UNITY=ON \
  -DQMX_BUILD_BENCH=ON -DQMX_BENCH_SMOKE=ON "${launcher[@]}"
build build/test-release
ctest --test-dir build/test-release --output-on-failure -j "$jobs" -LE bench
ctest --test-dir build/test-release --output-on-failure -j "$jobs" -L bench

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Asan -DQMX_BUILD_GUI=OFF -DQMX_PCH=ON -DQMX_UNITY=ON "${launcher[@]}"
build build/asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

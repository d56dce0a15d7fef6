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
# program's build (scripts/run.sh) does; a developer's own tree and the
# benchmarks compile file by file. GCC 12 at -O3 reports false array-bounds warnings in string moves
# when the world's header comes precompiled, so the Release build
# precompiles it for the tests only (compiled at -O1) and parses it per
# batch in the layers.
cmake -S . -B build/test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMX_PCH=TESTS -DQMX_UNITY=ON "${launcher[@]}"
cmake --build build/test-release -j "$jobs"
ctest --test-dir build/test-release --output-on-failure -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Asan -DQMX_BUILD_GUI=OFF -DQMX_PCH=ON -DQMX_UNITY=ON "${launcher[@]}"
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

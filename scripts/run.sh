#!/usr/bin/env bash
# Installs what is missing, builds the Release program and starts it,
# passing the arguments on: scripts/run.sh [FILE.qmx]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
# The program is compiled in batches of files (QMX_UNITY), as the test
# script's builds are: parsing the simulator's headers once per batch rather
# than once per file is most of a clean build's time, so a first start takes
# minutes instead of a quarter of an hour. Its batches are the test script's
# Release batches with the same flags, so with ccache present either script
# reuses what the other compiled.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMX_UNITY=ON "${launcher[@]}"
cmake --build "$here/build/release" -j "$(bash "$here/scripts/build_jobs.sh")" --target quillmesh
exec "$here/build/release/quillmesh" "$@"

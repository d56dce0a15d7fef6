#!/usr/bin/env bash
# Installs what is missing, builds the Release program and starts it,
# passing the arguments on: scripts/run.sh [FILE.qmx]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMX_UNITY=OFF
cmake --build "$here/build/release" -j "$(bash "$here/scripts/build_jobs.sh")" --target quillmesh
exec "$here/build/release/quillmesh" "$@"

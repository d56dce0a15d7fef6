#!/usr/bin/env bash
# Prints how many compile jobs this machine can take: one per processor, but
# no more than one per 3 GB of available memory, because the record-heavy
# translation units (the workspace archive, the world's record tests) need
# several gigabytes each, more under the sanitizers.
cpus=$(nproc 2>/dev/null || echo 4)
mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
by_mem=$(( ${mem_kb:-0} / 3000000 ))
[ "$by_mem" -lt 1 ] && by_mem=1
[ "$by_mem" -lt "$cpus" ] && cpus=$by_mem
echo "$cpus"

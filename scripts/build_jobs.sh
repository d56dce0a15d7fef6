#!/usr/bin/env bash
# Prints how many compile jobs this machine can take: one per processor, but
# no more than one per 2 GB of available memory. Measured over both builds
# of the test script: half the units peak below 1.2 GB and the heaviest
# (a record test or a device's assignments under the sanitizers, with the
# world's header precompiled) at 2.0 GB.
cpus=$(nproc 2>/dev/null || echo 4)
mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
by_mem=$(( ${mem_kb:-0} / 2000000 ))
[ "$by_mem" -lt 1 ] && by_mem=1
[ "$by_mem" -lt "$cpus" ] && cpus=$by_mem
echo "$cpus"

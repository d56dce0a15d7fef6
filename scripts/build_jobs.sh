#!/usr/bin/env bash
# Prints how many compile jobs this machine can take: one per processor, but
# no more than one per 2.5 GB of available memory. The heaviest units (a
# batch of test files under the sanitizers, with the world's header
# precompiled) peak at 2.1 to 2.6 GB, but only a few at a time; most take
# 1 to 1.5 GB.
cpus=$(nproc 2>/dev/null || echo 4)
mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
by_mem=$(( ${mem_kb:-0} / 2500000 ))
[ "$by_mem" -lt 1 ] && by_mem=1
[ "$by_mem" -lt "$cpus" ] && cpus=$by_mem
echo "$cpus"

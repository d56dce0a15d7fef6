// The benchmarks' entry: the heap as the program sets it up, then Google
// Benchmark's own command line and run.
#include <benchmark/benchmark.h>

#include "base/huge_pages.h"

int main(int argc, char** argv) {
  qmx::use_large_pages_for_heap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

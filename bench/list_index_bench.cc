// Indexing a long list: the first line typed against a top-level list of
// millions of sentences, loaded from a file as a user's memory is, builds
// the list's index before it is found or filed.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_files.h"
#include "memory_file/memory_load.h"
#include "saving/memory_save.h"
#include "store/list_index.h"
#include "store/node.h"
#include "store/sentence.h"

namespace samtal::bench {

namespace {

// The whole list indexed, then a line that is not in it filed: what the
// first line of a conversation costs. Reported per sentence of the list.
void index_build(benchmark::State& state) {
  const auto sentences = static_cast<std::uint64_t>(state.range(0));
  std::string name = list_file_name(sentences);
  reuse_all_nodes();
  load_memory(name);
  for (auto _ : state) {
    state.PauseTiming();
    drop_list_indexes();
    state.ResumeTiming();
    benchmark::DoNotOptimize(find_or_add_sentence(&memory_root, "hej"));
    state.PauseTiming();
    reuse_all_nodes();
    name = list_file_name(sentences);
    load_memory(name);
    state.ResumeTiming();
  }
  state.counters["ns/sentence"] = benchmark::Counter(
      static_cast<double>(sentences),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  reuse_all_nodes();
}

BENCHMARK(index_build)->Arg(100'000)->Arg(3'000'000)
    ->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace samtal::bench

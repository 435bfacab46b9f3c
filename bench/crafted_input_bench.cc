// Inputs chosen to make the program slow: a list of sentences crafted to
// fall into the same slots of an index whose hash has no secret, against a
// list of ordinary ones of the same size; and many loads of one file, each
// appending to the top-level list that the loads before it made long.
//
// Expected: the first lookup in 100,000 crafted sentences (which indexes
// them all) and later lookups in them cost about what they cost in ordinary
// sentences; 1,000 loads cost about four times 250 loads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "memory_file/memory_load.h"
#include "saving/memory_save.h"
#include "memory_file/record_format.h"
#include "store/list_index.h"
#include "store/node.h"
#include "store/sentence.h"
#include "tests/crafted_sentences.h"

namespace samtal::bench {

namespace {

constexpr std::size_t list_length = 100'000;

const std::vector<std::string>& sentences(bool crafted) {
  static const std::vector<std::string> crafted_texts =
      testing::crafted_sentences(list_length);
  static const std::vector<std::string> ordinary_texts =
      testing::ordinary_sentences(list_length);
  return crafted ? crafted_texts : ordinary_texts;
}

// The top-level list holds the sentences, appended one after the other
// without a lookup, as a load appends them.
void fill(const std::vector<std::string>& texts) {
  reuse_all_nodes();
  link* end = &memory_root;
  for (const std::string& text : texts) {
    add_sentence(end, text);
    end = &node_at(*end)->sibling;
  }
}

// One line typed against the list, the first since it was filled: the
// whole list is indexed, then the line found.
void first_lookup(benchmark::State& state) {
  const std::vector<std::string>& texts = sentences(state.range(0) != 0);
  fill(texts);
  for (auto _ : state) {
    state.PauseTiming();
    drop_list_indexes();
    state.ResumeTiming();
    benchmark::DoNotOptimize(find_or_add_sentence(&memory_root, texts.back()));
  }
  reuse_all_nodes();
}

// Lookups of sentences of the list, once it is indexed.
void later_lookups(benchmark::State& state) {
  const std::vector<std::string>& texts = sentences(state.range(0) != 0);
  fill(texts);
  find_or_add_sentence(&memory_root, texts[0]);
  std::size_t at = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_or_add_sentence(&memory_root, texts[at]));
    at = (at + 7919) % texts.size();
  }
  state.counters["lookups/s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  reuse_all_nodes();
}

// A memory file of 10,000 one-chunk sentences in one top-level list (every
// key infinite, which the reader takes as a sibling each time).
std::string list_file() {
  static const std::string name = [] {
    std::string bytes;
    unsigned char key[key_size];
    encode_key(std::numeric_limits<double>::infinity(), key);
    for (int i = 0; i < 10'000; ++i) {
      bytes.append(reinterpret_cast<const char*>(key), key_size);
      char text[node_text_size] = {};
      std::snprintf(text, sizeof text, "%04d", i);
      bytes.append(text, node_text_size);
    }
    const std::string path = bench_folder() + "/lista";
    std::FILE* f = std::fopen((path + ".bin").c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      std::perror(path.c_str());
      std::exit(1);
    }
    std::fclose(f);
    return path;
  }();
  return name;
}

bool load_times(const std::string& file, std::int64_t times) {
  for (std::int64_t k = 0; k < times; ++k) {
    std::string name = file;
    if (!load_memory(name).opened) return false;
  }
  return true;
}

// The file loaded state.range(0) times into one memory. A first round,
// not measured, has the system map and clear the memory the nodes take,
// which the measured rounds then reuse.
void repeated_loads(benchmark::State& state) {
  const std::string file = list_file();
  reuse_all_nodes();
  load_times(file, state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    reuse_all_nodes();
    state.ResumeTiming();
    if (!load_times(file, state.range(0))) state.SkipWithError("load failed");
  }
  reuse_all_nodes();
}

BENCHMARK(first_lookup)->ArgName("crafted")->Arg(0)->Arg(1)
    ->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(later_lookups)->ArgName("crafted")->Arg(0)->Arg(1);
BENCHMARK(repeated_loads)->ArgName("loads")->Arg(250)->Arg(1'000)
    ->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace samtal::bench

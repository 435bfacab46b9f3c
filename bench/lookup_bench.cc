// Finding a sentence in a list, and choosing one at random, in lists of 10 to
// 100,000 sentences: through the store (indexed past a few entries) and by
// the straightforward scan of the whole list.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/list_index.h"
#include "store/node.h"
#include "store/sentence.h"

namespace samtal::bench {

namespace {

// The straightforward lookup: every sentence of the list compared in turn.
link* scanned_find_or_add(link* list, std::string_view text) {
  link* l = list;
  for (; *l != no_node; l = &node_at(*l)->sibling) {
    if (link* found = match_sentence(l, text)) return found;
  }
  return add_sentence(l, text);
}

// The straightforward choice: count the list, then step to the position.
link* scanned_sentence_at(link* list, std::size_t r) {
  std::size_t n = 0;
  for (const node* s = node_at(*list); s != nullptr; s = node_at(s->sibling)) ++n;
  for (std::size_t step = r % n; step > 0; --step) list = &node_at(*list)->sibling;
  return list;
}

link head = no_node;

// A list of `n` different sentences of one to three chunks.
std::vector<std::string> fill_list(std::size_t n) {
  reuse_all_nodes();
  head = no_node;
  std::vector<std::string> texts;
  link* end = &head;
  for (std::size_t i = 0; i < n; ++i) {
    texts.push_back("hur m\xE5r du " + std::to_string(i));
    add_sentence(end, texts.back());
    end = &node_at(*end)->sibling;
  }
  return texts;
}

struct positions {
  std::uint64_t state = 88172645463325252ull;  // xorshift64
  std::size_t next(std::size_t n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::size_t>(state % n);
  }
};

template <link* (*find)(link*, std::string_view)>
void find_sentence(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> texts = fill_list(n);
  find(&head, texts[0]);  // an index, where one is used, is built here
  positions random;
  for (auto _ : state) {
    benchmark::DoNotOptimize(find(&head, texts[random.next(n)]));
  }
  state.counters["lookups/s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  reuse_all_nodes();
}

link* indexed_choice(link* list, std::size_t r) {
  return sentence_at(list, r % count_sentences(list));
}

template <link* (*choose)(link*, std::size_t)>
void choose_sentence(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  fill_list(n);
  choose(&head, 0);
  positions random;
  for (auto _ : state) {
    benchmark::DoNotOptimize(choose(&head, random.next(1u << 31)));
  }
  state.counters["choices/s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  reuse_all_nodes();
}

BENCHMARK(find_sentence<find_or_add_sentence>)
    ->Name("find_or_add_sentence/indexed")
    ->RangeMultiplier(10)->Range(10, 100'000);
BENCHMARK(find_sentence<scanned_find_or_add>)
    ->Name("find_or_add_sentence/scan")
    ->RangeMultiplier(10)->Range(10, 100'000);
BENCHMARK(choose_sentence<indexed_choice>)
    ->Name("count_and_step/indexed")
    ->RangeMultiplier(10)->Range(10, 100'000);
BENCHMARK(choose_sentence<scanned_sentence_at>)
    ->Name("count_and_step/scan")
    ->RangeMultiplier(10)->Range(10, 100'000);

}  // namespace

}  // namespace samtal::bench

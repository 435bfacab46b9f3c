// samtal-memory-use NAME: loads the memory file NAME.bin and reports the
// resident memory per node: at the load's peak and after it, at the peak of a
// save of the loaded memory (to NAME-saved.bin, removed again) beside the
// memory before it, and after a lookup in every list longer than the index
// threshold (which builds every index a conversation could build).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "memory_file/loaded_file.h"
#include "store/node_count.h"
#include "memory_file/memory_load.h"
#include "saving/memory_save.h"
#include "store/list_index.h"
#include "store/node.h"
#include "store/sentence.h"

namespace {

using namespace samtal;

struct lists_seen {
  std::uint64_t nodes = 0;
  std::uint64_t long_lists = 0;
  std::uint64_t sentences_in_long_lists = 0;
};

// Visits every list of the memory; `each` gets the head link and length.
template <class Each>
void for_each_list(Each each) {
  std::vector<link*> heads{&memory_root};
  while (!heads.empty()) {
    link* head = heads.back();
    heads.pop_back();
    std::uint64_t length = 0;
    for (node* s = node_at(*head); s != nullptr; s = node_at(s->sibling)) {
      ++length;
      node* last = s;
      while (last->next != no_node) last = node_at(last->next);
      if (last->reply != no_node) heads.push_back(&last->reply);
    }
    each(head, length);
  }
}

void report(const char* what, std::uint64_t before, std::uint64_t nodes) {
  const std::uint64_t now = bench::resident_bytes();
  std::printf("%-44s %8.2f bytes/node resident, %8.2f bytes/node added\n", what,
              static_cast<double>(now) / static_cast<double>(nodes),
              static_cast<double>(now - before) / static_cast<double>(nodes));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: samtal-memory-use NAME (loads NAME.bin)\n", stderr);
    return 2;
  }
  const std::uint64_t before = bench::resident_bytes();
  std::string name = argv[1];
  if (!load_memory(name).opened) {
    std::fprintf(stderr, "cannot open %s.bin\n", name.c_str());
    return 1;
  }
  const std::uint64_t nodes = count_nodes(memory_root);
  if (nodes == 0) return 1;
  std::printf("%llu nodes; resident before the load: %llu bytes\n",
              static_cast<unsigned long long>(nodes),
              static_cast<unsigned long long>(before));
  const std::uint64_t load_peak = bench::peak_resident_bytes();
  std::printf("%-44s %8.2f bytes/node\n", "peak of the load",
              static_cast<double>(load_peak) / static_cast<double>(nodes));
  report("after the load", before, nodes);

  const std::uint64_t loaded = bench::resident_bytes();
  bench::reset_peak_resident();
  std::string saved = std::string(argv[1]) + "-saved";
  const memory_saved written = save_memory(saved);
  if (!written.written.whole) {
    std::fprintf(stderr, "cannot save %s\n", written.path.c_str());
    return 1;
  }
  std::remove(written.path.c_str());
  const std::uint64_t save_peak = bench::peak_resident_bytes();
  std::printf("peak of a save: %.2f MiB above the memory before it (%.2f bytes/node)\n",
              static_cast<double>(save_peak - loaded) / (1 << 20),
              static_cast<double>(save_peak - loaded) / static_cast<double>(nodes));

  std::uint64_t long_lists = 0, indexed = 0;
  for_each_list([&](link* head, std::uint64_t length) {
    if (length <= list_index_threshold) return;
    ++long_lists;
    indexed += length;
    link* last = head;
    while (node_at(*last)->sibling != no_node) last = &node_at(*last)->sibling;
    std::string text;
    for (node* c = node_at(*last); c != nullptr; c = node_at(c->next)) {
      text += chunk_text(*c);
    }
    find_or_add_sentence(head, text);
  });
  std::printf("%llu lists longer than %zu sentences, %llu sentences in them\n",
              static_cast<unsigned long long>(long_lists), list_index_threshold,
              static_cast<unsigned long long>(indexed));
  report("after a lookup in every long list", before, nodes);
  return count_nodes(memory_root) == nodes ? 0 : 1;
}

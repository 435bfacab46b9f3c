/*
 * Builds test data from a seed: node memories, lists, conversation lines, and the scripts and
 * dialogues made of those lines. The memory and list generators file sentences straight into the
 * nodes under memory_root; their file variants then write these out as bytes and reuse all nodes,
 * so memory_root must be empty before the call and is empty after it. The line generators touch no
 * nodes. Adding, dropping or reordering a random draw changes what the same seed gives from there
 * on.
 */
#include "bench/generated.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "memory_file/file_contents.h"
#include "memory_file/record_format.h"
#include "memory_file/record_writer.h"
#include "store/node.h"
#include "store/node_count.h"
#include "store/sentence.h"

namespace samtal::bench {

namespace {

// splitmix64: the same numbers on every platform and library.
struct random_numbers {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t below(std::uint64_t n) { return next() % n; }
};

// Each escape is one byte, so a text's size counts one per letter. "v\xE4" stands apart from "der"
// because a hex escape takes in every hex digit after it, and d and e are such digits.
constexpr std::string_view words[] = {
    "hej",  "jag",  "du",    "vad",   "och",   "det",  "\xE4r",  "bra",
    "inte", "kan",  "vill",  "g\xF6r", "hur",  "m\xE5r", "tack", "ja",
    "nej",  "kanske", "idag", "i",    "morgon", "vi",  "ses",   "god",
    "natt", "dag",  "s\xE5", "fint",  "v\xE4" "der", "regn", "sol",  "varf\xF6r",
    "n\xE4r", "var", "hemma", "borta", "mat",  "kaffe", "te",   "bok",
};

std::string some_words(random_numbers& random, std::size_t at_least) {
  std::string text;
  while (text.size() < at_least) {
    if (!text.empty()) text += ' ';
    text += words[random.below(std::size(words))];
  }
  return text;
}

struct pending_list {
  link* head;
  unsigned depth;  // links from the first record to the list's first chunk
};

}  // namespace

// Works through a queue of lists, the root first: each list taken is filled, and a sentence that
// ends above the deepest level queues its reply list behind those waiting.
void generate_memory(std::uint64_t nodes, std::uint32_t seed, unsigned deepest) {
  random_numbers random{seed};
  std::deque<pending_list> lists{{&memory_root, 0}};
  std::uint64_t left = nodes;
  while (left > 0 && !lists.empty()) {
    const pending_list list = lists.front();
    lists.pop_front();
    // Short lists are common, long ones rare.
    const std::uint64_t length =
        1 + std::min(random.below(24), random.below(24));
    link* end = list.head;
    while (*end != no_node) end = &node_at(*end)->sibling;
    for (std::uint64_t i = 0; i < length && left > 0; ++i) {
      // A sibling link counts as one link, so sentence i starts i links beyond the list's first
      // chunk.
      const unsigned first_depth = list.depth + static_cast<unsigned>(i);
      if (first_depth > deepest) break;
      std::uint64_t chunks = 1 + random.below(3);
      // A sentence's chunks lie one link apart: with deepest 32 and first_depth 31, two chunks
      // fit, at 31 and 32.
      chunks = std::min<std::uint64_t>(chunks, deepest - first_depth + 1);
      chunks = std::min(chunks, left);
      // Four characters to a chunk, the last holding 1 to 4: 3 chunks give a size of 9 to 12.
      const std::size_t size = 4 * (chunks - 1) + 1 + random.below(4);
      std::string text = some_words(random, size);
      text.resize(size);
      link* last = add_sentence(end, text);
      if (last == nullptr) std::abort();  // no memory for the nodes
      end = &node_at(*end)->sibling;
      left -= chunks;
      const unsigned last_depth = first_depth + static_cast<unsigned>(chunks) - 1;
      if (last_depth < deepest) {
        lists.push_back({&node_at(*last)->reply, last_depth + 1});
      }
    }
  }
  if (left > 0) std::abort();  // the depth allows far more than asked for
}

std::string generated_memory_file(std::uint64_t nodes, std::uint32_t seed,
                                  unsigned deepest) {
  generate_memory(nodes, seed, deepest);
  if (deepest_link(memory_root) > deepest) std::abort();
  record_writer writer;
  const contents_written written = write_contents(writer, memory_root);
  reuse_all_nodes();
  // A memory within the limit has no trailer; one this far beyond it has.
  if ((written.out_of_place != 0) != (deepest > deepest_safe_link)) std::abort();
  return {writer.bytes.begin(), writer.bytes.end()};
}

void generate_list(std::uint64_t sentences, std::uint32_t seed) {
  random_numbers random{seed};
  link* end = &memory_root;
  for (std::uint64_t i = 0; i < sentences; ++i) {
    std::string text = std::to_string(i) + ' ';
    // The number sets a least chunk count: "12345 " has 6 characters, so it takes at least 2
    // chunks. For 2 chunks the size drawn is 5 to 8, then raised to at least 7 so that a character
    // follows the space.
    const std::size_t chunks = std::max<std::size_t>(
        1 + random.below(3), (text.size() + 3) / 4);
    const std::size_t size = std::max(4 * (chunks - 1) + 1 + random.below(4),
                                      text.size() + 1);
    text += some_words(random, size - text.size());
    text.resize(size);
    if (add_sentence(end, text) == nullptr) std::abort();
    end = &node_at(*end)->sibling;
  }
}

std::string generated_list_file(std::uint64_t sentences, std::uint32_t seed) {
  generate_list(sentences, seed);
  record_writer writer;
  write_contents(writer, memory_root);
  reuse_all_nodes();
  return {writer.bytes.begin(), writer.bytes.end()};
}

std::vector<std::string> generated_lines(std::uint64_t lines, std::uint64_t distinct,
                                         std::uint32_t seed) {
  random_numbers random{seed};
  std::vector<std::string> pool;
  // The quit word counts as already known, so it never enters the pool.
  std::unordered_set<std::string> known{"avsluta"};
  while (pool.size() < distinct) {
    std::string line = some_words(random, 3 + random.below(30));
    // Cut before the lookup, so that lines alike in their first 39 characters count as one.
    if (line.size() > 39) line.resize(39);
    if (known.insert(line).second) pool.push_back(std::move(line));
  }
  std::vector<std::uint64_t> order;
  for (std::uint64_t i = 0; i < lines; ++i) {
    // The first places take each pool line once, the rest are drawn at random; distinct must not
    // be 0 unless lines is.
    order.push_back(i < distinct ? i : random.below(distinct));
  }
  for (std::uint64_t i = order.size(); i > 1; --i) {
    std::swap(order[i - 1], order[random.below(i)]);
  }
  std::vector<std::string> drawn;
  drawn.reserve(order.size());
  for (const std::uint64_t i : order) drawn.push_back(pool[i]);
  return drawn;
}

std::string generated_script(std::uint64_t lines, std::uint64_t distinct,
                             const std::string& name, std::uint32_t seed) {
  std::string script = "2\n";
  for (const auto& line : generated_lines(lines, distinct, seed)) script += line + '\n';
  script += "avsluta\n" + name + '\n';
  return script;
}

std::string generated_dialogues(std::uint64_t lines, std::uint64_t distinct,
                                std::uint32_t seed) {
  // A generator separate from the one in generated_lines, so drawing dialogue lengths leaves the
  // lines the same as generated_script gets for these arguments.
  random_numbers random{seed};
  std::string text;
  std::uint64_t left_in_dialogue = 2 + random.below(5);
  for (const auto& line : generated_lines(lines, distinct, seed)) {
    text += line + '\n';
    if (--left_in_dialogue == 0) {
      text += '\n';
      left_in_dialogue = 2 + random.below(5);
    }
  }
  return text;
}

}  // namespace samtal::bench

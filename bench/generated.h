// Deterministic test data for the benchmarks: memories of a given size and
// conversation scripts of a given length.
#ifndef SAMTAL_BENCH_GENERATED_H
#define SAMTAL_BENCH_GENERATED_H

#include <cstdint>
#include <string>
#include <vector>

namespace samtal::bench {

// Deepest link count, from the first record, of a generated memory: every
// node of it reads back in place.
inline constexpr unsigned generated_depth = 32;

// Deepest link count of a generated memory beyond the format's limit: its
// file holds a trailer.
inline constexpr unsigned generated_deep_depth = 48;

// Files a memory of exactly `nodes` nodes into the top-level list (which must
// be empty): lists of 1 to 24 sentences of 1 to 3 chunks, with reply lists
// hanging from them breadth first, no node more than `deepest` links from
// the first. The same `nodes`, `seed` and `deepest` give the same memory.
void generate_memory(std::uint64_t nodes, std::uint32_t seed,
                     unsigned deepest = generated_depth);

// The memory file bytes of a generated memory, as a save writes them (with a
// trailer when the memory lies beyond the format's limit). Every node is
// reused afterwards (reuse_all_nodes), so memory_root is left empty.
std::string generated_memory_file(std::uint64_t nodes, std::uint32_t seed,
                                  unsigned deepest = generated_depth);

// Files a top-level list of exactly `sentences` sentences (the list must be
// empty), without replies: sentences of 1 to 3 chunks, each beginning with
// its number, so that no two are equal. The same arguments give the same
// list.
void generate_list(std::uint64_t sentences, std::uint32_t seed);

// The memory file bytes of a generated list, as a save writes them (a list
// this long lies beyond the format's limit, so with a trailer). Every node is
// reused afterwards.
std::string generated_list_file(std::uint64_t sentences, std::uint32_t seed);

// `lines` lines of at most 39 characters drawn from `distinct` different
// ones (each used at least once while lines allow), none the quit word.
std::vector<std::string> generated_lines(std::uint64_t lines, std::uint64_t distinct,
                                         std::uint32_t seed);

// Standard input for the program: "2" to talk, the generated lines, the
// quit word and the file name `name`.
std::string generated_script(std::uint64_t lines, std::uint64_t distinct,
                             const std::string& name, std::uint32_t seed);

// A text of dialogues for samtal-minne lär: the same generated lines, in
// dialogues of 2 to 6 lines, each ended by an empty line.
std::string generated_dialogues(std::uint64_t lines, std::uint64_t distinct,
                                std::uint32_t seed);

}  // namespace samtal::bench

#endif

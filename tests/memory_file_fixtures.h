// Memories and memory-file bytes shared by the tests of the writer, the
// reader, the placement count and the save and load.
#ifndef SAMTAL_TESTS_MEMORY_FILE_FIXTURES_H
#define SAMTAL_TESTS_MEMORY_FILE_FIXTURES_H

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "store/node.h"

namespace samtal::testing {

// Bytes written as pairs of hex digits; blanks between them are skipped.
std::string from_hex(std::string_view hex);

// The memory with top-level sentences 'hej' and 'god morgon', where 'hej'
// has the reply 'tjena', built at memory_root; the 78 bytes it is saved as,
// and how describe() shows it once loaded.
void build_worked_example();
extern const std::string worked_example_bytes;
extern const std::string worked_example_text;

// A top-level list of `count` sentences of eight characters, no replies.
void build_top_level_list(int count);

// What a save writes of the tree at `first` (its records, and the trailer
// when one is needed), kept in memory.
std::string saved_bytes(node_ref first);

// The records alone of the tree at `first`, with no trailer.
std::string record_bytes(node_ref first);

// Reads `bytes` as a memory file onto the end of the top-level list, as a
// load does.
void load_from_bytes(const std::string& bytes);

// Names every node with a text of its own, so that places can be compared
// across a save and a load.
void give_unique_texts(node_ref first);

// A random tree of `nodes` nodes at memory_root with unique texts: each new
// node hangs from a random node with a free link of a random kind, no deeper
// than `deepest` links.
void build_random_tree(std::mt19937& random, int nodes, unsigned deepest);

// How many nodes of the memory at memory_root (unique texts) its records,
// loaded by their keys alone, put at another place, or leave out. The memory
// is replaced by the loaded one.
std::uint64_t measured_out_of_place();

}  // namespace samtal::testing

#endif

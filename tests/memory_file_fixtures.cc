/*
 * Builds sentence trees at memory_root, turns trees into memory-file bytes and reads such bytes
 * back. The builders and the loader share that one global memory, so a test that needs it empty
 * has to clear it first. The placement count chains the parts: it writes the current tree's
 * records, clears the memory, loads the bytes and compares the place of each text.
 */
#include "tests/memory_file_fixtures.h"

#include <vector>

#include "memory_file/file_contents.h"
#include "memory_file/record_format.h"
#include "memory_file/record_input.h"
#include "memory_file/record_writer.h"
#include "store/sentence.h"
#include "tests/test_memory.h"

namespace samtal::testing {

// Blanks are looked for only where a pair would start, so a pair must stand unbroken. A lone last
// digit is dropped.
std::string from_hex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    i += 2;
  }
  return bytes;
}

void build_worked_example() {
  link* hej = find_or_add_sentence(&memory_root, "hej");
  find_or_add_sentence(&memory_root, "god morgon");
  find_or_add_reply(hej, "tjena");
}

const std::string worked_example_bytes = from_hex(
    "8D ED B5 A0 F7 C6 B0 3E 68 65 6A 00 00"
    "8E ED B5 A0 F7 C6 C0 3E 67 6F 64 20 00"
    "55 E4 10 71 73 2A D9 3E 6D 6F 72 67 00"
    "40 AB CC 94 D6 DF F2 3E 6F 6E 00 00 00"
    "8D ED B5 A0 F7 C6 D0 3E 74 6A 65 6E 00"
    "54 E4 10 71 73 2A E9 3E 61 00 00 00 00");

const std::string worked_example_text = "hej\n  tjen|a\ngod |morg|on\n";

void build_top_level_list(int count) {
  for (int i = 0; i < count; ++i) {
    // Counting from 10 keeps the text at eight characters up to a count of 90, whose last sentence
    // is 'mening99'.
    find_or_add_sentence(&memory_root, "mening" + std::to_string(10 + i));
  }
}

std::string saved_bytes(node_ref first) {
  record_writer writer;
  write_contents(writer, first);
  return std::string(writer.bytes.begin(), writer.bytes.end());
}

std::string record_bytes(node_ref first) {
  record_writer writer;
  write_node(writer, first, first_key);
  return std::string(writer.bytes.begin(), writer.bytes.end());
}

void load_from_bytes(const std::string& bytes) {
  record_input in = memory_input(bytes.data(), bytes.size());
  link* end = &memory_root;
  while (*end != no_node) end = &node_at(*end)->sibling;
  contents_read read;
  read_contents(in, end, read);
}

void give_unique_texts(node_ref first) {
  std::vector<node*> pending{node_at(first)};
  unsigned number = 0;
  while (!pending.empty()) {
    node* n = pending.back();
    pending.pop_back();
    const char digits[] = "0123456789abcdef";
    // Four hex digits, highest first: number 418 is 0x1a2 and gives '01a2'. Beyond 65536 nodes the
    // texts repeat.
    for (int i = 0; i < 4; ++i) n->text[i] = digits[(number >> (12 - 4 * i)) & 15];
    ++number;
    for (const node_ref child : {n->sibling, n->next, n->reply}) {
      if (child != no_node) pending.push_back(node_at(child));
    }
  }
}

void build_random_tree(std::mt19937& random, int nodes, unsigned deepest) {
  std::vector<std::pair<node*, unsigned>> all;
  memory_root = new_node();
  all.emplace_back(node_at(memory_root), 0);
  while (static_cast<int>(all.size()) < nodes) {
    // Half the time the newest node, so that the tree grows deep.
    const std::size_t pick = random() % 2 ? all.size() - 1 : random() % all.size();
    // A copy, since emplace_back below may move the vector's elements.
    auto [parent, depth] = all[pick];
    // A node at the limit gets no child, so `nodes` must fit the depth: `deepest` 2 has room for 1
    // + 3 + 9 = 13, and with more the loop would never end.
    if (depth >= deepest) continue;
    link* links[] = {&parent->sibling, &parent->next, &parent->reply};
    link* free_link = links[random() % 3];
    if (*free_link != no_node) continue;
    *free_link = new_node();
    all.emplace_back(node_at(*free_link), depth + 1);
  }
  give_unique_texts(memory_root);
}

std::uint64_t measured_out_of_place() {
  const auto saved = paths_by_text(memory_root);
  // Without the trailer, so that the keys alone decide where a node lands.
  const std::string bytes = record_bytes(memory_root);
  forget_memory();
  load_from_bytes(bytes);
  const auto loaded = paths_by_text(memory_root);
  std::uint64_t moved = 0;
  for (const auto& [text, path] : saved) {
    const auto it = loaded.find(text);
    if (it == loaded.end() || it->second != path) ++moved;
  }
  return moved;
}

}  // namespace samtal::testing

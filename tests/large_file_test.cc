// Memory files of a million records and more, which the program reads in
// blocks of up to 1 MiB, records cut by a block's end carried to the next,
// through the real program: a save of what it loaded is the file it loaded,
// byte for byte, within the format's limit and beyond it (by the trailer),
// and a file that goes wrong midway loads just what a reading of the same
// bytes held in memory, all in one piece, loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "store/node.h"
#include "tests/memory_file_fixtures.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::read_file;
using testing::run_samtal;
using testing::temp_folder;
using testing::write_file;

// Records enough for many blocks (fewer where the tests run scaled down,
// under valgrind).
int large_memory_nodes() { return testing::scaled(1'200'000); }

// A tree at memory_root whose nodes hang from one of the sixteen nodes made
// just before them, so that lookaheads are handed back a little way, often
// across a block's end; with unique texts.
void build_near_tree(std::mt19937& random, int nodes) {
  std::vector<node*> made;
  memory_root = new_node();
  made.push_back(node_at(memory_root));
  while (static_cast<int>(made.size()) < nodes) {
    node* parent = made[made.size() - 1 - random() % std::min<std::size_t>(16, made.size())];
    link* links[] = {&parent->sibling, &parent->next, &parent->reply};
    link* free_link = links[random() % 3];
    if (*free_link != no_node) continue;
    *free_link = new_node();
    made.push_back(node_at(*free_link));
  }
  testing::give_unique_texts(memory_root);
}

// What a reading of `file` held in memory makes of it, saved.
std::string read_as_one_and_saved(const std::string& file) {
  testing::forget_memory();
  testing::load_from_bytes(file);
  return testing::saved_bytes(memory_root);
}

TEST(large_file, a_large_memory_saves_back_byte_for_byte) {
  std::mt19937 random(3);
  for (const int shape : {0, 1, 2}) {
    testing::forget_memory();
    if (shape == 0) {
      build_near_tree(random, large_memory_nodes());
    } else {
      testing::build_random_tree(random, large_memory_nodes(), shape == 1 ? 30 : 60);
    }
    // With a trailer where the memory needs one, and its records alone,
    // which only within the format's limit give back the same memory.
    const std::string saved = testing::saved_bytes(memory_root);
    const std::string records = testing::record_bytes(memory_root);
    for (const std::string* file : {&saved, &records}) {
      const std::string expected = file == &saved ? saved : read_as_one_and_saved(records);
      temp_folder folder;
      write_file(folder / "stor.bin", *file);
      const auto run = run_samtal(folder.path, "1 stor 3 kopia 4");
      ASSERT_EQ(run.exit_status, 0);
      EXPECT_TRUE(read_file(folder / "kopia.bin") == expected)
          << "shape " << shape << (file == &saved ? ", saved" : ", records alone");
    }
  }
}

TEST(large_file, a_file_that_goes_wrong_midway_loads_what_a_reading_in_one_piece_loads) {
  std::mt19937 random(4);
  testing::forget_memory();
  build_near_tree(random, large_memory_nodes());
  const std::string whole = testing::record_bytes(memory_root);
  const std::uint64_t records = whole.size() / record_size;
  const auto at_record = [&](double share) {
    return static_cast<std::size_t>(static_cast<double>(records) * share) * record_size;
  };

  std::string cut_short = whole.substr(0, at_record(0.7) + 10);
  std::string fits_nowhere = whole;
  fits_nowhere.replace(at_record(0.6), key_size, testing::record(12345.0, "").substr(0, key_size));
  std::string below_the_least_key = whole;
  below_the_least_key.replace(at_record(0.8), key_size,
                              testing::record(1e-9, "").substr(0, key_size));
  for (const std::string* file : {&cut_short, &fits_nowhere, &below_the_least_key}) {
    const std::string expected = read_as_one_and_saved(*file);

    temp_folder folder;
    write_file(folder / "stor.bin", *file);
    const auto run = run_samtal(folder.path, "1 stor 3 kopia 4");
    ASSERT_EQ(run.exit_status, 0);
    EXPECT_TRUE(read_file(folder / "kopia.bin") == expected) << file - &cut_short;
    EXPECT_LT(expected.size(), whole.size());
  }
}

}  // namespace
}  // namespace samtal

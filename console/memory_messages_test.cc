// A load and a save of a memory file, as the program tells them.
#include "console/memory_messages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"
#include "posix/failing_disk.h"
#include "saving/memory_save.h"
#include "store/sentence.h"
#include "tests/memory_file_fixtures.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::build_top_level_list;
using testing::build_worked_example;
using testing::describe;
using testing::read_file;
using testing::saved_bytes;
using testing::temp_folder;
using testing::worked_example_bytes;
using testing::worked_example_text;
using testing::write_file;

class memory_file : public ::testing::Test {
 protected:
  void SetUp() override { testing::forget_memory(); }

  // Saves or loads the memory `name` in the folder and returns what the
  // program says of it; `expected` tells whether it is to succeed (a load:
  // open the file).
  std::string save(const std::string& name, bool expected = true) {
    const memory_saved saved = save_memory(folder / name);
    std::string messages;
    tell_saved(saved, messages);
    EXPECT_EQ(saved.written.whole, expected) << messages;
    return messages;
  }
  std::string load(const std::string& name, bool expected = true) {
    const memory_loaded loaded = load_memory(folder / name);
    std::string messages;
    tell_loaded(loaded, messages);
    EXPECT_EQ(loaded.opened, expected) << messages;
    return messages;
  }

  temp_folder folder;
};

TEST_F(memory_file, worked_example_is_saved_as_its_78_bytes) {
  build_worked_example();
  EXPECT_EQ(save("minne"), "Skriver till fil...Sparade 6 noder");
  EXPECT_EQ(read_file(folder / "minne.bin"), worked_example_bytes);
}

TEST_F(memory_file, worked_example_reads_back) {
  write_file(folder / "minne.bin", worked_example_bytes);
  EXPECT_EQ(load("minne"), "L\xE4ser fr\xE5n fil...");
  EXPECT_EQ(describe(memory_root), worked_example_text);
  EXPECT_EQ(saved_bytes(memory_root), worked_example_bytes);
}

TEST_F(memory_file, empty_memory_saves_an_empty_file_that_loads_nothing) {
  EXPECT_EQ(save("tom"), "Skriver till fil...Sparade 0 noder");
  EXPECT_EQ(read_file(folder / "tom.bin"), "");
  EXPECT_EQ(load("tom"), "L\xE4ser fr\xE5n fil...");
  EXPECT_EQ(memory_root, no_node);
}

TEST_F(memory_file, a_load_appends_to_the_top_level_list) {
  write_file(folder / "minne.bin", worked_example_bytes);
  link* first = find_or_add_sentence(&memory_root, "tjena");
  load("minne");
  // Filed after a load, before the next: the next load goes after it.
  find_or_add_sentence(&memory_root, "ny");
  load("minne");
  EXPECT_EQ(describe(memory_root),
            "tjen|a\n" + worked_example_text + "ny\n" + worked_example_text);
  // Lookups find the first copy.
  link* hej = find_or_add_sentence(&memory_root, "hej");
  EXPECT_EQ(hej, &node_at(memory_root)->sibling);
  EXPECT_EQ(find_or_add_sentence(&memory_root, "tjena"), first);
}

// Long lists are searched through an index built on the first long walk;
// loads that append to such lists afterwards must show in it.
TEST_F(memory_file, loads_append_to_lists_already_searched) {
  for (const char* prefix : {"a", "b"}) {
    testing::forget_memory();
    for (int i = 0; i < 12; ++i) {
      link* s = find_or_add_sentence(&memory_root, prefix + std::to_string(i));
      if (i == 0) {
        for (int r = 0; r < 12; ++r) find_or_add_reply(s, "svar " + std::to_string(r));
      }
    }
    save(prefix);
  }
  testing::forget_memory();
  load("a");
  link* a0 = find_or_add_sentence(&memory_root, "a0");
  link* a10 = find_or_add_sentence(&memory_root, "a10");
  link* reply = find_or_add_reply(a0, "svar 10");
  load("a");
  load("b");
  const std::string loaded = describe(memory_root);

  EXPECT_EQ(find_or_add_sentence(&memory_root, "a10"), a10);
  EXPECT_EQ(find_or_add_reply(a0, "svar 10"), reply);
  link* b5 = &memory_root;
  for (int i = 0; i < 24 + 5; ++i) b5 = &node_at(*b5)->sibling;
  EXPECT_EQ(find_or_add_sentence(&memory_root, "b5"), b5);
  EXPECT_EQ(describe(memory_root), loaded);
}

TEST_F(memory_file, the_name_always_gets_bin_appended) {
  build_worked_example();
  save("minne.bin");
  EXPECT_EQ(read_file(folder / "minne.bin.bin"), worked_example_bytes);
  EXPECT_FALSE(testing::file_exists(folder / "minne.bin"));

  // "x" loads x.bin, never a file named x.
  testing::forget_memory();
  write_file(folder / "x", "not a memory");
  write_file(folder / "x.bin", worked_example_bytes);
  load("x");
  EXPECT_EQ(describe(memory_root), worked_example_text);
}

TEST_F(memory_file, a_file_the_reader_ends_early_still_counts_as_loaded) {
  // Whatever the file holds, once it is open the load says so and succeeds.
  write_file(folder / "skräp.bin", testing::record(0.0, "hej") + "xyz");
  EXPECT_EQ(load("skräp"), "L\xE4ser fr\xE5n fil...");
  EXPECT_EQ(memory_root, no_node);
}

TEST_F(memory_file, files_that_cannot_be_opened) {
  ASSERT_EQ(::mkdir((folder / "mapp.bin").c_str(), 0755), 0);
  EXPECT_EQ(load("saknas", false), "Kunde inte hitta filen!");
  EXPECT_EQ(load("mapp", false), "Kunde inte hitta filen!");
  EXPECT_EQ(save("mapp", false), "Kunde inte spara!");
  EXPECT_EQ(save("saknas/minne", false), "Kunde inte spara!");
  EXPECT_EQ(testing::folder_entries(folder.path),
            std::vector<std::string>{"mapp.bin"});
}

TEST_F(memory_file, a_failed_write_is_reported_after_the_save_began) {
  // A symbolic link to a device that is always full.
  ASSERT_EQ(::symlink("/dev/full", (folder / "full.bin").c_str()), 0);
  build_worked_example();
  EXPECT_EQ(save("full", false), "Skriver till fil...Kunde inte spara!");
  EXPECT_EQ(testing::folder_entries(folder.path),
            std::vector<std::string>{"full.bin"});
}

TEST_F(memory_file, thirty_four_sentences_read_back_unchanged) {
  build_top_level_list(34);
  const std::string before = describe(memory_root);
  EXPECT_EQ(save("lista"), "Skriver till fil...Sparade 68 noder");
  testing::forget_memory();
  load("lista");
  EXPECT_EQ(describe(memory_root), before);
}

// The trailer keeps every place, so the save says what any save says.
TEST_F(memory_file, a_memory_beyond_the_limit_is_saved_whole) {
  build_top_level_list(40);
  const std::string before = describe(memory_root);
  const std::uint64_t predicted = count_records_out_of_place(memory_root);
  const std::string messages = save("lista");
  // 80 records, the end record, 30 bytes of shape and the footer.
  EXPECT_EQ(read_file(folder / "lista.bin").size(), 80u * record_size + 13 + 30 + 16);
  EXPECT_EQ(predicted, 1u);
  EXPECT_EQ(messages, "Skriver till fil...Sparade 80 noder");
  testing::forget_memory();
  EXPECT_EQ(load("lista"), "L\xE4ser fr\xE5n fil...");
  EXPECT_EQ(describe(memory_root), before);
}

TEST_F(memory_file, huge_and_deep_memories_load_and_save) {
  constexpr int count = 2'000'000;
  // One list of two million sentences, and one sentence of two million
  // chunks: the walks keep their own stacks.
  link* at = &memory_root;
  for (int i = 0; i < count; ++i) at = &node_at(*add_sentence(at, "abcd"))->sibling;
  link* chain = at;
  for (int i = 0; i < count; ++i) chain = &node_at(*add_sentence(chain, "efgh"))->next;
  EXPECT_EQ(save("stor").substr(0, 38), "Skriver till fil...Sparade 4000000 nod");
  // Written to the file block by block, the bytes are those of the records
  // written in one piece.
  EXPECT_TRUE(read_file(folder / "stor.bin") == saved_bytes(memory_root));
  const std::string bytes = read_file(folder / "stor.bin");
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "sam1");
  testing::forget_memory();
  EXPECT_EQ(load("stor"), "L\xE4ser fr\xE5n fil...");
  // Far beyond the format's limit, the trailer puts every record back.
  EXPECT_TRUE(saved_bytes(memory_root) == bytes);
}

// Each call a save over an existing file makes of the disk, failed in turn.
// Before the new file is in place the save fails, and the old file, its
// backup and the folder are as they were; once it is in place the save has
// succeeded, with or without a new backup.
TEST_F(memory_file, each_call_of_a_save_failing_in_turn) {
  // 100,000 records: 1.3 MB, written in two blocks.
  link* at = &memory_root;
  for (int i = 0; i < 100'000; ++i) at = &node_at(*add_sentence(at, "abcd"))->sibling;
  const std::string new_bytes = saved_bytes(memory_root);
  const std::string old_bytes = testing::record(first_key, "gamla");
  const std::string older_bytes = testing::record(first_key, "\xE4ldre");
  const std::string saved = "Skriver till fil...Sparade 100000 noder";
  enum class outcome { not_opened, not_saved, saved, saved_without_backup };
  const std::map<std::pair<disk_call, int>, std::pair<int, outcome>> calls = {
      {{disk_call::open_at, 1}, {ENOENT, outcome::not_opened}},  // the folder
      {{disk_call::open_at, 2}, {EACCES, outcome::not_opened}},  // the file
      {{disk_call::close, 1}, {EIO, outcome::saved}},  // the file, opened to see it
      {{disk_call::open_at, 3}, {ENOSPC, outcome::not_opened}},  // the new file
      {{disk_call::write, 1}, {ENOSPC, outcome::not_saved}},
      {{disk_call::write, 2}, {EIO, outcome::not_saved}},
      {{disk_call::fsync, 1}, {EIO, outcome::not_saved}},
      {{disk_call::close, 2}, {EIO, outcome::not_saved}},
      {{disk_call::link_at, 1}, {EPERM, outcome::saved_without_backup}},
      {{disk_call::rename_at, 1}, {EIO, outcome::not_saved}},  // the new file
      {{disk_call::rename_at, 2}, {EISDIR, outcome::saved_without_backup}},
      {{disk_call::fsync, 2}, {EIO, outcome::saved}},  // the folder
      {{disk_call::close, 3}, {EIO, outcome::saved}},  // the folder
  };
  int failed = 0;
  for (int kind = 0; kind < disk_call_kinds; ++kind) {
    const auto call = static_cast<disk_call>(kind);
    for (int nth = 1;; ++nth) {
      write_file(folder / "minne.bin", old_bytes);
      write_file(folder / "minne.bin~", older_bytes);
      const auto expected = calls.find({call, nth});
      const int error = expected == calls.end() ? EIO : expected->second.first;
      std::string messages;
      bool call_failed = false;
      {
        failing_disk disk({call, nth, error});
        tell_saved(save_memory(folder / "minne"), messages);
        call_failed = disk.failed();
      }
      if (!call_failed) break;  // the save makes fewer such calls
      ++failed;
      const std::string what = "call " + std::to_string(kind) + ", " + std::to_string(nth);
      ASSERT_NE(expected, calls.end()) << what << " is not expected: " << messages;
      const outcome o = expected->second.second;
      const bool in_place = o == outcome::saved || o == outcome::saved_without_backup;
      EXPECT_EQ(messages, o == outcome::not_opened  ? "Kunde inte spara!"
                          : o == outcome::not_saved ? "Skriver till fil...Kunde inte spara!"
                                                    : saved)
          << what;
      EXPECT_TRUE(read_file(folder / "minne.bin") == (in_place ? new_bytes : old_bytes)) << what;
      EXPECT_EQ(read_file(folder / "minne.bin~"), o == outcome::saved ? old_bytes : older_bytes)
          << what;
      EXPECT_EQ(testing::folder_entries(folder.path),
                (std::vector<std::string>{"minne.bin", "minne.bin~"}))
          << what;
    }
  }
  // Every call listed was made.
  EXPECT_EQ(failed, static_cast<int>(calls.size()));
}

}  // namespace
}  // namespace samtal

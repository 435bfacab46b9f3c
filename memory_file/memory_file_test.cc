#include "memory_file/memory_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <random>
#include <string>

#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"
#include "memory_file/record_reader.h"
#include "memory_file/record_writer.h"
#include "store/sentence.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::describe;
using testing::read_file;
using testing::record;
using testing::temp_folder;
using testing::write_file;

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

// The memory with top-level sentences 'hej' and 'god morgon', where 'hej'
// has the reply 'tjena', and the 78 bytes it is saved as.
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

std::string saved_bytes(const node* first) {
  record_writer writer;
  write_node(writer, first, first_key);
  return std::string(writer.bytes.begin(), writer.bytes.end());
}

// Reads `bytes` as a memory file into the end of the top-level list.
void load_bytes(const std::string& bytes) {
  record_reader reader = memory_reader(bytes.data(), bytes.size());
  double key = 0.0;
  if (!read_key(reader, key) || !(key > 0.0)) return;
  link* end = &memory_root;
  while (*end != nullptr) end = &(*end)->sibling;
  read_node(reader, end, key);
}

class memory_file : public ::testing::Test {
 protected:
  void SetUp() override { testing::forget_memory(); }

  // Runs save_memory or load_memory on `name` in the folder and returns
  // what it wrote for the user.
  std::string save(const std::string& name, int expected = 1) {
    std::string buffer = folder / name;
    std::string messages;
    EXPECT_EQ(save_memory(buffer, messages), expected) << messages;
    return messages;
  }
  std::string load(const std::string& name, int expected = 1) {
    std::string buffer = folder / name;
    std::string messages;
    EXPECT_EQ(load_memory(buffer, messages), expected) << messages;
    return messages;
  }

  temp_folder folder;
};

TEST_F(memory_file, worked_example_is_written_as_its_78_bytes) {
  build_worked_example();
  record_writer writer;
  EXPECT_EQ(write_node(writer, memory_root, first_key), 6u);
  EXPECT_EQ(std::string(writer.bytes.begin(), writer.bytes.end()),
            worked_example_bytes);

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
  EXPECT_EQ(memory_root, nullptr);
}

TEST_F(memory_file, a_load_appends_to_the_top_level_list) {
  write_file(folder / "minne.bin", worked_example_bytes);
  link* first = find_or_add_sentence(&memory_root, "tjena");
  load("minne");
  load("minne");
  EXPECT_EQ(describe(memory_root),
            "tjen|a\n" + worked_example_text + worked_example_text);
  // Lookups find the first copy.
  link* hej = find_or_add_sentence(&memory_root, "hej");
  EXPECT_EQ(hej, &memory_root->sibling);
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
  for (int i = 0; i < 24 + 5; ++i) b5 = &(*b5)->sibling;
  EXPECT_EQ(find_or_add_sentence(&memory_root, "b5"), b5);
  EXPECT_EQ(describe(memory_root), loaded);
}

TEST_F(memory_file, the_name_always_gets_bin_appended) {
  build_worked_example();
  save("minne.bin");
  EXPECT_EQ(read_file(folder / "minne.bin.bin"), worked_example_bytes);
  std::string name = folder / "x";
  std::string messages;
  load_memory(name, messages);
  EXPECT_EQ(name, folder / "x.bin");
}

TEST_F(memory_file, unusual_files_load_as_the_reader_rules_say) {
  const double k = first_key;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string hej = record(k, "hej");
  struct {
    const char* what;
    std::string bytes;
    std::string loaded;
  } cases[] = {
      {"cut inside a key", hej + record(sibling_key(k), "god").substr(0, 5),
       "hej\n"},
      {"cut inside a text", hej + record(sibling_key(k), "god").substr(0, 10),
       "hej\ngo\n"},
      {"ends right after a key", hej + record(reply_key(k), "").substr(0, 8),
       "hej\n  \n"},
      {"only a key", record(k, "").substr(0, 8), "\n"},
      {"a key that fits nowhere ends the load",
       hej + record(1.0, "xxx") + record(sibling_key(k), "god"), "hej\n"},
      {"a lookahead below 1e-6 ends the load",
       hej + record(5e-7, "xxx") + record(sibling_key(k), "god"), "hej\n"},
      {"a NaN lookahead ends the load", hej + record(nan, "xxx"), "hej\n"},
      {"a first key of zero loads nothing", record(0.0, "hej"), ""},
      {"a negative first key loads nothing", record(-1e-6, "hej"), ""},
      {"a NaN first key loads nothing", record(nan, "hej"), ""},
      {"another positive first key is read all the same",
       record(1.0, "hej") + record(sibling_key(1.0), "god") +
           record(reply_key(1.0), "tjen"),
       "hej\n  tjen\ngod\n"},
      {"five text bytes are five characters",
       record(k, "abcde") + record(next_key(k), "fghij"), "abcde|fghij\n"},
  };
  for (const auto& c : cases) {
    testing::forget_memory();
    write_file(folder / "fil.bin", c.bytes);
    EXPECT_EQ(load("fil"), "L\xE4ser fr\xE5n fil...") << c.what;
    EXPECT_EQ(describe(memory_root), c.loaded) << c.what;
  }
}

TEST_F(memory_file, files_that_cannot_be_opened) {
  ASSERT_EQ(::mkdir((folder / "mapp.bin").c_str(), 0755), 0);
  EXPECT_EQ(load("saknas", 0), "Kunde inte hitta filen!");
  EXPECT_EQ(load("mapp", 0), "Kunde inte hitta filen!");
  EXPECT_EQ(save("mapp", 0), "Kunde inte spara!");
  EXPECT_EQ(save("saknas/minne", 0), "Kunde inte spara!");
  EXPECT_EQ(testing::folder_entries(folder.path),
            std::vector<std::string>{"mapp.bin"});
}

TEST_F(memory_file, a_failed_write_is_reported_and_changes_nothing) {
  // A symbolic link to a device that is always full.
  ASSERT_EQ(::symlink("/dev/full", (folder / "full.bin").c_str()), 0);
  build_worked_example();
  EXPECT_EQ(save("full", 0), "Skriver till fil...Kunde inte spara!");

  // A regular file whose new contents do not fit: the old contents stay.
  const std::string old_bytes = "gammalt";
  write_file(folder / "minne.bin", old_bytes);
  for (int i = 0; i < 100; ++i) {
    find_or_add_sentence(&memory_root, "mening " + std::to_string(i));
  }
  rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 1000;
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string messages = save("minne", 0);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(messages, "Skriver till fil...Kunde inte spara!");
  EXPECT_EQ(read_file(folder / "minne.bin"), old_bytes);
  EXPECT_EQ(testing::folder_entries(folder.path),
            (std::vector<std::string>{"full.bin", "minne.bin"}));
}

TEST_F(memory_file, a_write_that_fails_ends_the_walk) {
  // 200,000 records are 2.6 MB, more than one block; the first block handed
  // to a full device fails, and nothing after it is walked.
  link* at = &memory_root;
  for (int i = 0; i < 200'000; ++i) at = &(*add_sentence(at, "abcd"))->sibling;
  record_writer writer;
  writer.fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer.fd, 0);
  const std::uint64_t written = write_node(writer, memory_root, first_key);
  ::close(writer.fd);
  EXPECT_TRUE(writer.failed);
  EXPECT_LT(written, 200'000u);
}

TEST_F(memory_file, a_save_replaces_the_file_a_link_leads_to_and_keeps_its_mode) {
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  write_file(folder / "mapp/riktig.bin", "gammalt");
  ASSERT_EQ(::chmod((folder / "mapp/riktig.bin").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("mapp/riktig.bin", (folder / "genväg.bin").c_str()), 0);
  build_worked_example();

  EXPECT_EQ(save("genväg"), "Skriver till fil...Sparade 6 noder");
  struct stat st;
  ASSERT_EQ(::lstat((folder / "genväg.bin").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat((folder / "mapp/riktig.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(folder / "mapp/riktig.bin"), worked_example_bytes);
  EXPECT_EQ(testing::folder_entries(folder / "mapp"),
            std::vector<std::string>{"riktig.bin"});

  // A new file gets the mode a newly created file gets.
  const mode_t mask = ::umask(022);
  save("ny");
  ::umask(mask);
  ASSERT_EQ(::stat((folder / "ny.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A top-level list of `count` sentences of eight characters, no replies.
void build_top_level_list(int count) {
  for (int i = 0; i < count; ++i) {
    find_or_add_sentence(&memory_root, "mening" + std::to_string(10 + i));
  }
}

TEST_F(memory_file, thirty_four_sentences_read_back_unchanged) {
  build_top_level_list(34);
  const std::string before = describe(memory_root);
  EXPECT_EQ(save("lista"), "Skriver till fil...Sparade 68 noder");
  testing::forget_memory();
  load("lista");
  EXPECT_EQ(describe(memory_root), before);
}

// Names every node with a text of its own, so that places can be compared
// across a save and a load.
void give_unique_texts(node* first) {
  std::vector<node*> pending{first};
  unsigned number = 0;
  while (!pending.empty()) {
    node* n = pending.back();
    pending.pop_back();
    const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) n->text[i] = digits[(number >> (12 - 4 * i)) & 15];
    ++number;
    for (node* child : {n->sibling, n->next, n->reply}) {
      if (child) pending.push_back(child);
    }
  }
}

// How many nodes a save and a load of the memory put at another place.
std::uint64_t measured_out_of_place() {
  const auto saved = testing::paths_by_text(memory_root);
  const std::string bytes = saved_bytes(memory_root);
  testing::forget_memory();
  load_bytes(bytes);
  const auto loaded = testing::paths_by_text(memory_root);
  std::uint64_t moved = 0;
  for (const auto& [text, path] : saved) {
    const auto it = loaded.find(text);
    if (it == loaded.end() || it->second != path) ++moved;
  }
  return moved;
}

TEST_F(memory_file, a_memory_beyond_the_limit_is_saved_whole_with_a_warning) {
  build_top_level_list(40);
  give_unique_texts(memory_root);
  const std::uint64_t predicted = count_records_out_of_place(memory_root);
  const std::string messages = save("lista");
  EXPECT_EQ(read_file(folder / "lista.bin").size(), 80u * record_size);
  EXPECT_EQ(predicted, measured_out_of_place());
  EXPECT_GT(predicted, 0u);
  EXPECT_EQ(messages, "Skriver till fil...Sparade 80 noder\nVarning: " +
                          std::to_string(predicted) +
                          " noder ligger bortom filformatets gr\xE4ns och "
                          "l\xE4ses inte tillbaka p\xE5 sin plats.\n");
}

// A random tree: each new node hangs from a random node with a free link of
// the chosen kind, no deeper than `deepest` links.
void build_random_tree(std::mt19937& random, int nodes, unsigned deepest) {
  std::vector<std::pair<node*, unsigned>> all;
  memory_root = new_node();
  all.emplace_back(memory_root, 0);
  while (static_cast<int>(all.size()) < nodes) {
    // Half the time the newest node, so that the tree grows deep.
    const std::size_t pick = random() % 2 ? all.size() - 1 : random() % all.size();
    auto [parent, depth] = all[pick];
    if (depth >= deepest) continue;
    node** links[] = {&parent->sibling, &parent->next, &parent->reply};
    node** free_link = links[random() % 3];
    if (*free_link) continue;
    *free_link = new_node();
    all.emplace_back(*free_link, depth + 1);
  }
  give_unique_texts(memory_root);
}

TEST_F(memory_file, the_warning_count_is_exact_at_any_depth) {
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    testing::forget_memory();
    const unsigned deepest = 20 + round % 30;
    build_random_tree(random, 400, deepest);
    const std::uint64_t predicted = count_records_out_of_place(memory_root);
    const std::uint64_t measured = measured_out_of_place();
    EXPECT_EQ(predicted, measured) << "round " << round;
    if (deepest <= deepest_safe_link) {
      EXPECT_EQ(predicted, 0u);
    }
  }
}

TEST_F(memory_file, nodes_33_links_deep_come_back_in_place) {
  // The largest keys 33 links deep: a chain of replies and chunks, each
  // node also carrying siblings, which take the smallest keys.
  node* n = memory_root = new_node();
  for (unsigned depth = 0; depth < deepest_safe_link; ++depth) {
    n->sibling = new_node();
    n = (depth % 2 ? n->reply : n->next) = new_node();
  }
  give_unique_texts(memory_root);
  EXPECT_EQ(count_records_out_of_place(memory_root), 0u);
  EXPECT_EQ(measured_out_of_place(), 0u);
}

TEST_F(memory_file, huge_and_deep_memories_load_and_save) {
  constexpr int count = 2'000'000;
  // One list of two million sentences, and one sentence of two million
  // chunks: the walks keep their own stacks.
  link* at = &memory_root;
  for (int i = 0; i < count; ++i) at = &(*add_sentence(at, "abcd"))->sibling;
  link* chain = at;
  for (int i = 0; i < count; ++i) chain = &(*add_sentence(chain, "efgh"))->next;
  EXPECT_EQ(save("stor").substr(0, 38), "Skriver till fil...Sparade 4000000 nod");
  // Written to the file block by block, the bytes are those of the records
  // written in one piece.
  EXPECT_TRUE(read_file(folder / "stor.bin") == saved_bytes(memory_root));
  testing::forget_memory();
  load("stor");
  ASSERT_NE(memory_root, nullptr);

  // Keys that run to infinity: every record fits as the sibling of the
  // one before.
  const double inf = std::numeric_limits<double>::infinity();
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += record(inf, "inf");
  write_file(folder / "oandlig.bin", bytes);
  testing::forget_memory();
  load("oandlig");
  std::size_t loaded = 0;
  for (const node* s = memory_root; s != nullptr; s = s->sibling) ++loaded;
  EXPECT_EQ(loaded, static_cast<std::size_t>(count));
  EXPECT_EQ(saved_bytes(memory_root).size(),
            static_cast<std::size_t>(count) * record_size);
}

}  // namespace
}  // namespace samtal

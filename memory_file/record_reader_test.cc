#include "memory_file/record_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"
#include "memory_file/record_input.h"
#include "memory_file/trailer_format.h"
#include "tests/memory_file_fixtures.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::describe;
using testing::load_from_bytes;
using testing::record;
using testing::saved_bytes;

// The reader's rules as they read, by recursion: a node, its text, the
// lookahead, then the sibling, next and reply tests in that order, each on
// whatever the test before it left.
struct rule_node {
  std::string text;
  int sibling = -1, next = -1, reply = -1;
};

struct rule_reader {
  const std::string& bytes;
  std::size_t pos = 0;
  std::deque<rule_node> nodes;

  double read_node(int& link, double x) {
    link = static_cast<int>(nodes.size());
    rule_node& n = nodes.emplace_back();
    // A record cut short keeps the text bytes there are, then NULs.
    n.text = bytes.substr(std::min(pos, bytes.size()), node_text_size);
    n.text.resize(node_text_size, '\0');
    pos += node_text_size;
    if (pos + key_size > bytes.size()) return 0.0;
    double lookahead;
    std::memcpy(&lookahead, bytes.data() + pos, key_size);
    pos += key_size;
    if (!(lookahead >= 1e-6)) return 0.0;
    if (lookahead == sibling_key(x)) lookahead = read_node(n.sibling, lookahead);
    if (lookahead == next_key(x)) lookahead = read_node(n.next, lookahead);
    if (lookahead == reply_key(x)) lookahead = read_node(n.reply, lookahead);
    return lookahead;
  }
};

// Whether the loaded tree at `first` is the rules' tree at `root`, node for
// node and text for text.
bool same_tree(node_ref first, const std::deque<rule_node>& nodes, int root) {
  std::vector<std::pair<node_ref, int>> pending{{first, root}};
  while (!pending.empty()) {
    const auto [ours, theirs] = pending.back();
    pending.pop_back();
    if ((ours == no_node) != (theirs < 0)) return false;
    if (ours == no_node) continue;
    const node& n = *node_at(ours);
    const rule_node& m = nodes[static_cast<std::size_t>(theirs)];
    if (std::string(n.text, node_text_size) != m.text) return false;
    pending.emplace_back(n.sibling, m.sibling);
    pending.emplace_back(n.next, m.next);
    pending.emplace_back(n.reply, m.reply);
  }
  return true;
}

class record_reader_test : public ::testing::Test {
 protected:
  void SetUp() override { testing::forget_memory(); }
};

TEST_F(record_reader_test, worked_example_reads_back) {
  load_from_bytes(testing::worked_example_bytes);
  EXPECT_EQ(describe(memory_root), testing::worked_example_text);
  EXPECT_EQ(saved_bytes(memory_root), testing::worked_example_bytes);
}

TEST_F(record_reader_test, unusual_files_load_as_the_reader_rules_say) {
  const double k = first_key;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string hej = record(k, "hej");
  struct {
    const char* what;
    std::string bytes;
    std::string loaded;
  } cases[] = {
      {"empty", "", ""},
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
    load_from_bytes(c.bytes);
    EXPECT_EQ(describe(memory_root), c.loaded) << c.what;
  }
}

TEST_F(record_reader_test, a_record_handed_back_is_tested_by_the_nodes_above) {
  // After 'on' the key of 'tjen' fits none of the expectations of 'on',
  // 'morg' or 'god ' and is handed back to 'hej', whose reply it is.
  const double k = first_key;
  const double god = sibling_key(k);
  load_from_bytes(record(k, "hej") + record(god, "god ") +
                  record(next_key(god), "morg") +
                  record(next_key(next_key(god)), "on") +
                  record(reply_key(k), "tjen"));
  EXPECT_EQ(describe(memory_root), "hej\n  tjen\ngod |morg|on\n");
}

TEST_F(record_reader_test, two_million_infinite_keys_load_as_one_list) {
  // Keys that run to infinity: every record fits as the sibling of the one
  // before, and the reader keeps its own stack.
  constexpr int count = 2'000'000;
  const double inf = std::numeric_limits<double>::infinity();
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += record(inf, "inf");
  load_from_bytes(bytes);
  std::size_t loaded = 0;
  for (const node* s = node_at(memory_root); s != nullptr; s = node_at(s->sibling)) ++loaded;
  EXPECT_EQ(loaded, static_cast<std::size_t>(count));
  EXPECT_EQ(saved_bytes(memory_root).size(),
            static_cast<std::size_t>(count) * record_size);
}

// Files of random records whose keys hang from records some way back, so
// that lookaheads are handed back over many pending nodes, meet tests
// already made, coincide beyond the format's limit, run to infinity, or fit
// nowhere; and runs deeper than the reader keeps keys side by side for. The
// reader places every record as the rules do, and gives back the same
// lookahead.
TEST_F(record_reader_test, every_record_goes_where_the_rules_put_it) {
  std::mt19937 random(11);
  const double inf = std::numeric_limits<double>::infinity();
  const auto derived = [](double key, int kind) {
    return kind == 0 ? sibling_key(key) : kind == 1 ? next_key(key) : reply_key(key);
  };
  for (int round = 0; round < 300; ++round) {
    // Other first keys are read all the same; from the large ones the keys
    // of different links coincide at once.
    const double first_keys[] = {first_key, 0.25, 3e9, 1e15, first_key};
    std::vector<double> keys{first_keys[round % 5]};
    // Some rounds first go 5,000 links deep by one kind of link.
    if (round % 10 == 1) {
      for (int i = 0; i < 5000; ++i) keys.push_back(derived(keys.back(), round % 3));
    }
    const int records = 50 + static_cast<int>(random() % 2000);
    while (static_cast<int>(keys.size()) < records) {
      const unsigned pick = random() % 1000;
      double key;
      if (pick < 5) {
        key = inf;
      } else if (pick < 7) {
        key = 1.0 + pick;  // fits nowhere, most likely
      } else if (pick < 30) {
        // A key from anywhere before, past any number of pending nodes.
        key = derived(keys[random() % keys.size()], static_cast<int>(random() % 3));
      } else {
        // A key some way back, more often a near one.
        std::size_t back = 0;
        while (back + 1 < keys.size() && random() % 3 != 0) back += 1 + random() % 4;
        if (back >= keys.size()) back = keys.size() - 1;
        key = derived(keys[keys.size() - 1 - back], static_cast<int>(random() % 3));
      }
      keys.push_back(key);
    }
    std::string bytes;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      bytes += record(keys[i], std::to_string(i % 100000));
    }
    // Some files end in a record cut short, or in part of a key.
    if (round % 7 == 3) bytes += record(derived(keys.back(), 1), "cut").substr(0, 10);
    if (round % 7 == 5) bytes += record(derived(keys.back(), 2), "cut").substr(0, 5);

    rule_reader rules{bytes, 0, {}};
    int root = -1;
    rules.pos = key_size;
    const double rules_left = rules.read_node(root, keys[0]);

    // From bytes in memory, and through a pipe fed in writes of a few bytes
    // each, so that reads end anywhere inside a record and the bytes of the
    // records cut are carried to the next block.
    for (const bool through_pipe : {false, true}) {
      testing::forget_memory();
      int ends[2] = {-1, -1};
      std::thread feeder;
      record_input in = memory_input(bytes.data(), bytes.size());
      if (through_pipe) {
        ASSERT_EQ(::pipe(ends), 0);
        const unsigned seed = static_cast<unsigned>(random());
        feeder = std::thread([&bytes, fd = ends[1], seed] {
          std::mt19937 sizes(seed);
          for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t n = std::min<std::size_t>(1 + sizes() % 40, bytes.size() - at);
            if (::write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n)) break;
            at += n;
          }
          ::close(fd);
        });
        in = file_input(ends[0]);
      }
      record_view first;
      ASSERT_TRUE(take_record(in, first));
      const records_read read = read_node(in, &memory_root, first);
      if (through_pipe) {
        // The rest of the input, which the reading may have left.
        while (more_records(in)) in.next = in.end;
        feeder.join();
        ::close(ends[0]);
      }
      EXPECT_TRUE(same_tree(memory_root, rules.nodes, root)) << "round " << round;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read.left), std::bit_cast<std::uint64_t>(rules_left))
          << "round " << round;
      EXPECT_EQ(read.placed, rules.nodes.size()) << "round " << round;
    }
  }
}

// Random trees beyond the format's limit, read by their shape: the tree
// that was written; and with one record's key spoilt, the reading fails at
// that record and stores nothing.
TEST_F(record_reader_test, a_memory_beyond_the_limit_reads_back_by_its_shape) {
  std::mt19937 random(23);
  for (int round = 0; round < 200; ++round) {
    testing::forget_memory();
    testing::build_random_tree(random, 20 + static_cast<int>(random() % 3000), 60);
    const std::string expected = describe(memory_root);
    std::string bytes = testing::record_bytes(memory_root);
    const std::uint64_t records = bytes.size() / record_size;
    std::vector<unsigned char> shape(shape_size(records));
    count_records_out_of_place(memory_root, first_key, shape.data());
    const bool spoilt = round % 3 == 2;
    const std::uint64_t spoilt_record = 1 + random() % (records - 1);
    if (spoilt) bytes[spoilt_record * record_size] ^= 1;

    testing::forget_memory();
    record_input in = memory_input(bytes.data(), bytes.size());
    record_view first;
    ASSERT_TRUE(take_record(in, first));
    link built = no_node;
    const shaped_read read = read_shaped_nodes(in, &built, first, shape.data(), records);
    EXPECT_EQ(read.placed, !spoilt) << "round " << round;
    if (spoilt) {
      EXPECT_EQ(read.failed_record, spoilt_record) << "round " << round;
      EXPECT_EQ(built, no_node) << "round " << round;
    } else {
      EXPECT_EQ(describe(built), expected) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace samtal

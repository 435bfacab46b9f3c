// The real program when the memory has no room for more nodes, built with
// allocation faults so that SAMTAL_MOST_NODES sets how many nodes a run can
// hold (store/node.h). A line that cannot be filed ends the conversation as
// the quit word does, so that what was learnt is saved; a load that does not
// fit adds nothing, and the nodes it made are handed out again. Neither
// stores part of a sentence or of a file.
#include <gtest/gtest.h>

#include <string>

#include "memory_file/record_format.h"
#include "tests/memory_file_fixtures.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::read_file;
using testing::record;
using testing::run_command;
using testing::temp_folder;
using testing::write_file;

using namespace testing::texts;

const std::string no_room = "Slut p\xE5 minne!";

const double k = first_key;

// 'hej' with the reply 'hej hej': three nodes.
const std::string first_conversation =
    record(k, "hej") + record(reply_key(k), "hej ") +
    record(next_key(reply_key(k)), "hej");

// A top-level list of ten one-chunk sentences: longer than a list is
// searched without its index.
std::string ten_sentences() {
  std::string bytes;
  double key = k;
  for (int i = 0; i < 10; ++i) {
    bytes += record(key, "s" + std::to_string(i));
    key = sibling_key(key);
  }
  return bytes;
}

// A top-level list of 40 sentences of two chunks, 80 nodes, so deep that its
// file holds a trailer, which places the records.
std::string deep_list() {
  testing::forget_memory();
  testing::build_top_level_list(40);
  return testing::saved_bytes(memory_root);
}

struct limited_run {
  const char* what;
  int most_nodes;
  std::string input;
  std::string output;
  std::string saved;  // minne.bin afterwards
};

void run_cases(const limited_run* cases, std::size_t count) {
  for (const limited_run* c = cases; c != cases + count; ++c) {
    temp_folder folder;
    write_file(folder / "forsta.bin", first_conversation);
    write_file(folder / "exempel.bin", testing::worked_example_bytes);
    write_file(folder / "liten.bin", record(k, "liten"));
    write_file(folder / "tio.bin", ten_sentences());
    write_file(folder / "djup.bin", deep_list());
    const auto run = run_command(folder.path, SAMTAL_PROGRAM, {}, c->input,
                                 {"SAMTAL_MOST_NODES=" + std::to_string(c->most_nodes)});
    EXPECT_EQ(run.exit_status, 0) << c->what;
    EXPECT_EQ(run.errors, "") << c->what;
    EXPECT_EQ(run.output, c->output) << c->what;
    EXPECT_EQ(read_file(folder / "minne.bin"), c->saved) << c->what;
  }
}

TEST(node_limit, a_line_with_no_room_ends_the_conversation_and_what_was_learnt_is_saved) {
  const limited_run cases[] = {
      {"a line that opens an exchange", 5, "2\nhej\nhej hej\nabcdefghij\nminne\n",
       menu + prompt + no_reply + ">hej" + prompt + no_reply + prompt + no_room +
           save_prompt + saved(3) + goodbye,
       first_conversation},
      {"a reply", 3, "2\nhej\nhej hej du\nminne\n",
       menu + prompt + no_reply + ">hej" + prompt + no_room + save_prompt + saved(1) +
           goodbye,
       record(k, "hej")},
      {"a line for a list searched through its index", 10, "1 tio\n2\nny\nminne\n",
       menu + load_prompt + reading + menu + prompt + no_room + save_prompt + saved(10) +
           goodbye,
       ten_sentences()},
  };
  run_cases(cases, std::size(cases));
}

TEST(node_limit, a_load_that_does_not_fit_adds_nothing) {
  const std::string after_liten =
      record(k, "hej") + record(sibling_key(k), "liten") + record(reply_key(k), "hej ") +
      record(next_key(reply_key(k)), "hej");
  const limited_run cases[] = {
      {"read by its keys", 5, "1 forsta\n1 exempel\n1 liten\n3 minne\n4\n",
       menu + load_prompt + reading + menu + load_prompt + reading + no_room + menu +
           load_prompt + reading + menu + save_prompt + saved(4) + menu,
       after_liten},
      {"read by its trailer", 79, "1 djup\n1 forsta\n3 minne\n4\n",
       menu + load_prompt + reading + no_room + menu + load_prompt + reading + menu +
           save_prompt + saved(3) + menu,
       first_conversation},
      {"into an empty memory", 5, "1 exempel\n3 minne\n4\n",
       menu + load_prompt + reading + no_room + menu + save_prompt + saved(0) + menu, ""},
  };
  run_cases(cases, std::size(cases));
}

}  // namespace
}  // namespace samtal

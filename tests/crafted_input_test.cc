// Memory files made to slow the program down, run through the real
// programs: a reply list of sentences crafted to fall into the same slots of
// an index whose hash has no secret, and one file loaded again and again.
// What they cost is measured in bench/crafted_input_bench.cc; here the
// program must answer and save exactly as with any other file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "memory_file/record_writer.h"
#include "store/node.h"
#include "tests/crafted_sentences.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::read_file;
using testing::record;
using testing::run_command;
using testing::run_samtal;
using testing::scaled;
using testing::temp_folder;
using testing::write_file;

using namespace testing::texts;


node_ref one_chunk(std::string_view text) {
  const node_ref n = new_node();
  std::memcpy(node_at(n)->text, text.data(), text.size());
  return n;
}

// 'hej' with the reply 'tja', whose replies are the crafted sentences, one
// chunk each.
TEST(crafted_input, a_reply_list_crafted_against_an_unkeyed_hash_is_searched_as_any) {
  const std::vector<std::string> crafted = testing::crafted_sentences(scaled(100'000));
  const node_ref hej = one_chunk("hej");
  const node_ref tja = one_chunk("tja");
  node_at(hej)->reply = tja;
  link* end = &node_at(tja)->reply;
  for (const std::string& text : crafted) {
    *end = one_chunk(text);
    end = &node_at(*end)->sibling;
  }
  record_writer writer;
  ASSERT_EQ(write_node(writer, hej, first_key), crafted.size() + 2);
  temp_folder folder;
  const std::string file(writer.bytes.begin(), writer.bytes.end());
  write_file(folder / "minne.bin", file);

  // The last crafted sentence typed after 'tja' is found among them (it has
  // no reply); one that is not there is added after them.
  const struct {
    std::string typed;
    std::size_t nodes;
  } cases[] = {{crafted.back(), crafted.size() + 2}, {"ny", crafted.size() + 3}};
  for (const auto& c : cases) {
    const auto run = run_samtal(folder.path, "1 minne\n2\nhej\n" + c.typed +
                                                 "\navsluta\nut\n");
    EXPECT_EQ(run.output, menu + load_prompt + reading + menu + prompt + ">tja" +
                              prompt + no_reply + ">hej" + prompt + save_prompt +
                              saved(static_cast<int>(c.nodes)) + goodbye)
        << c.typed;
    const std::string out = read_file(folder / "ut.bin");
    if (c.nodes == crafted.size() + 2) {
      EXPECT_TRUE(out == file) << c.typed;
    } else {
      ASSERT_EQ(out.size(), file.size() + record_size);
      EXPECT_TRUE(out.compare(0, file.size(), file) == 0);
      EXPECT_EQ(out.substr(file.size() + key_size), std::string("ny\0\0\0", 5));
    }
  }
}

// A file loaded 200 times: every load appends the whole file after the
// copies before it, in order.
TEST(crafted_input, a_file_loaded_many_times_is_appended_whole_each_time) {
  temp_folder folder;
  std::string file;
  std::string one_copy;
  for (int i = 0; i < 50; ++i) {
    const std::string text = std::to_string(1000 + i);
    file += record(std::numeric_limits<double>::infinity(), text);
    one_copy += text + "\n";
  }
  write_file(folder / "lista.bin", file);
  constexpr int loads = 200;
  std::string input;
  std::string output;
  for (int k = 0; k < loads; ++k) {
    input += "1 lista\n";
    output += menu + load_prompt + reading;
  }
  const auto run = run_samtal(folder.path, input + "3 ut\n4\n");
  EXPECT_EQ(run.output, output + menu + save_prompt + saved(50 * loads) + menu);
  const auto shown = run_command(folder.path, SAMTAL_MINNE_PROGRAM, {"visa", "ut.bin"});
  std::string all;
  for (int k = 0; k < loads; ++k) all += one_copy;
  EXPECT_TRUE(shown.output == all);
}

}  // namespace
}  // namespace samtal

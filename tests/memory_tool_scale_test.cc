// samtal-minne on memories of a size and depth that no text of them could be
// held of, and in too little memory to work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saving/memory_save.h"
#include "store/sentence.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::file_exists;
using testing::program_run;
using testing::read_file;
using testing::run_command;
using testing::run_minne;
using testing::scaled;
using testing::temp_folder;
using testing::write_file;

// Runs the shell command `command` in `folder`, where "$0" is samtal-minne.
program_run shell(const temp_folder& folder, const std::string& command) {
  return run_command(folder.path, "/bin/sh", {"-c", command, SAMTAL_MINNE_PROGRAM});
}

// The start of a shell command that limits the address space of what
// follows to `kib` KiB, as `ulimit -v` does.
std::string within(int kib) { return "ulimit -v " + std::to_string(kib) + " && "; }

// Enough address space for the tool and its nodes: it takes a part of what
// it is given for the nodes, and needs little more for a small memory.
constexpr int enough_kib = 200'000;

// Too little for the nodes of a memory of 3M nodes (stor.bin), and enough for
// the tool to start.
constexpr int too_little_kib = 40'000;

// Whether the tool runs at all with its address space limited to
// too_little_kib, as it does when nothing needs memory: not where a checker
// stands in between (AddressSanitizer reserves far more address space for
// itself; so does valgrind, which runs the tool too).
bool address_space_can_be_limited(const temp_folder& folder) {
  write_file(folder / "prov.bin", std::string("\x8D\xED\xB5\xA0\xF7\xC6\xB0\x3E" "hej\0\0", 13));
  return shell(folder, within(too_little_kib) + "exec \"$0\" --version").exit_status == 0;
}

// A conversation `turns` long, each turn the reply of the one before, saved
// as `name`: line i of its text is indented by 2 i blanks, so the text is
// turns * turns + turns bytes, 10 GB for 100,000 turns.
void save_conversation(const std::string& name, std::uint64_t turns) {
  link head = no_node;
  link* at = &head;
  for (std::uint64_t i = 0; i < turns; ++i) at = &node_at(*add_sentence(at, "a"))->reply;
  ASSERT_TRUE(write_memory_file(name, head).whole);
}

TEST(memory_tool_scale, a_conversation_deeper_than_its_text_could_be_held_is_shown) {
  temp_folder folder;
  const std::string limit = address_space_can_be_limited(folder) ? within(enough_kib) : "";
  save_conversation(folder / "djup.bin", static_cast<std::uint64_t>(scaled(100'000)));
  const auto deep = shell(folder, limit + "exec \"$0\" visa djup.bin > /dev/null");
  EXPECT_EQ(deep.errors, "");
  EXPECT_EQ(deep.exit_status, 0);
  // The first lines, exactly; the tool stops once no one reads on.
  const auto start = shell(folder, limit + "\"$0\" visa djup.bin | head -c 20");
  EXPECT_EQ(start.output, "a\n  a\n    a\n      a\n");
  // The graph of every turn: its last edge, and the end.
  const auto graph = shell(folder, limit + "exec \"$0\" dot --max 1000000 djup.bin");
  EXPECT_EQ(graph.exit_status, 0);
  const std::size_t edge = graph.output.rfind("\n  s") + 1;
  EXPECT_EQ(graph.output.substr(edge), "  s" + std::to_string(scaled(100'000) - 1) +
                                           " -> s" + std::to_string(scaled(100'000)) +
                                           ";\n}\n");

  // Every block of the text is written, in order.
  const std::uint64_t turns = 5'000;
  save_conversation(folder / "kedja.bin", turns);
  const auto counted = shell(
      folder, limit + "{ \"$0\" visa kedja.bin; echo \"status $?\" >&2; } | cksum");
  EXPECT_EQ(counted.errors, "status 0\n");
  std::string text;
  for (std::uint64_t i = 0; i < turns; ++i) text += std::string(2 * i, ' ') + "a\n";
  const auto expected = run_command(folder.path, "/bin/sh", {"-c", "cksum"}, text);
  EXPECT_EQ(counted.output, expected.output);
  EXPECT_EQ(text.size(), turns * turns + turns);
}

TEST(memory_tool_scale, a_large_memory_is_drawn_with_its_first_sentences_unless_asked) {
  temp_folder folder;
  std::string list;
  for (int i = 0; i < 301; ++i) list += "mening " + std::to_string(i) + "\n";
  write_file(folder / "m.txt", list);
  ASSERT_EQ(run_minne(folder.path, {"bygg", "m.txt", "m.bin"}).exit_status, 0);
  write_file(folder / "tre.txt", list.substr(0, list.find("mening 300")));
  ASSERT_EQ(run_minne(folder.path, {"bygg", "tre.txt", "tre.bin"}).exit_status, 0);
  const std::string hint =
      "samtal-minne: grafen visar de f\xF6rsta 300 meningarna, inte alla; visa fler "
      "med --max N eller f\xE4rre svarsniv\xE5" "er med --djup N\n";
  const struct {
    std::vector<std::string> arguments;
    const char* last_shown;
    const char* label;
    std::string errors;
  } cases[] = {
      // Unasked, the rest is not counted.
      {{"dot", "m.bin"}, "s300", "Visar de 300 f\xC3\xB6rsta meningarna", hint},
      {{"dot", "tre.bin"}, "s300", nullptr, ""},
      {{"dot", "--max", "301", "m.bin"}, "s301", nullptr, ""},
      {{"dot", "--djup", "0", "m.bin"}, "s301", nullptr, ""},
      {{"dot", "--max", "2", "m.bin"}, "s2", "Visar 2 av 301 meningar", ""},
  };
  for (const auto& c : cases) {
    const auto run = run_minne(folder.path, c.arguments);
    const std::string& graph = run.output;
    EXPECT_EQ(run.errors, c.errors) << c.arguments[1];
    EXPECT_EQ(run.exit_status, 0);
    const std::string last = std::string("  ") + c.last_shown + " [label=";
    const std::string next = "  s" + std::to_string(std::stoi(c.last_shown + 1) + 1) + " [";
    EXPECT_NE(graph.find(last), std::string::npos) << c.arguments[1];
    EXPECT_EQ(graph.find(next), std::string::npos) << c.arguments[1];
    EXPECT_EQ(graph.find("label=\"Visar") != std::string::npos, c.label != nullptr);
    if (c.label) {
      EXPECT_NE(graph.find(std::string("  label=\"") + c.label + "\";\n}\n"),
                std::string::npos);
    }
  }
}

TEST(memory_tool_scale, out_of_memory_is_told_and_fails_the_command) {
  temp_folder folder;
  if (!address_space_can_be_limited(folder)) {
    GTEST_SKIP() << "the tool does not run with its address space limited here";
  }
  write_file(folder / "lång.txt", std::string(40 << 20, 'a') + "\n");
  // 3M nodes: 60 MB.
  link head = no_node;
  link* at = &head;
  for (int i = 0; i < 1'000'000; ++i) {
    link* last = add_sentence(at, "abcdefgh");
    add_sentence(&node_at(*last)->reply, "r");
    at = &node_at(*at)->sibling;
  }
  ASSERT_TRUE(write_memory_file(folder / "stor.bin", head).whole);
  const struct {
    int kib;
    std::string command;
  } cases[] = {
      {too_little_kib, "\"$0\" visa stor.bin"},
      {too_little_kib, "\"$0\" kontrollera stor.bin"},
      {too_little_kib, "\"$0\" dot stor.bin"},
      {too_little_kib, "\"$0\" f\xC3\xB6rena stor.bin stor.bin ut.bin"},
      // Enough for the nodes, too little for a line of 40 MiB as well.
      {120'000, "\"$0\" l\xC3\xA4r l\xC3\xA5ng.txt ut.bin"},
      {120'000, "\"$0\" bygg l\xC3\xA5ng.txt ut.bin"},
  };
  for (const auto& c : cases) {
    const auto run = shell(folder, within(c.kib) + "exec " + c.command);
    EXPECT_EQ(run.errors, "samtal-minne: Slut p\xE5 minne!\n") << c.command;
    EXPECT_EQ(run.output, "") << c.command;
    EXPECT_EQ(run.exit_status, 2) << c.command;
    EXPECT_FALSE(file_exists(folder / "ut.bin")) << c.command;
  }
}

}  // namespace
}  // namespace samtal

// The real program, run with a script on its standard input in a fresh
// folder: the exact bytes it writes and the exact bytes of the files it saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::folder_entries;
using testing::read_file;
using testing::record;
using testing::run_samtal;
using testing::temp_folder;
using testing::write_file;

using namespace testing::texts;

// The file the first conversation leaves: 'hej' with the reply 'hej hej'.
const std::string first_conversation_file(
    "\x8D\xED\xB5\xA0\xF7\xC6\xB0\x3E" "hej\0\0"
    "\x8D\xED\xB5\xA0\xF7\xC6\xD0\x3E" "hej \0"
    "\x54\xE4\x10\x71\x73\x2A\xE9\x3E" "hej\0\0", 39);

TEST(program, first_conversation_runs_byte_for_byte) {
  temp_folder folder;
  const auto run =
      run_samtal(folder.path, "2\nhej\nhej hej\nhej\navsluta\nminne\n");
  EXPECT_EQ(run.output, menu + prompt + no_reply + ">hej" + prompt + no_reply +
                            prompt + ">hej hej" + prompt + save_prompt +
                            saved(3) + goodbye);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(read_file(folder / "minne.bin"), first_conversation_file);
}

TEST(program, replies_belong_to_their_place) {
  temp_folder folder;
  write_file(folder / "minne.bin", first_conversation_file);
  // 'hej hej' opens an exchange: it is not in the top-level list, so it is
  // filed there and nothing is known to follow it.
  const auto run = run_samtal(folder.path, "1 minne\n2\nhej hej\navsluta\nny\n");
  const std::string start =
      menu + load_prompt + reading + menu + prompt + no_reply;
  const std::string end = prompt + save_prompt + saved(5) + goodbye;
  EXPECT_TRUE(run.output == start + ">hej" + end ||
              run.output == start + ">hej hej" + end)
      << run.output;
  const double k = first_key;
  EXPECT_EQ(read_file(folder / "ny.bin"),
            record(k, "hej") + record(sibling_key(k), "hej ") +
                record(next_key(sibling_key(k)), "hej") +
                record(reply_key(k), "hej ") +
                record(next_key(reply_key(k)), "hej"));
}

TEST(program, menu_entries_and_their_ends) {
  temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp.bin").c_str(), 0755), 0);
  struct {
    const char* input;
    std::string output;
  } cases[] = {
      {"", menu},
      {"4\n", menu},
      {"\n\n  \n4", menu},
      {"5 4", menu + invalid + menu},
      {"0\n-1\n+4", menu + invalid + menu + invalid + menu},
      {"abc\n4\n", menu + invalid + menu},
      {"12abc 4", menu + invalid + menu + invalid + menu},
      {"99999999999\n", menu + invalid + menu},
      {"\xF6\n", menu + invalid + menu},
      {"1", menu + load_prompt + menu},
      {"1\n\n  \n", menu + load_prompt + menu},
      {"3", menu + save_prompt + menu},
      {"1 saknas\n4", menu + load_prompt + not_found + menu},
      {"1\nmapp\n4", menu + load_prompt + not_found + menu},
      {"3 mapp 4", menu + save_prompt + not_saved + menu},
      {"3 tom\n1 tom\n4", menu + save_prompt + saved(0) + menu + load_prompt +
                              reading + menu},
  };
  for (const auto& c : cases) {
    const auto run = run_samtal(folder.path, c.input);
    EXPECT_EQ(run.output, c.output) << '"' << c.input << '"';
    EXPECT_EQ(run.exit_status, 0) << '"' << c.input << '"';
  }
  EXPECT_EQ(read_file(folder / "tom.bin"), "");
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"mapp.bin", "tom.bin"}));
}

TEST(program, conversation_lines_and_their_ends) {
  struct {
    const char* what;
    std::string input;
    std::string output;
    int saved_nodes;  // -1: nothing saved
  } cases[] = {
      {"input ends at once", "2", menu + prompt + save_prompt + goodbye, -1},
      {"input ends in a line without a line feed", "2\nhej",
       menu + prompt + no_reply + ">hej" + prompt + save_prompt + goodbye, -1},
      {"input ends among empty lines", "2\n\n\n\n",
       menu + prompt + save_prompt + goodbye, -1},
      {"input ends at the save prompt", "2\nhej\navsluta\n\n",
       menu + prompt + no_reply + ">hej" + prompt + save_prompt + goodbye, -1},
      {"the rest of the menu line is the first line", "2 hej\navsluta\nx",
       menu + prompt + no_reply + "> hej" + prompt + save_prompt + saved(1) +
           goodbye,
       1},
      {"a single blank is a line", "2 \navsluta\nx",
       menu + prompt + no_reply + "> " + prompt + save_prompt + saved(1) +
           goodbye,
       1},
      {"only the exact quit word ends", "2\nAvsluta\navsluta \navsluta\nx\n",
       menu + prompt + no_reply + ">Avsluta" + prompt + no_reply + prompt +
           save_prompt + saved(4) + goodbye,
       4},
      {"carriage returns belong to the line break",
       "2\r\nhej\r\n\r\navsluta\r\nx\r\n",
       menu + prompt + no_reply + ">hej" + prompt + save_prompt + saved(1) +
           goodbye,
       1},
      {"a NUL ends a line's text", std::string("2\nhej\0du\n\0\nhej\navsluta\nx\n", 26),
       menu + prompt + no_reply + ">hej" + prompt + no_reply + prompt +
           save_prompt + saved(2) + goodbye,
       2},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    const auto run = run_samtal(folder.path, c.input);
    EXPECT_EQ(run.output, c.output) << c.what;
    EXPECT_EQ(run.exit_status, 0) << c.what;
    if (c.saved_nodes < 0) {
      EXPECT_TRUE(folder_entries(folder.path).empty()) << c.what;
    } else {
      EXPECT_EQ(read_file(folder / "x.bin").size(),
                static_cast<std::size_t>(c.saved_nodes) * record_size)
          << c.what;
    }
  }
}

TEST(program, long_lines_are_found_again) {
  temp_folder folder;
  // Typed at the top level, then as a reply, then at the top level again,
  // where it is found and answered with its reply.
  const std::string line(100'000, 'x');
  const auto run = run_samtal(
      folder.path, "2\n" + line + "\n" + line + "\n" + line + "\navsluta\nx\n");
  const std::string talk = menu + prompt + no_reply + ">" + line + prompt +
                           no_reply + prompt + ">" + line + prompt +
                           save_prompt + saved(50'000);
  EXPECT_EQ(run.output.substr(0, talk.size()), talk);
  // A chain of 50,000 links lies far beyond the format's limit: the file
  // holds a trailer after its records.
  const std::string file = read_file(folder / "x.bin");
  EXPECT_EQ(file.size(), 50'000 * record_size + 13 + 18'750 + 16);
  EXPECT_EQ(file.substr(file.size() - 4), "sam1");
}

TEST(program, long_file_names) {
  temp_folder folder;
  const std::string name(200, 'n');
  const auto run =
      run_samtal(folder.path, "3 " + name + "\n1 " + name + "\n4\n");
  EXPECT_EQ(run.output, menu + save_prompt + saved(0) + menu + load_prompt +
                            reading + menu);
  EXPECT_EQ(folder_entries(folder.path),
            std::vector<std::string>{name + ".bin"});
}

TEST(program, a_failed_save_says_so_and_keeps_the_old_file) {
  temp_folder folder;
  write_file(folder / "minne.bin", first_conversation_file);
  std::string script = "2\n";
  for (int i = 0; i < 100; ++i) script += "mening " + std::to_string(i) + "\n";
  script += "avsluta\nminne\n";
  // Files may not grow past 500 bytes: the new memory does not fit. The
  // program asks for another name, and the input ends.
  const auto run = run_samtal(folder.path, script, {.file_size = 500});
  const std::string end =
      save_prompt + writing + not_saved + save_prompt + goodbye;
  ASSERT_GE(run.output.size(), end.size());
  EXPECT_EQ(run.output.substr(run.output.size() - end.size()), end);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(read_file(folder / "minne.bin"), first_conversation_file);
  EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{"minne.bin"});
}

TEST(program, after_a_conversation_a_failed_save_asks_again) {
  temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp.bin").c_str(), 0755), 0);
  const std::string talk = menu + prompt + no_reply + ">hej" + prompt;
  // A folder that does not exist, then a folder in the file's place, then a
  // name that can be written: the memory is saved under the third.
  const auto run = run_samtal(
      folder.path, "2\nhej\nhej hej\navsluta\nsaknas/minne\nmapp\nminne\n");
  EXPECT_EQ(run.output, talk + no_reply + prompt + save_prompt + not_saved +
                            save_prompt + not_saved + save_prompt + saved(3) +
                            goodbye);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(read_file(folder / "minne.bin"),
            record(first_key, "hej") + record(reply_key(first_key), "hej ") +
                record(next_key(reply_key(first_key)), "hej"));

  // The input ends after a failed name: goodbye, and nothing is saved.
  for (const char* end : {"saknas/minne\n", "saknas/minne", "mapp\n\n  \n"}) {
    const auto ended = run_samtal(folder.path, std::string("2\nhej\navsluta\n") + end);
    EXPECT_EQ(ended.output, menu + prompt + no_reply + ">hej" + prompt + save_prompt +
                                not_saved + save_prompt + goodbye)
        << end;
    EXPECT_EQ(ended.exit_status, 0) << end;
  }
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"mapp.bin", "minne.bin"}));
}

// The file's trailer keeps every place, so the save says what any save says.
TEST(program, a_memory_beyond_the_format_limit_is_saved_with_no_note) {
  temp_folder folder;
  // Twenty top-level sentences of eight characters, loaded twice: forty,
  // and the last ones lie beyond what the keys can tell apart.
  // In record order: each sentence's first chunk, then its siblings, then
  // its second chunk.
  std::vector<double> keys{first_key};
  while (keys.size() < 20) keys.push_back(sibling_key(keys.back()));
  std::string bytes;
  for (int i = 0; i < 20; ++i) {
    bytes += record(keys[i], "meni");
  }
  for (int i = 19; i >= 0; --i) {
    bytes += record(next_key(keys[i]), "ng" + std::to_string(10 + i));
  }
  write_file(folder / "lista.bin", bytes);
  const auto run = run_samtal(folder.path, "1 lista 1 lista 3 kopia 4");
  EXPECT_EQ(run.output,
            menu + load_prompt + reading + menu + load_prompt + reading + menu +
                save_prompt + saved(80) + menu);
  const std::string saved_file = read_file(folder / "kopia.bin");
  EXPECT_EQ(saved_file.size(), 80 * record_size + 13 + 30 + 16);
  EXPECT_EQ(saved_file.substr(saved_file.size() - 4), "sam1");
}

// `samtal NAME` loads NAME.bin before the first menu as menu choice 1 does,
// without its prompt; a file that does not exist is a new, empty memory.
TEST(program, a_memory_named_at_start) {
  temp_folder folder;
  write_file(folder / "minne.bin", first_conversation_file);
  ASSERT_EQ(::mkdir((folder / "mapp.bin").c_str(), 0755), 0);
  // 'hej' and a trailer too short to be one: the records load by their keys.
  write_file(folder / "skadad.bin", record(first_key, "hej") + record(0.0, "form") +
                                        std::string(12, '\0') + "sam1");
  const std::string script = "2\nhej\navsluta\nny\n";
  // With the first conversation's memory 'hej' is answered by 'hej hej';
  // with an empty one, or one of 'hej' alone, it has no reply.
  const std::string known = menu + prompt + ">hej hej" + prompt + save_prompt +
                            saved(3) + goodbye;
  const std::string new_memory = menu + prompt + no_reply + ">hej" + prompt +
                                 save_prompt + saved(1) + goodbye;
  const std::string not_there =
      "samtal: \"saknas.bin\" finns inte: ett nytt, tomt minne b\xF6rjar, som sparas d\xE4r.\n";
  const struct {
    const char* name;
    std::string output;
    std::string saved_file;
    std::string errors = {};  // why a load failed, or that there was no file
  } cases[] = {
      {"minne", reading + known, first_conversation_file},
      {"minne.bin", reading + known, first_conversation_file},
      {"saknas", new_memory, record(first_key, "hej"), not_there},
      {"saknas.bin", new_memory, record(first_key, "hej"), not_there},
      {"mapp", not_found + new_memory, record(first_key, "hej"),
       "samtal: mapp.bin: \"mapp.bin\" \xE4r en mapp\n"},
      {"skadad", reading + faulty_trailer + new_memory, record(first_key, "hej")},
  };
  for (const auto& c : cases) {
    const auto run = testing::run_command(folder.path, SAMTAL_PROGRAM, {c.name}, script);
    EXPECT_EQ(run.output, c.output) << c.name;
    EXPECT_EQ(run.errors, c.errors) << c.name;
    EXPECT_EQ(run.exit_status, 0) << c.name;
    EXPECT_EQ(read_file(folder / "ny.bin"), c.saved_file) << c.name;
  }
  // Nothing is made for a name whose file is missing (ny.bin~ is the copy
  // each save after the first keeps of ny.bin).
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"mapp.bin", "minne.bin", "ny.bin", "ny.bin~",
                                      "skadad.bin"}));
}

TEST(program, answers_help_and_version_and_refuses_other_arguments) {
  temp_folder folder;
  const auto version = testing::run_command(folder.path, SAMTAL_PROGRAM, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.output.substr(0, version.output.find('\n')), "samtal 1.0.0");
  EXPECT_EQ(version.errors, "");

  for (const char* help : {"--help", "-h"}) {
    const auto run = testing::run_command(folder.path, SAMTAL_PROGRAM, {help});
    EXPECT_EQ(run.exit_status, 0) << help;
    EXPECT_EQ(run.output.rfind("Anv\xE4ndning: samtal [NAMN | --help | --version]\n", 0),
              0u)
        << help;
  }

  const std::string usage = "Anv\xE4ndning: samtal [NAMN | --help | --version]\n";
  const std::string control_refusal =
      "har ett styrtecken (som radbrytning eller tabb); ett minne kan inte sparas under det "
      "namnet\n";
  const std::string blank_refusal =
      "b\xF6rjar eller slutar med blanksteg; ett minne kan inte sparas under det namnet\n";
  const struct {
    std::vector<std::string> arguments;
    std::string errors;
  } refused[] = {
      {{"--versio"}, "samtal: ok\xE4nt argument --versio\n" + usage},
      {{"-"}, "samtal: ok\xE4nt argument -\n" + usage},
      {{""}, "samtal: tomt namn\n" + usage},
      {{"minne", "annat"}, "samtal: f\xF6r m\xE5nga argument\n" + usage},
      {{"--help", "x"}, "samtal: f\xF6r m\xE5nga argument\n" + usage},
      // Names the save prompt could not take back whole.
      {{"min\nfil"}, "samtal: namnet \"min\\nfil\" " + control_refusal + usage},
      {{"min\tfil"}, "samtal: namnet \"min\\tfil\" " + control_refusal + usage},
      {{"min\x7F"}, "samtal: namnet \"min\\x7f\" " + control_refusal + usage},
      {{" min"}, "samtal: namnet \" min\" " + blank_refusal + usage},
      {{"min "}, "samtal: namnet \"min \" " + blank_refusal + usage},
  };
  for (const auto& c : refused) {
    const auto run = testing::run_command(folder.path, SAMTAL_PROGRAM, c.arguments, "4\n");
    EXPECT_EQ(run.exit_status, 2) << c.arguments[0];
    EXPECT_EQ(run.output, "") << c.arguments[0];
    EXPECT_EQ(run.errors, c.errors) << c.arguments[0];
  }
  EXPECT_TRUE(testing::folder_entries(folder.path).empty());

  // In a UTF-8 locale the help and the usage message are UTF-8.
  const std::vector<std::string> utf8{"LC_ALL=C.UTF-8"};
  const auto help = testing::run_command(folder.path, SAMTAL_PROGRAM, {"-h"}, {}, utf8);
  EXPECT_EQ(help.output.rfind("Anv\xC3\xA4ndning: samtal [NAMN | --help | --version]\n", 0),
            0u);
  EXPECT_EQ(help.output.find('\xE4'), std::string::npos);
  const auto refusal = testing::run_command(folder.path, SAMTAL_PROGRAM, {"-x"}, {}, utf8);
  EXPECT_EQ(refusal.errors, "samtal: ok\xC3\xA4nt argument -x\nAnv\xC3\xA4ndning: samtal "
                            "[NAMN | --help | --version]\n");
}

// Whatever the locale, and even when it says UTF-8, a console that is not a
// terminal gets the plain bytes: no conversion, no escapes, no hint, no bold.
TEST(program, a_pipe_gets_the_same_bytes_in_every_locale) {
  // The user opens with the one sentence, and the program opens with it.
  const std::string script = "2\n\x1B[1m\xC3\xA5\xE5\x85\navsluta\nminne\n";
  std::string first_output;
  std::string first_file;
  for (const char* locale : {"C", "C.UTF-8"}) {
    temp_folder folder;
    const auto run = testing::run_command(folder.path, SAMTAL_PROGRAM, {}, script,
                                          {std::string("LC_ALL=") + locale});
    EXPECT_EQ(run.output, menu + prompt + no_reply + ">\x1B[1m\xC3\xA5\xE5\x85" + prompt +
                              save_prompt + "Skriver till fil...Sparade 2 noder" + goodbye)
        << locale;
    EXPECT_EQ(run.exit_status, 0) << locale;
    if (first_output.empty()) {
      first_output = run.output;
      first_file = read_file(folder / "minne.bin");
    } else {
      EXPECT_EQ(run.output, first_output) << locale;
      EXPECT_EQ(read_file(folder / "minne.bin"), first_file) << locale;
    }
  }
  EXPECT_NE(first_file.find("\xC3\xA5\xE5\x85"), std::string::npos);
}

}  // namespace
}  // namespace samtal
